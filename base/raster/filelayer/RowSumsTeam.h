#pragma once
// The statistics of rows a writer has written, taken on other threads while it goes on
// writing (CFileLayer::AddRowSums for each group of rows it hands over). The writer keeps
// each group's rows unchanged in its buffer until Wait for the buffer's tag has returned.
// A group whose sums fail is left undone, and Close then reads the file for its statistics
// as it would without them. One writer thread; the destructor waits for every group handed
// over and ends the threads.
#include <memory>

#include "FileLayer.h"

class CRowSumsTeam {
public:
    // threads helpers (at least one) for layer, whose BeginRowSums has answered true.
    CRowSumsTeam(CFileLayer& layer, int threads);
    ~CRowSumsTeam();
    CRowSumsTeam(const CRowSumsTeam&) = delete;
    CRowSumsTeam& operator=(const CRowSumsTeam&) = delete;

    // Whether the helpers run; when not, the writer takes the sums itself.
    bool bRunning() const;
    // Queues AddRowSums(group, rows, groups) under tag (0 .. 63, the writer's buffer number).
    void Add(int tag, int group, const BYTE* rows, int groups = 1);
    // Returns once every group queued under tag is done.
    void Wait(int tag);

private:
    struct State;
    std::unique_ptr<State> m_p;
};

#pragma once
// Pieces of a file written behind the caller by a thread of their own: the caller takes a
// piece, fills it, posts it with its file position and goes on with the next, while the thread
// writes the posted pieces in the order posted, each with one positioned write (so the caller's
// own transfers of other bytes may run meanwhile). At most kPieces pieces of kPieceBytes exist;
// pTake waits for one when all are on their way. A piece that fails to reach the file is
// counted; bTakeFailure answers the failures counted so far, once. The destructor waits for
// every posted piece and ends the thread. The disk writes of each run of about
// kWriteBackBytes written back to back are started too, so that the sync of a finished file
// waits only for its last bytes: by a second thread, since starting them may wait for the
// disk's queue, and the writes of the pieces (and the caller, once every piece is on its way)
// would wait with it. Runs that wait for that thread join up when they touch; without it the
// writer thread starts them itself. The destructor also waits until every run is started.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "plat/mfc/file.h"
#include "plat/thread.h"
#include "plat/wintypes.h"

class CPieceWriter {
public:
    static constexpr size_t kPieceBytes = size_t{1} << 20;
    static constexpr int kPieces = 4;
    static constexpr int64_t kWriteBackBytes = int64_t{8} << 20;

    // fail() is asked before each write; true fails it (for tests).
    CPieceWriter(CFile& file, bool (*fail)());
    CPieceWriter(const CPieceWriter&) = delete;
    CPieceWriter& operator=(const CPieceWriter&) = delete;
    ~CPieceWriter();

    // A piece of kPieceBytes, free to fill.
    BYTE* pTake();
    // Writes the first n bytes of piece at pos, in the thread; false (nothing posted, the piece
    // still the caller's) when the thread cannot be started.
    bool bPost(BYTE* piece, int64_t pos, size_t n);
    // Returns once every posted piece is written.
    void Wait();
    // True when a posted piece failed since the last call.
    bool bTakeFailure();

private:
    struct Posted {
        BYTE* piece;
        int64_t pos;
        size_t n;
    };
    void Loop();
    // Counts a written piece into the run of bytes not yet sent to the disk.
    void Written(int64_t pos, size_t n);
    // Has the disk writes of n bytes from pos started, by the write-back thread.
    void StartWriteBack(int64_t pos, int64_t n);
    void WriteBackLoop();

    CFile& m_file;
    bool (*m_fail)();
    plat::Thread m_thread;
    bool m_bNoThread = false;
    std::vector<std::unique_ptr<BYTE[]>> m_owned;
    std::vector<BYTE*> m_free;
    std::deque<Posted> m_queue;
    int m_iBusy = 0;  // pieces posted and not yet written
    int m_iFailures = 0;
    // The thread's run of written bytes whose disk writes are not started yet.
    int64_t m_llRunFrom = 0, m_llRunTo = 0;
    bool m_bQuit = false;
    std::mutex m_lock;
    std::condition_variable m_work;  // to the thread: a piece is posted, or quit
    std::condition_variable m_done;  // to the caller: a piece is written
    // Runs whose disk writes the write-back thread is to start, as (first byte, end).
    plat::Thread m_backThread;
    bool m_bNoBackThread = false;
    bool m_bBackQuit = false;
    std::deque<std::pair<int64_t, int64_t>> m_backRuns;
    std::mutex m_backLock;
    std::condition_variable m_backWork;
};

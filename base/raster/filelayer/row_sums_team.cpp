// CRowSumsTeam: a queue of row groups and the helper threads that take their sums.
#include "RowSumsTeam.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "plat/thread.h"

// Row groups are queued under a tag and helper threads take them first in, first out, running
// layer.AddRowSums outside the lock, so groups can overlap and finish in any order. One mutex
// guards the queue, the pending counts and quit. A job holds only a pointer to its rows, so they
// must stay valid and unchanged until Wait(tag) returns.
struct CRowSumsTeam::State {
    struct Job {
        int tag, group, groups;
        const BYTE* rows;
    };
    CFileLayer& layer;
    std::mutex lock;
    std::condition_variable work, done;
    std::deque<Job> jobs;
    int pending[64] = {};
    bool quit = false;
    std::vector<plat::Thread> threads;

    explicit State(CFileLayer& l) : layer(l) {}

    void Loop() {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            work.wait(hold, [&] { return quit || !jobs.empty(); });
            // An empty queue gets past the wait only when quit is set, so jobs still queued at
            // destruction are run first.
            if (jobs.empty()) return;
            const Job job = jobs.front();
            jobs.pop_front();
            hold.unlock();
            try {
                layer.AddRowSums(job.group, job.rows, job.groups);
            } catch (...) {
                // The group stays undone: Close takes the statistics from the file.
            }
            hold.lock();
            // Reached after an exception too, or Wait would block forever on this tag; waiters for
            // different tags share done, hence notify_all.
            if (--pending[job.tag] == 0) done.notify_all();
        }
    }
};

CRowSumsTeam::CRowSumsTeam(CFileLayer& layer, int threads) : m_p(std::make_unique<State>(layer)) {
    for (int t = 0; t < std::max(1, threads); ++t) {
        plat::Thread thread;
        if (thread.Start("RowSums", [s = m_p.get()] { s->Loop(); }) != plat::kOk) break;
        m_p->threads.push_back(std::move(thread));
    }
}

CRowSumsTeam::~CRowSumsTeam() {
    {
        std::lock_guard<std::mutex> hold(m_p->lock);
        m_p->quit = true;
    }
    m_p->work.notify_all();
    for (plat::Thread& t : m_p->threads) t.Join();
}

bool CRowSumsTeam::bRunning() const {
    return !m_p->threads.empty();
}

void CRowSumsTeam::Add(int tag, int group, const BYTE* rows, int groups) {
    if (tag < 0 || tag >= 64) return;
    if (!bRunning()) {
        m_p->layer.AddRowSums(group, rows, groups);
        return;
    }
    {
        std::lock_guard<std::mutex> hold(m_p->lock);
        m_p->jobs.push_back({tag, group, groups, rows});
        // Counted under the lock that covers the push, so no helper can count the job down first.
        ++m_p->pending[tag];
    }
    m_p->work.notify_one();
}

void CRowSumsTeam::Wait(int tag) {
    if (tag < 0 || tag >= 64) return;
    std::unique_lock<std::mutex> hold(m_p->lock);
    m_p->done.wait(hold, [&] { return m_p->pending[tag] == 0; });
}

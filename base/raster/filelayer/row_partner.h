#pragma once
// A second thread that runs one job at a time beside the caller's thread: the caller posts a
// job, goes on with its own part of the work and waits for the job before it touches what
// the job uses. Made for jobs of some microseconds after one another: the partner polls for
// the next job for 100 microseconds before it sleeps. One caller thread at a time; the destructor
// waits for a posted job and ends the thread.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "plat/thread.h"

class CRowPartner {
public:
    CRowPartner() = default;
    CRowPartner(const CRowPartner&) = delete;
    CRowPartner& operator=(const CRowPartner&) = delete;
    ~CRowPartner();

    // Runs job(context) on the partner thread, started on first use; false (nothing posted)
    // when the thread cannot be started, so that the caller runs the job itself.
    bool bPost(void (*job)(void*), void* context);
    // Returns once the posted job has finished; at once when none is posted.
    void Wait();

private:
    void Loop();

    plat::Thread m_thread;
    bool m_bFailed = false;  // the thread could not be started
    void (*m_pJob)(void*) = nullptr;
    void* m_pContext = nullptr;
    std::atomic<uint64_t> m_posted{0};
    std::atomic<uint64_t> m_done{0};
    std::atomic<bool> m_bSleeping{false};
    std::atomic<bool> m_bQuit{false};
    std::mutex m_lock;
    std::condition_variable m_wake;
};

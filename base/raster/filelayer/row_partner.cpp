// The partner thread of row writes.
#include "row_partner.h"

#include <chrono>
#include <thread>

namespace {

// How long the partner polls for the next job before it sleeps, and the caller for the end
// of a job before it yields its core; the clock is read every kPollsPerLook polls.
constexpr auto kPollTime = std::chrono::microseconds(100);
constexpr int kPollsPerLook = 64;

// Polls until kPollTime has gone by since it was made.
class Poll {
public:
    bool bGoOn() {
        if (++m_iPolls % kPollsPerLook) return true;
        return std::chrono::steady_clock::now() - m_start < kPollTime;
    }
    void Restart() {
        m_iPolls = 0;
        m_start = std::chrono::steady_clock::now();
    }

private:
    int m_iPolls = 0;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

CRowPartner::~CRowPartner() {
    if (!m_thread.Started()) return;
    Wait();
    {
        std::lock_guard lock(m_lock);
        m_bQuit = true;
    }
    m_wake.notify_one();
    m_thread.Join();
}

bool CRowPartner::bPost(void (*job)(void*), void* context) {
    if (m_bFailed) return false;
    if (!m_thread.Started() && m_thread.Start("RowPartner", [this] { Loop(); }) != plat::kOk) {
        m_bFailed = true;
        return false;
    }
    m_pJob = job;
    m_pContext = context;
    // The partner either sees the new count before it sleeps or is seen asleep here.
    m_posted.fetch_add(1);
    if (m_bSleeping.load()) {
        std::lock_guard lock(m_lock);
        m_wake.notify_one();
    }
    return true;
}

void CRowPartner::Wait() {
    const uint64_t posted = m_posted.load(std::memory_order_relaxed);
    if (m_done.load(std::memory_order_acquire) == posted) return;
    Poll poll;
    bool polling = true;
    while (m_done.load(std::memory_order_acquire) != posted) {
        if (polling && (polling = poll.bGoOn()))
            Relax();
        else
            std::this_thread::yield();
    }
}

void CRowPartner::Loop() {
    uint64_t seen = 0;
    for (;;) {
        uint64_t posted = 0;
        Poll poll;
        while ((posted = m_posted.load()) == seen) {
            if (m_bQuit.load()) return;
            if (poll.bGoOn()) {
                Relax();
                continue;
            }
            std::unique_lock lock(m_lock);
            m_bSleeping = true;
            m_wake.wait(lock, [&] { return m_posted.load() != seen || m_bQuit.load(); });
            m_bSleeping = false;
            poll.Restart();
        }
        seen = posted;
        m_pJob(m_pContext);
        m_done.store(posted, std::memory_order_release);
    }
}

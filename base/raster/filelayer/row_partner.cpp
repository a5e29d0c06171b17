// The partner thread of row writes.
#include "row_partner.h"

#include <thread>

namespace {

// Polls before the partner sleeps (about 50 microseconds) or the caller yields its core.
constexpr int kSpins = 20000;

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
    for (int spins = 0; m_done.load(std::memory_order_acquire) != posted; ++spins) {
        if (spins < kSpins)
            Relax();
        else
            std::this_thread::yield();
    }
}

void CRowPartner::Loop() {
    uint64_t seen = 0;
    for (;;) {
        uint64_t posted = 0;
        for (int spins = 0; (posted = m_posted.load()) == seen; ++spins) {
            if (m_bQuit.load()) return;
            if (spins < kSpins) {
                Relax();
                continue;
            }
            std::unique_lock lock(m_lock);
            m_bSleeping = true;
            m_wake.wait(lock, [&] { return m_posted.load() != seen || m_bQuit.load(); });
            m_bSleeping = false;
            spins = 0;
        }
        seen = posted;
        m_pJob(m_pContext);
        m_done.store(posted, std::memory_order_release);
    }
}

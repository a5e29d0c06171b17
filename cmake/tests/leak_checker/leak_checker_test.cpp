// The leak checker of the sanitizer builds with the settings every program of them gets
// (sanitizer_defaults.cpp): it comes back with a verdict when a thread holds a dynamic TLS
// block that starts 16 bytes into a page, finds nothing missing where a block is held by
// thread-local storage alone, and still reports a block nothing points to.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>
#include <thread>

#include "plat/lazy_library.h"
#include "plat/leak_check.h"

#ifdef PLAT_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace {

#ifdef PLAT_LEAK_CHECKER
using SlotFn = void** (*)();

// A thread that took its block of the library where the runtime's hook misreads it, and holds
// a heap block through its slot alone until released.
class Holder {
public:
    // Starts threads one after another until one's block starts 16 bytes into a page; the
    // others end at once. False when none did in `tries`.
    bool Start(SlotFn slot, int tries) {
        for (int i = 0; i < tries; ++i) {
            std::promise<bool> landed;
            std::future<bool> hit = landed.get_future();
            std::thread t([this, slot, &landed] {
                void** s = slot();
                const bool at16 = reinterpret_cast<std::uintptr_t>(s) % 4096 == 16;
                if (at16) *s = new int(7);
                landed.set_value(at16);
                if (!at16) return;
                std::unique_lock<std::mutex> lock(m_);
                cv_.wait(lock, [this] { return released_; });
                delete static_cast<int*>(*s);
                *s = nullptr;
            });
            if (hit.get()) {
                thread_ = std::move(t);
                return true;
            }
            t.join();
        }
        return false;
    }
    ~Holder() {
        {
            std::lock_guard<std::mutex> lock(m_);
            released_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool released_ = false;
    std::thread thread_;
};
#endif

}  // namespace

TEST(LeakChecker, ComesBackWhenADynamicTlsBlockStarts16BytesIntoAPage) {
#ifndef PLAT_LEAK_CHECKER
    GTEST_SKIP() << "this build has no leak checker";
#else
    plat::LazyLibrary lib(DARUR_TLS_LIBRARY);
    SlotFn slot = nullptr;
    std::string why;
    ASSERT_TRUE(lib.Take("DarurTestTlsSlot", slot, &why)) << why;
    Holder holder;
    // About one block in 128-256 lands there.
    ASSERT_TRUE(holder.Start(slot, 50000)) << "no thread's block started 16 bytes into a page";
    // The int the thread holds through its slot is reachable: no leak.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

#ifdef PLAT_LEAK_CHECKER
namespace {
// Where the lost block's address is kept, disguised, so that the checker cannot see it.
volatile std::uintptr_t g_hidden = 0;
constexpr std::uintptr_t kMask = 0x5555555555555555u;
}  // namespace
#endif

TEST(LeakChecker, StillReportsABlockNothingPointsTo) {
#ifndef PLAT_LEAK_CHECKER
    GTEST_SKIP() << "this build has no leak checker";
#else
    // Made on a thread that then ends, so that no copy of the address stays on a stack.
    std::thread([] { g_hidden = reinterpret_cast<std::uintptr_t>(new int[4]) ^ kMask; }).join();
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 1);
    delete[] reinterpret_cast<int*>(g_hidden ^ kMask);
    g_hidden = 0;
#endif
}

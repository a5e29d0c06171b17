// The leak check run from the end of main: a leak still ends the process with the checker's
// report, and a process whose threads are alive but idle, or ending, passes.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "plat/leak_check.h"

namespace {

#ifdef PLAT_LEAK_CHECKER

// Loses a block on a thread of its own, joined before the check: no stack slot or register of
// a live thread can still hold its address, so the checker cannot take it for reachable.
void Lose() {
    std::thread([] {
        char* lost = new char[4096];
        lost[0] = 1;
    }).join();
}

TEST(LeakCheck, ALeakEndsTheProcessWithTheReport) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Lose();
            plat::CheckLeaksNow();
            std::exit(0);
        },
        [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; },
        "detected memory leaks");
}

TEST(LeakCheck, IdleThreadsAndNoLeakPass) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Never destroyed: the threads wait on them until the process ends.
            auto* m = new std::mutex;
            auto* cv = new std::condition_variable;
            for (int i = 0; i < 8; ++i)
                std::thread([m, cv] {
                    std::unique_lock lock(*m);
                    cv->wait(lock, [] { return false; });
                }).detach();
            plat::CheckLeaksNow();
            // The check at exit is not run again.
            Lose();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Threads that end one after another around the check (as a closed GL context's do): the
// check waits until they have settled and passes.
TEST(LeakCheck, ThreadsEndingAroundTheCheckPass) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            for (int i = 0; i < 16; ++i)
                std::thread([i] { std::this_thread::sleep_for(std::chrono::milliseconds(5 * i)); })
                    .detach();
            plat::CheckLeaksNow();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

#else

TEST(LeakCheck, DoesNothingWithoutTheChecker) {
    plat::CheckLeaksNow();
    SUCCEED();
}

#endif

}  // namespace

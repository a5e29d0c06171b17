#pragma once
// Helpers of the platform tests: a temporary folder, scoped environment variables and signals
// that interrupt waits.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "ScopedEnv.h"
#include "TempDir.h"

namespace plattest {

// The shared temporary folder, its path as a string.
class TempDir {
public:
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    ::TempDir dir_;
    std::string path_ = dir_.Path().string();
};

using ::ScopedEnv;

// Signals that interrupt waits, as a profiler's or a fuzzer's timer does: while the object
// lives, SIGUSR2 has a handler without SA_RESTART, so that each signal ends the wait it lands
// in, and Count() counts the signals handled.
class Interruptions {
public:
    Interruptions() {
        struct sigaction sa {};
        sa.sa_handler = [](int) { ++Count(); };
        sigemptyset(&sa.sa_mask);
        sigaction(SIGUSR2, &sa, &old_);
        Count() = 0;
    }
    ~Interruptions() { sigaction(SIGUSR2, &old_, nullptr); }
    Interruptions(const Interruptions&) = delete;
    Interruptions& operator=(const Interruptions&) = delete;

    static std::atomic<int>& Count() {
        static std::atomic<int> count{0};
        return count;
    }

    // Runs call on a thread of its own and signals that thread every few milliseconds until
    // call returns or the guard has run out (40 s, far beyond any wait of these tests); false
    // when the guard ran out.
    template <class Call>
    bool Run(Call call) {
        return Signalling(nullptr, call);
    }
    // The same, signalling another thread (a server's) while call runs.
    template <class Call>
    bool RunSignalling(pthread_t target, Call call) {
        return Signalling(&target, call);
    }

private:
    template <class Call>
    bool Signalling(const pthread_t* target, Call& call) {
        std::atomic<bool> done{false};
        std::thread caller([&] {
            call();
            done = true;
        });
        const pthread_t signalled = target ? *target : caller.native_handle();
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (!done && std::chrono::steady_clock::now() < guard) {
            pthread_kill(signalled, SIGUSR2);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));  // a signal's pace
        }
        const bool inTime = done;
        caller.join();
        return inTime;
    }

    struct sigaction old_ {};
};

}  // namespace plattest

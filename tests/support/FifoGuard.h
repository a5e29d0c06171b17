#pragma once
// A call given a FIFO as its input, run so that a call that blocks in the FIFO's open fails
// the test instead of hanging it: after a wait, a writer opened on the FIFO lets the call go.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

// True when call returned by itself within the wait; a call still waiting is let go by a
// writer on the FIFO, then waited for.
inline bool ReturnsWithoutAWriter(const std::string& fifo, const std::function<void()>& call) {
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
        done.get();
        return true;
    }
    for (;;) {
        // Succeeds only while a reader holds the FIFO open (or waits in open for a writer).
        const int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (w >= 0) ::close(w);
        if (done.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready) break;
    }
    done.get();
    return false;
}

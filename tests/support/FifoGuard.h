#pragma once
// A call given a FIFO as its input or output, run so that a call that blocks on the FIFO fails
// the test instead of hanging it: after a wait, the FIFO's other end is offered.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

// Runs call; true when it returned by itself. A call that has not returned after a while is
// offered the FIFO's other end: a writer, taken only while someone holds the FIFO open for
// reading (or waits in that open), and a reader, which lets a waiting writer go; false when
// either was taken up (a reader was there, or bytes were written). A call that is merely slow
// is waited for.
inline bool ReturnsByItself(const std::string& fifo, const std::function<void()>& call) {
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
        done.get();
        return true;
    }
    bool released = false;
    int reader = -1;
    for (;;) {
        if (reader < 0) {
            const int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (w >= 0) {
                released = true;
                ::close(w);
            } else {
                reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            }
        }
        char byte;
        if (reader >= 0 && ::read(reader, &byte, 1) > 0) released = true;
        if (done.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready) break;
    }
    done.get();
    char byte;
    if (reader >= 0 && ::read(reader, &byte, 1) > 0) released = true;
    if (reader >= 0) ::close(reader);
    return !released;
}

#pragma once
// Guards for calls that must not wait on a FIFO or read a device without end: a call given a
// FIFO as its input or output that has not returned after a while is released from the FIFO's
// other end, so that a call that blocks fails its test instead of hanging it; a call on a
// device runs in a forked copy of the process whose memory and time are bounded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Offers the other end of a FIFO to a call of this thread that has not returned after a while:
// a writer, taken only while someone holds the FIFO open for reading (or waits in that open),
// and a reader, which lets a waiting writer go (what it writes is drained). Stop ends the
// offers and answers whether either was taken up (a reader was there, or bytes were
// written). A call that is merely slow is waited for.
class FifoWatchdog {
public:
    explicit FifoWatchdog(std::string fifo) : fifo_(std::move(fifo)), thread_([this] { Watch(); }) {}
    ~FifoWatchdog() { Stop(); }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    bool Stop() {
        {
            std::lock_guard<std::mutex> lock(m_);
            done_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
        return released_;
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(m_);
        if (cv_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; })) return;
        int reader = -1;
        char byte;
        while (!done_) {
            lock.unlock();
            if (reader < 0) {
                const int w = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (w >= 0) {
                    released_ = true;
                    ::close(w);
                } else {
                    reader = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                }
            }
            while (reader >= 0 && ::read(reader, &byte, 1) > 0) released_ = true;
            lock.lock();
            cv_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; });
        }
        lock.unlock();
        while (reader >= 0 && ::read(reader, &byte, 1) > 0) released_ = true;
        if (reader >= 0) ::close(reader);
    }

    std::string fifo_;
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::atomic<bool> released_{false};
    std::thread thread_;
};

// Runs call; true when it returned by itself, without the other end of the FIFO (FifoWatchdog).
inline bool ReturnsByItself(const std::string& fifo, const std::function<void()>& call) {
    FifoWatchdog watchdog(fifo);
    call();
    return !watchdog.Stop();
}

// Runs call in a forked copy of this process with half a gigabyte more memory than it has now
// and two minutes; true when the copy returned by itself with no failed expectation.
inline bool ReturnsWithinBounds(const std::function<void()>& call) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
        const rlimit memory{now + (rlim_t(512) << 20), now + (rlim_t(512) << 20)};
        if (pages <= 0 || ::setrlimit(RLIMIT_AS, &memory) != 0) ::_exit(2);
        ::alarm(120);
        call();
        ::_exit(::testing::Test::HasFailure() ? 3 : 0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A FIFO (or, with fifo false, a link) that the call must not have replaced or removed.
inline bool StillThere(const std::string& path, bool fifo) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    return fifo ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode);
}

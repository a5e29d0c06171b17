/*
 * Wraps std::thread with a name, a kernel thread id, a stop flag and a join that can time out. The
 * Thread object and the running lambda share one State, which therefore outlives whichever of them
 * goes first. The new thread publishes its id, runs the body and then sets done, the event that
 * Running and Join look at. Stopping is cooperative: RequestStop only raises a flag, and the body
 * has to poll it through StopRequested.
 */
#include "plat/thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "plat/sync.h"

namespace plat {

struct Thread::State {
    std::string name;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<ThreadId> id{0};
    Event done{true, false};
    bool started = false;
};

namespace {
// Points at a shared pointer on the running thread's own stack, and only while the body runs. It
// stays null in threads not started through Thread, where StopRequested gives false.
thread_local std::shared_ptr<Thread::State>* tlsState = nullptr;
thread_local std::string tlsName;
}  // namespace

ThreadId CurrentThreadId() {
    thread_local const ThreadId id = static_cast<ThreadId>(syscall(SYS_gettid));
    return id;
}

const std::string& CurrentThreadName() {
    return tlsName;
}

bool StopRequested() {
    return tlsState && (*tlsState)->stop.load(std::memory_order_relaxed);
}

Thread::Thread() = default;
Thread::Thread(std::string name, std::function<void()> body) {
    Start(std::move(name), std::move(body));
}
Thread::Thread(Thread&&) noexcept = default;

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        // The old thread is asked to stop and joined before its State is let go, because
        // destroying a std::thread that is still joinable terminates the program.
        if (state_ && state_->thread.joinable()) {
            RequestStop();
            Join();
        }
        state_ = std::move(other.state_);
    }
    return *this;
}

Thread::~Thread() {
    if (state_ && state_->thread.joinable()) {
        RequestStop();
        Join();
    }
}

int Thread::Start(std::string name, std::function<void()> body) {
    // state_ is assigned only at the end, so a failed start leaves it untouched and may be tried
    // again. After a success a second Start is refused, even once the body has ended.
    if (state_ && state_->started) return kAlreadyExists;
    auto st = std::make_shared<State>();
    st->name = std::move(name);
    try {
        st->thread = std::thread([st, body = std::move(body)]() mutable {
            std::shared_ptr<State> self = st;
            tlsState = &self;
            tlsName = self->name;
            self->id = CurrentThreadId();
            // Linux allows 15 characters and a terminator and refuses longer names. Only the
            // kernel's copy is cut; Name() keeps the full one.
            pthread_setname_np(pthread_self(), self->name.substr(0, 15).c_str());
            try {
                body();
            } catch (...) {
                // The body's own business; the thread just ends.
            }
            // Cleared before self goes out of scope, so the pointer does not outlive its target.
            tlsState = nullptr;
            self->done.Set();
        });
    } catch (...) {
        return kIoError;
    }
    st->started = true;
    // The id is set by the new thread; wait the short moment until it is known.
    while (st->id == 0 && !st->done.IsSet()) std::this_thread::yield();
    state_ = std::move(st);
    return kOk;
}

bool Thread::Started() const {
    return state_ && state_->started;
}
bool Thread::Running() const {
    return Started() && !state_->done.IsSet();
}
ThreadId Thread::Id() const {
    return state_ ? state_->id.load() : 0;
}

const std::string& Thread::Name() const {
    static const std::string empty;
    return state_ ? state_->name : empty;
}

void Thread::RequestStop() {
    if (state_) state_->stop = true;
}

bool Thread::StopRequestedFor() const {
    return state_ && state_->stop;
}

int Thread::Join(uint32_t timeoutMs) {
    // A body that joined its own thread would wait for an event that is set only after the body
    // returns.
    if (!state_ || !state_->thread.joinable() || state_->id == CurrentThreadId())
        return kInvalidArgument;
    // std::thread::join has no time limit, so the limit is applied to the event. After a timeout
    // the thread is still joinable and Join may be called again.
    if (state_->done.Wait(timeoutMs) != kWaitObject0) return kTimeout;
    state_->thread.join();
    return kOk;
}

void Thread::Detach() {
    // The running lambda keeps its own reference to State, so dropping this one is harmless to it.
    if (state_ && state_->thread.joinable()) state_->thread.detach();
    state_.reset();
}

int Thread::SetPriority(ThreadPriority p) {
    if (!Running()) return kInvalidArgument;
    const int nice = p == ThreadPriority::BelowNormal   ? 5
                     : p == ThreadPriority::AboveNormal ? -5
                                                        : 0;
    // On Linux a thread id given here changes that thread alone. Raising priority normally needs a
    // privilege, so AboveNormal may be denied.
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(Id()), nice) != 0) return kAccessDenied;
    return kOk;
}

void SleepMs(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace plat

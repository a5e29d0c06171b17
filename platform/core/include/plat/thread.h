#pragma once
// Threads with names, ids, joins with time limits and a cooperative stop request. Threads are
// never killed: the owner asks a worker to stop, the worker checks at its cancellation points
// (the progress code throws its cancellation exception there), and the owner joins.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "plat/status.h"

namespace plat {

using ThreadId = uint64_t;

// Kernel id of the calling thread (never 0).
ThreadId CurrentThreadId();
// Name given to the calling thread by Thread::Start ("" for threads not started by us).
const std::string& CurrentThreadName();

// True once the owner of the calling thread asked it to stop. Threads not started by
// plat::Thread never see a request.
bool StopRequested();

enum class ThreadPriority { BelowNormal = -1, Normal = 0, AboveNormal = 1 };

class Thread {
public:
    Thread();
    // Starts at once (see Start).
    Thread(std::string name, std::function<void()> body);
    // Joins (after a stop request) when still running and not detached.
    ~Thread();
    Thread(Thread&&) noexcept;
    Thread& operator=(Thread&&) noexcept;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Runs body in a new thread named name (the system shows its first 15 bytes). An exception
    // that leaves body ends the thread quietly. kOk, kAlreadyExists (this object already
    // runs a thread) or kIoError (the system refused).
    int Start(std::string name, std::function<void()> body);

    bool Started() const;
    bool Running() const;  // started and body not yet returned
    ThreadId Id() const;   // 0 before the thread has started
    const std::string& Name() const;

    void RequestStop();  // the worker's StopRequested() turns true
    bool StopRequestedFor() const;

    // Waits for the body to return, then joins. kOk, kTimeout (thread still runs), or
    // kInvalidArgument (not started, detached, or called from the thread itself).
    int Join(uint32_t timeoutMs = kInfinite);
    // Lets the thread end on its own; the object forgets it.
    void Detach();

    // Sets the scheduling priority of the running thread. Raising it may be refused by the
    // system (kAccessDenied).
    int SetPriority(ThreadPriority p);

    struct State;  // of the implementation

private:
    std::shared_ptr<State> state_;
};

// Sleeps the calling thread.
void SleepMs(uint32_t ms);

}  // namespace plat

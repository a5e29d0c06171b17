#pragma once
// Child processes started from an argument vector (never through a shell), with their
// standard output and error read through pipes by a monitor thread, so that nothing written
// before the child ended is lost and a full pipe never stalls the child.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plat/status.h"

namespace plat {

struct ProcessOptions {
    std::string workingDir;      // empty: ours
    bool captureStdout = true;   // else inherited
    bool captureStderr = false;  // else inherited (or merged, below)
    bool mergeStderr = false;    // standard error into the stdout pipe
    bool hidden = true;          // no console or window of its own (nothing to do here)
};

enum class ProcessState { NotStarted, Running, Exited, Signalled };

class Process {
public:
    Process();
    // Forgets a running child (it goes on; its monitor reaps it); never kills it.
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // argv[0] is the program: a path, or a bare name searched in PATH. Every element reaches
    // the child as one argument, verbatim. Standard input is /dev/null. kOk; kNotFound
    // (program missing), kAccessDenied (not executable), kInvalidArgument (empty argv,
    // already started), kIoError.
    int Start(const std::vector<std::string>& argv, const ProcessOptions& options = {});

    // Output gathered since the last call (all of it once the child has ended).
    std::string TakeOutput();
    std::string TakeErrors();

    // Waits for the child to end and its pipes to be drained. kOk or kTimeout
    // (kInvalidArgument when never started).
    int Wait(uint32_t timeoutMs = kInfinite);

    ProcessState State() const;
    bool Running() const { return State() == ProcessState::Running; }
    // Exit code of an exited child; -1 otherwise.
    int ExitCode() const;
    // Signal that ended a signalled child (SIGKILL after Terminate); 0 otherwise.
    int TermSignal() const;
    int Pid() const;

    // Ends the running child: SIGTERM, then SIGKILL when it has not ended after graceMs.
    // kOk (also when it has already ended), kInvalidArgument when never started.
    int Terminate(uint32_t graceMs = 0);

    struct Shared;  // of the implementation

private:
    std::shared_ptr<Shared> s_;
};

// Runs argv to its end (or timeoutMs, after which the child is terminated and kTimeout
// returned), collecting standard output (with error merged when asked).
int RunProcess(const std::vector<std::string>& argv, std::string& output, int& exitCode,
               uint32_t timeoutMs = kInfinite, const ProcessOptions& options = {});

// Runs body in a forked copy of this process and waits for it (tests: a writer killed while it
// writes). The copy exits with code 0 once body returns, running no exit handlers. Returns the
// signal that ended the copy, 0 when it exited, -1 when it could not be started. The copy
// runs one thread: body should not start a thread team (an OpenMP one fails there).
int RunForked(const std::function<void()>& body);
// RunForked, the copy ended by SIGKILL as soon as a write of it would take any file past bytes
// (the bytes before that point are written): a writer killed mid-write, wherever it writes.
int RunForkedKilledAfter(uint64_t bytes, const std::function<void()>& body);
// A call run in a forked copy of this process, its answer streamed back through a pipe: for
// work on outside data through a library whose faults must stay out of this process (the copy
// dies instead) and whose state must not carry from one call to the next (each copy starts
// from this process's state, and what it changes goes with it). The copy runs one thread,
// keeps only standard input, output and error and its end of the pipe among the descriptors,
// takes SIGINT, SIGTERM, SIGHUP and SIGQUIT by their default action (the termination handlers
// are this process's), ignores SIGPIPE, and exits with code 0 once body returns, running no
// exit handlers. One object serves one call; a copy still running when the object goes is
// killed and reaped.
// Watchers of the forked calls of a reader, for the fuzz targets, which tell a library's faults
// from the reader's own: started runs first in every copy and finished last in one whose body
// returns, ended in this process after each copy that ended by itself (its exit code or -1, and
// the signal that ended it or 0). A copy silent for stallLimitMs is killed; 0 keeps the call's
// own limit.
struct ForkedCallWatch {
    void (*started)() = nullptr;
    void (*finished)() = nullptr;
    void (*ended)(int exitCode, int signal) = nullptr;
    int stallLimitMs = 0;
};

class ForkedCall {
public:
    ForkedCall() = default;
    ~ForkedCall();
    ForkedCall(const ForkedCall&) = delete;
    ForkedCall& operator=(const ForkedCall&) = delete;

    // The copy's end of the pipe.
    class Answer {
    public:
        // False once the caller no longer reads.
        bool Write(const void* data, size_t n);

    private:
        friend class ForkedCall;
        int fd_ = -1;
    };

    // kOk; kInvalidArgument when already started; kIoError when no copy could be made.
    int Start(const std::function<void(Answer&)>& body);
    // Exactly n bytes of the answer; false when it ended before (the copy ended or died), or
    // when the copy sent nothing for the stall limit: a copy stuck (on a lock that another
    // thread of this process held when it was made) is killed rather than waited on for ever.
    bool Read(void* dst, size_t n);
    // The longest silence Read waits through; 120 s unless set.
    void SetStallLimit(int milliseconds) { stallMs_ = milliseconds; }

    struct End {
        int exitCode = -1;  // of a copy that exited; -1 otherwise
        int signal = 0;     // that ended a signalled copy
        bool Clean() const { return exitCode == 0; }
    };
    // Closes the pipe (the writes of a copy still writing fail) and waits for the copy to end,
    // killing it first when kill is set. Again: the same end.
    End Finish(bool kill = false);

private:
    int pid_ = -1;
    int fd_ = -1;
    int stallMs_ = 120000;
    End end_;
};

// Ends this process at once by SIGKILL, as an outside kill would: no handler, no cleanup.
[[noreturn]] void KillThisProcess();

}  // namespace plat

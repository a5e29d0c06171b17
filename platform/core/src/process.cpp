/*
 * Runs work in other processes in two ways: programs spawned from an argument list, and forked
 * copies of this process that run a callback. A spawned program gets a monitor thread, which
 * drains its pipes, reaps it and then signals the end. That thread and the owning object meet only
 * in a reference-counted shared state, whose mutex guards the collected text and the reaping. A
 * forked copy that answers its parent does so over a pipe, and the parent reads the bytes and then
 * collects the exit status. Start has to succeed before waiting, reading or ending means anything,
 * and both kinds of object refuse a second start while one is in use.
 */
#include "plat/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>
#include <utility>

#include "plat/sync.h"

extern char** environ;

namespace plat {

// Owned jointly by the Process and its monitor thread, so it outlives whichever goes first. The
// mutex covers out, err, reaped and status; pid is set before the thread starts and does not
// change afterwards.
struct Process::Shared {
    std::mutex m;
    pid_t pid = -1;
    bool reaped = false;
    int status = 0;
    std::string out, err;
    Event done{true, false};
    std::thread monitor;
};

namespace {

// Reads what fd holds now; false once it reached its end or failed.
bool ReadSome(int fd, std::string& sink, std::mutex& m) {
    // A read that fills the buffer may have left more in the pipe, so the loop goes on until a
    // short read or EAGAIN. This relies on fd being non-blocking, which Monitor arranges first.
    // The lock is taken per chunk, so TakeOutput can collect text while the child still runs.
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            std::lock_guard lock(m);
            sink.append(buf, static_cast<size_t>(n));
            if (static_cast<size_t>(n) < sizeof buf) return true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        return false;
    }
}

bool ChildEnded(pid_t pid, bool block) {
    siginfo_t info{};
    // WNOWAIT leaves the ended child as a zombie, so its pid cannot be given to another process
    // before Monitor reaps it under the lock.
    int flags = WEXITED | WNOWAIT | (block ? 0 : WNOHANG);
    while (waitid(P_PID, static_cast<id_t>(pid), &info, flags) != 0)
        if (errno != EINTR) return true;  // nothing to wait for
    // With WNOHANG, waitid also succeeds while the child runs and then leaves si_pid at 0, which
    // is why info starts zeroed.
    return info.si_pid == pid;
}

// Collects both pipes until the child has ended and its output is drained, then reaps it.
void Monitor(std::shared_ptr<Process::Shared> s, int outFd, int errFd) {
    int fds[2] = {outFd, errFd};
    std::string* sinks[2] = {&s->out, &s->err};
    for (int fd : fds)
        if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    for (;;) {
        // The poll set is rebuilt on each round from the pipes still open, and idx maps a poll
        // slot back to its pipe. If only stderr is open, slot 0 holds it and idx[0] is 1.
        pollfd p[2];
        int n = 0, idx[2];
        for (int i = 0; i < 2; ++i)
            if (fds[i] >= 0) {
                p[n] = {fds[i], POLLIN, 0};
                idx[n++] = i;
            }
        // Both pipes are closed or were never made, so only the child's end is left to wait for.
        // That blocking wait happens here, without the lock.
        if (n == 0) {
            ChildEnded(s->pid, true);
            break;
        }
        // The 100 ms limit lets the loop notice an ended child even when no pipe reports anything.
        int r = poll(p, static_cast<nfds_t>(n), 100);
        for (int k = 0; r > 0 && k < n; ++k) {
            if (!(p[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const int i = idx[k];
            if (!ReadSome(fds[i], *sinks[i], s->m)) {
                close(fds[i]);
                fds[i] = -1;
            }
        }
        if (r == 0 && ChildEnded(s->pid, false)) {
            // Ended while someone else (a grandchild) keeps the pipes open: take what is there.
            for (int i = 0; i < 2; ++i)
                if (fds[i] >= 0) {
                    ReadSome(fds[i], *sinks[i], s->m);
                    close(fds[i]);
                    fds[i] = -1;
                }
            break;
        }
    }
    {
        // The child is already known to have ended, so waitpid does not keep the lock for long.
        // The status is stored before done is set, so whoever sees done set can rely on it.
        std::lock_guard lock(s->m);
        int status = 0;
        while (waitpid(s->pid, &status, 0) < 0 && errno == EINTR) {
        }
        s->status = status;
        s->reaped = true;
    }
    s->done.Set();
}

}  // namespace

Process::Process() = default;

Process::~Process() {
    // A std::thread that is still joinable when destroyed terminates the program, so it is joined
    // or detached here. Detaching does not kill the child: it runs on and the thread still reaps
    // it.
    if (s_ && s_->monitor.joinable()) {
        if (s_->done.IsSet())
            s_->monitor.join();
        else
            s_->monitor.detach();  // holds its own reference to the shared state
    }
}

// Works once per object: after a success s_ is set and further calls are refused, while a failed
// start leaves s_ empty and may be repeated.
int Process::Start(const std::vector<std::string>& argv, const ProcessOptions& options) {
    if (s_ || argv.empty() || argv[0].empty()) return kInvalidArgument;
    int outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
    // Merging needs the output pipe even when stdout is not captured. In that case stdout goes to
    // /dev/null and the pipe carries stderr alone.
    const bool wantOut = options.captureStdout || options.mergeStderr;
    const bool wantErr = options.captureStderr && !options.mergeStderr;
    auto closeAll = [&] {
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            if (fd >= 0) close(fd);
    };
    // O_CLOEXEC keeps the pipe ends out of other programs started meanwhile. The copies that dup2
    // makes as descriptors 1 and 2 do not carry the flag, so the child keeps those.
    if ((wantOut && pipe2(outPipe, O_CLOEXEC) != 0) ||
        (wantErr && pipe2(errPipe, O_CLOEXEC) != 0)) {
        closeAll();
        return kIoError;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (wantOut) {
        if (options.captureStdout)
            posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
        else
            posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        if (options.mergeStderr) posix_spawn_file_actions_adddup2(&fa, outPipe[1], 2);
    }
    if (wantErr) posix_spawn_file_actions_adddup2(&fa, errPipe[1], 2);
    if (!options.workingDir.empty())
        posix_spawn_file_actions_addchdir_np(&fa, options.workingDir.c_str());

    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // A name without a slash is looked up in PATH; one with a slash is used as a path.
    const int rc = argv[0].find('/') == std::string::npos
                       ? posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ)
                       : posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent has to give up its write ends, or the monitor would never see the end of the
    // pipes. Setting them to -1 keeps closeAll from closing the same number twice.
    if (outPipe[1] >= 0) {
        close(outPipe[1]);
        outPipe[1] = -1;
    }
    if (errPipe[1] >= 0) {
        close(errPipe[1]);
        errPipe[1] = -1;
    }
    if (rc != 0) {
        closeAll();
        return rc == ENOENT || rc == ENOTDIR ? kNotFound : rc == EACCES ? kAccessDenied : kIoError;
    }
    s_ = std::make_shared<Shared>();
    s_->pid = pid;
    s_->monitor = std::thread(Monitor, s_, outPipe[0], errPipe[0]);
    return kOk;
}

std::string Process::TakeOutput() {
    if (!s_) return {};
    std::lock_guard lock(s_->m);
    return std::exchange(s_->out, {});
}

std::string Process::TakeErrors() {
    if (!s_) return {};
    std::lock_guard lock(s_->m);
    return std::exchange(s_->err, {});
}

int Process::Wait(uint32_t timeoutMs) {
    if (!s_) return kInvalidArgument;
    return s_->done.Wait(timeoutMs) == kWaitObject0 ? kOk : kTimeout;
}

ProcessState Process::State() const {
    if (!s_) return ProcessState::NotStarted;
    if (!s_->done.IsSet()) return ProcessState::Running;
    std::lock_guard lock(s_->m);
    return WIFSIGNALED(s_->status) ? ProcessState::Signalled : ProcessState::Exited;
}

// Gives -1 while the child runs and when a signal ended it. A child that calls exit(3) gives 3;
// one killed by SIGKILL gives -1 here and 9 from TermSignal.
int Process::ExitCode() const {
    if (State() != ProcessState::Exited) return -1;
    return WEXITSTATUS(s_->status);
}

int Process::TermSignal() const {
    if (State() != ProcessState::Signalled) return 0;
    return WTERMSIG(s_->status);
}

int Process::Pid() const {
    return s_ ? s_->pid : -1;
}

int Process::Terminate(uint32_t graceMs) {
    if (!s_) return kInvalidArgument;
    {
        std::lock_guard lock(s_->m);  // the monitor reaps under this lock: the pid is still ours
        if (s_->reaped) return kOk;
        kill(s_->pid, graceMs ? SIGTERM : SIGKILL);
    }
    if (graceMs == 0 || Wait(graceMs) == kOk) return kOk;
    // The lock is taken again because the monitor may have reaped the child since the wait ran
    // out. The call returns without waiting for SIGKILL to take effect.
    std::lock_guard lock(s_->m);
    if (!s_->reaped) kill(s_->pid, SIGKILL);
    return kOk;
}

// If the start fails, output and exitCode are left untouched. After a timeout the child is ended,
// output holds what was collected and kTimeout is returned. Text captured separately from stderr
// is not handed back.
int RunProcess(const std::vector<std::string>& argv, std::string& output, int& exitCode,
               uint32_t timeoutMs, const ProcessOptions& options) {
    Process p;
    int rc = p.Start(argv, options);
    if (rc != kOk) return rc;
    rc = p.Wait(timeoutMs);
    if (rc == kTimeout) {
        p.Terminate();
        p.Wait();
    }
    output = p.TakeOutput();
    exitCode = p.ExitCode();
    return rc;
}

// Returns the number of the signal that ended the copy, 0 for an ordinary exit whatever its code,
// and -1 if forking or waiting failed. The copy leaves through _exit, so the parent's exit
// handlers and buffered stdio output are not run or written twice.
int RunForked(const std::function<void()>& body) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

namespace {
void KillOnFileLimit(int) { kill(getpid(), SIGKILL); }
}  // namespace

// The limit applies to the size of a single file, not to the sum of all writes. With 4096, a write
// starting at offset 4096 raises SIGXFSZ, the handler turns it into SIGKILL and the result is 9.
// Limit and handler are set in the copy, so the caller keeps its own.
int RunForkedKilledAfter(uint64_t bytes, const std::function<void()>& body) {
    return RunForked([&] {
        struct sigaction sa {};
        sa.sa_handler = KillOnFileLimit;
        sigemptyset(&sa.sa_mask);
        struct rlimit limit {};
        if (sigaction(SIGXFSZ, &sa, nullptr) != 0 || getrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
        body();
    });
}

ForkedCall::~ForkedCall() {
    Finish(true);
}

// A pipe may accept only part of the data, so the rest is sent in further rounds. False means that
// some bytes may already have gone out.
bool ForkedCall::Answer::Write(const void* data, size_t n) {
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t k = write(fd_, p, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        p += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

int ForkedCall::Start(const std::function<void(Answer&)>& body) {
    if (pid_ >= 0 || fd_ >= 0) return kInvalidArgument;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return kIoError;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return kIoError;
    }
    if (pid == 0) {
        // Nothing of this process's other descriptors (pipes of other calls included) stays
        // open in the copy.
        int out = fds[1];
        // Moving the pipe to 3 lets one close_range call drop everything above it. If the pipe
        // came as 3 and 4, dup2 replaces the read end at 3 and close_range then removes 4.
        if (out != 3) {
            out = dup2(fds[1], 3) == 3 ? 3 : -1;
            if (out < 0) _exit(125);
        }
        close_range(4, ~0u, 0);
        // A reader that went away ends the copy's writes with an error, not a signal; the
        // termination handlers (which remove this process's folders) are not the copy's.
        signal(SIGPIPE, SIG_IGN);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(s, SIG_DFL);
        Answer answer;
        answer.fd_ = out;
        body(answer);
        _exit(0);
    }
    // With the parent's write end closed, the copy's exit shows up as end of file in Read.
    close(fds[1]);
    pid_ = pid;
    fd_ = fds[0];
    end_ = End{};
    return kOk;
}

// Succeeds only when all n bytes arrive; on false, dst may be partly filled. The stall limit
// applies to each wait, so a slow but steady answer is not cut off.
bool ForkedCall::Read(void* dst, size_t n) {
    if (fd_ < 0) return n == 0;
    auto* p = static_cast<char*>(dst);
    while (n > 0) {
        pollfd wait{fd_, POLLIN, 0};
        const int ready = poll(&wait, 1, stallMs_);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0 && pid_ > 0) ::kill(pid_, SIGKILL);  // stuck: the read below ends
        if (ready < 0) return false;
        const ssize_t k = read(fd_, p, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        p += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

// A repeated call returns the stored result, so the destructor does nothing more after an explicit
// Finish. The parameter hides the system function of the same name, hence ::kill. Without killing,
// this waits until the copy ends by itself.
ForkedCall::End ForkedCall::Finish(bool kill) {
    if (pid_ < 0) return end_;
    if (kill) ::kill(pid_, SIGKILL);
    // Closing our end first lets a copy still writing fail its write and end.
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    int status = 0;
    pid_t r;
    while ((r = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    end_ = End{};
    if (r > 0 && WIFEXITED(status)) end_.exitCode = WEXITSTATUS(status);
    if (r > 0 && WIFSIGNALED(status)) end_.signal = WTERMSIG(status);
    return end_;
}

void KillThisProcess() {
    for (;;) kill(getpid(), SIGKILL);
}

}  // namespace plat

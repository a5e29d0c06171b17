#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>

#include "plat/process.h"
#include "plat/sync.h"
#include "plat/thread.h"
#include "test_util.h"

namespace {

using namespace std::chrono;

TEST(Sync, EventsResetAsTheirKindSays) {
    plat::Event autoEv(false, true), manual(true, true);
    EXPECT_EQ(autoEv.Wait(0), plat::kWaitObject0);
    EXPECT_EQ(autoEv.Wait(0), plat::kTimeout);
    EXPECT_EQ(manual.Wait(0), plat::kWaitObject0);
    EXPECT_EQ(manual.Wait(0), plat::kWaitObject0);
    manual.Reset();
    auto t0 = steady_clock::now();
    EXPECT_EQ(manual.Wait(30), plat::kTimeout);
    EXPECT_GE(steady_clock::now() - t0, milliseconds(25));
}

TEST(Sync, SemaphoreCountsAndWaitAnyAll) {
    plat::Semaphore sem(1, 2);
    long prev = -1;
    EXPECT_TRUE(sem.Release(1, &prev));
    EXPECT_EQ(prev, 1);
    EXPECT_FALSE(sem.Release(1));  // above the maximum
    EXPECT_EQ(sem.Count(), 2);
    plat::Event ev;
    plat::Waitable* objs[] = {&ev, &sem};
    EXPECT_EQ(plat::WaitAny(objs, 0), plat::kWaitObject0 + 1);
    EXPECT_EQ(sem.Count(), 1);
    EXPECT_EQ(plat::WaitAll(objs, 0), plat::kTimeout);
    EXPECT_EQ(sem.Count(), 1);  // nothing taken by a failed WaitAll
    ev.Set();
    EXPECT_EQ(plat::WaitAll(objs, 0), plat::kWaitObject0);
    EXPECT_EQ(sem.Count(), 0);
    EXPECT_FALSE(ev.IsSet());
}

TEST(Sync, MutexIsRecursiveForItsOwnerOnly) {
    plat::Mutex m;
    ASSERT_EQ(m.Wait(0), plat::kWaitObject0);
    ASSERT_EQ(m.Wait(0), plat::kWaitObject0);
    int other = -1;
    plat::Thread t("probe", [&] { other = m.Wait(20); });
    t.Join();
    EXPECT_EQ(other, plat::kTimeout);
    EXPECT_TRUE(m.Release());
    EXPECT_TRUE(m.Release());
    EXPECT_FALSE(m.Release());
    plat::Thread t2("probe2", [&] {
        other = m.Wait(1000);
        m.Release();
    });
    t2.Join();
    EXPECT_EQ(other, plat::kWaitObject0);
}

TEST(Thread, CooperativeStopAndTimedJoin) {
    plat::Event started(true);
    std::atomic<int> loops{0};
    std::string name;
    plat::ThreadId seen = 0;
    plat::Thread t("worker", [&] {
        name = plat::CurrentThreadName();
        seen = plat::CurrentThreadId();
        started.Set();
        while (!plat::StopRequested()) {
            ++loops;
            plat::SleepMs(1);
        }
    });
    ASSERT_EQ(started.Wait(5000), plat::kWaitObject0);
    EXPECT_TRUE(t.Running());
    EXPECT_EQ(t.Join(20), plat::kTimeout);
    EXPECT_FALSE(plat::StopRequested());  // the request is the worker's, not ours
    t.RequestStop();
    EXPECT_EQ(t.Join(5000), plat::kOk);
    EXPECT_EQ(name, "worker");
    EXPECT_EQ(seen, t.Id());
    EXPECT_NE(seen, plat::CurrentThreadId());
    EXPECT_FALSE(t.Running());
    EXPECT_EQ(t.Start("again", [] {}), plat::kAlreadyExists);
    EXPECT_EQ(plat::Thread().Join(), plat::kInvalidArgument);
}

TEST(Process, ArgumentsArriveVerbatim) {
    const std::vector<std::string> args = {"a b", "\"quoted\"", "x;echo hi", "$HOME", "", "'s'"};
    std::vector<std::string> argv = {"/bin/sh", "-c",
                                     "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done", "sh"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    int code = -1;
    ASSERT_EQ(plat::RunProcess(argv, out, code, 10000), plat::kOk);
    std::string want;
    for (auto& a : args) want += "[" + a + "]\n";
    EXPECT_EQ(out, want);
    EXPECT_EQ(code, 0);
}

TEST(Process, OutputWrittenJustBeforeExitIsDrained) {
    plat::Process p;
    plat::ProcessOptions o;
    o.captureStderr = true;
    ASSERT_EQ(
        p.Start({"/bin/sh", "-c", "head -c 300000 /dev/zero | tr '\\0' x; echo err >&2; exit 3"},
                o),
        plat::kOk);
    ASSERT_EQ(p.Wait(10000), plat::kOk);
    EXPECT_EQ(p.TakeOutput(), std::string(300000, 'x'));
    EXPECT_EQ(p.TakeErrors(), "err\n");
    EXPECT_EQ(p.State(), plat::ProcessState::Exited);
    EXPECT_EQ(p.ExitCode(), 3);
}

TEST(Process, TimeLimitAndTerminationReportTheSignal) {
    plat::Process p;
    ASSERT_EQ(p.Start({"sleep", "30"}), plat::kOk);
    EXPECT_EQ(p.Wait(50), plat::kTimeout);
    EXPECT_TRUE(p.Running());
    EXPECT_EQ(p.ExitCode(), -1);
    ASSERT_EQ(p.Terminate(), plat::kOk);
    ASSERT_EQ(p.Wait(5000), plat::kOk);
    EXPECT_EQ(p.State(), plat::ProcessState::Signalled);
    EXPECT_EQ(p.TermSignal(), SIGKILL);
    EXPECT_EQ(p.ExitCode(), -1);
}

TEST(Process, StartFailuresAndWorkingFolder) {
    plat::Process p;
    EXPECT_EQ(p.Start({"/nonexistent/program"}), plat::kNotFound);
    EXPECT_EQ(p.Start({}), plat::kInvalidArgument);
    plattest::TempDir dir;
    std::string out;
    int code = -1;
    plat::ProcessOptions o;
    o.workingDir = dir.Path();
    ASSERT_EQ(plat::RunProcess({"pwd"}, out, code, 10000, o), plat::kOk);
    EXPECT_EQ(out, dir.Path() + "\n");
}

}  // namespace

// The copy dies by SIGKILL at the write that would pass the limit, the bytes before it on disk;
// one that stays below the limit ends as usual.
TEST(Process, ForkedCopyIsKilledByTheWriteThatPassesTheLimit) {
    plattest::TempDir dir;
    const std::string path = dir / "out.bin";
    for (const size_t size : {size_t(50000), size_t(300000)}) {
        SCOPED_TRACE(size);
        const int ended = plat::RunForkedKilledAfter(100000, [&] {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            if (!f) _exit(3);
            const std::string chunk(4096, 'x');
            for (size_t done = 0; done < size; done += chunk.size())
                std::fwrite(chunk.data(), 1, std::min(chunk.size(), size - done), f);
            std::fclose(f);
        });
        EXPECT_EQ(ended, size > 100000 ? SIGKILL : 0);
        EXPECT_EQ(std::filesystem::file_size(path), std::min<size_t>(size, 100000));
    }
}

// The answer of a forked call arrives whole, and the copy changes nothing of this process.
TEST(ForkedCall, AnswerArrivesAndTheCopysChangesStayThere) {
    int value = 1;
    plat::ForkedCall call;
    ASSERT_EQ(call.Start([&](plat::ForkedCall::Answer& a) {
        value = 2;
        const std::string big(1 << 20, 'q');  // larger than a pipe holds
        a.Write(big.data(), big.size());
        a.Write(&value, sizeof value);
    }), plat::kOk);
    EXPECT_EQ(call.Start([](plat::ForkedCall::Answer&) {}), plat::kInvalidArgument);
    std::string got(1 << 20, '\0');
    int theirs = 0;
    ASSERT_TRUE(call.Read(got.data(), got.size()));
    ASSERT_TRUE(call.Read(&theirs, sizeof theirs));
    EXPECT_EQ(got, std::string(1 << 20, 'q'));
    EXPECT_EQ(theirs, 2);
    EXPECT_EQ(value, 1);
    char more;
    EXPECT_FALSE(call.Read(&more, 1));
    EXPECT_TRUE(call.Finish().Clean());
}

// A copy that dies ends its answer early and reports the signal; this process goes on.
TEST(ForkedCall, ACopyThatDiesEndsTheAnswer) {
    struct Case {
        const char* name;
        void (*die)();
        int exitCode, signal;
    };
    const Case cases[] = {
        {"fault", [] { raise(SIGSEGV); }, -1, SIGSEGV},
        {"abort", [] { std::abort(); }, -1, SIGABRT},
        {"exit code", [] { _exit(7); }, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::ForkedCall call;
        ASSERT_EQ(call.Start([&](plat::ForkedCall::Answer& a) {
            a.Write("ab", 2);
            signal(SIGSEGV, SIG_DFL);
            signal(SIGABRT, SIG_DFL);
            c.die();
        }), plat::kOk);
        char got[3] = {};
        EXPECT_FALSE(call.Read(got, 3));
        const plat::ForkedCall::End end = call.Finish();
        EXPECT_FALSE(end.Clean());
        EXPECT_EQ(end.exitCode, c.exitCode);
        EXPECT_EQ(end.signal, c.signal);
    }
}

// A copy that writes more than is read is ended: by the failed writes when the pipe closes,
// by SIGKILL when asked.
TEST(ForkedCall, FinishEndsACopyThatStillWrites) {
    for (const bool kill : {false, true}) {
        SCOPED_TRACE(kill);
        plat::ForkedCall call;
        ASSERT_EQ(call.Start([kill](plat::ForkedCall::Answer& a) {
            const std::string chunk(4096, 'x');
            while (a.Write(chunk.data(), chunk.size())) {
            }
            _exit(kill ? 0 : 5);
        }), plat::kOk);
        char first[16];
        ASSERT_TRUE(call.Read(first, sizeof first));
        const plat::ForkedCall::End end = call.Finish(kill);
        if (kill) {
            EXPECT_EQ(end.signal, SIGKILL);
        } else {
            EXPECT_EQ(end.exitCode, 5);
        }
        EXPECT_EQ(call.Finish().signal, end.signal);  // the same end again
    }
}

// A copy that goes silent (stuck on a lock it inherited held) is killed after the stall
// limit: the read fails instead of waiting for ever; a copy that is only slow is waited for.
TEST(ForkedCall, ASilentCopyIsKilledAfterTheStallLimit) {
    plat::ForkedCall stuck;
    stuck.SetStallLimit(200);
    ASSERT_EQ(stuck.Start([](plat::ForkedCall::Answer& a) {
        a.Write("a", 1);
        for (;;) pause();
    }), plat::kOk);
    char got[2] = {};
    EXPECT_FALSE(stuck.Read(got, 2));
    EXPECT_EQ(got[0], 'a');
    EXPECT_EQ(stuck.Finish().signal, SIGKILL);

    plat::ForkedCall slow;
    slow.SetStallLimit(30000);
    ASSERT_EQ(slow.Start([](plat::ForkedCall::Answer& a) {
        usleep(300 * 1000);
        a.Write("b", 1);
    }), plat::kOk);
    char b = 0;
    EXPECT_TRUE(slow.Read(&b, 1));
    EXPECT_EQ(b, 'b');
    EXPECT_TRUE(slow.Finish().Clean());
}

// The copy holds no descriptor of this process but its own pipe: a pipe whose write end was
// open here when the copy was made reaches its end once this process closes that end.
TEST(ForkedCall, TheCopyHoldsNoOtherDescriptor) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    plat::ForkedCall call;
    ASSERT_EQ(call.Start([](plat::ForkedCall::Answer&) {
        for (;;) pause();  // until killed
    }), plat::kOk);
    close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 30000), 1) << "the copy holds the write end";
    char c;
    EXPECT_EQ(read(fds[0], &c, 1), 0);
    close(fds[0]);
    EXPECT_EQ(call.Finish(true).signal, SIGKILL);
}

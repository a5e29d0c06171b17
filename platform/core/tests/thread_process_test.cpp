#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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

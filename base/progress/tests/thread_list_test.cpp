/*
 * Runs real worker threads through CThreadList and checks what their progress windows, owners and
 * message boxes show when a job finishes, fails, is cancelled or cannot start. A job gets a
 * pointer to a record on the test's stack, publishes its window handle and counters there, and the
 * test thread reads them while pumping messages. Some tests use the process-wide list behind Run
 * and GetThreadList instead of the fixture's own. Dialog controls go by number: 419 text, 420
 * abort, 421 close, 422 percent, 423 view, 424 close beside view.
 */
#include "ThreadList.h"

#include <gtest/gtest.h>

#include <atomic>

#include "gui_support.h"
#include "plat/sync.h"
#include "plat/thread.h"

namespace {

using namespace progress_test;

// What a job shares with its test.
struct JobData {
    // LongJob and PlainWait poll this with a short timeout and run on until the test sets it, so a
    // test that wants a normal end must call Set before it waits.
    plat::Event release{true, false};
    std::atomic<HWND> window{nullptr};
    std::atomic<int> steps{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> deleteOnClose{false};
    std::atomic<int> outcome{-1};  // reported by QuickJob when 0 or more
};

// Steps until released; ends on cancellation like the system's jobs do.
void LongJob(void* p, CMeterInfoBase* meter) {
    auto* d = static_cast<JobData*>(p);
    d->window = meter->GetHWND();
    meter->SetText("Working");
    meter->SetRange(0, 1000000);
    try {
        // Each wait that times out gives one step, so steps grows while the job is alive and
        // stands still while the worker is held.
        while (d->release.Wait(1) == plat::kTimeout) {
            meter->StepIt();
            ++d->steps;
        }
    } catch (CRDPExcept* e) {
        // A stop reaches the job as an exception out of this loop; IsCancel tells it from other
        // RDP exceptions.
        d->cancelled = e->IsCancel();
        // The exception is caught by pointer, so the handler must release it; returning here also
        // skips DeleteOnClose, which is for a job that ended normally.
        e->Delete();
        return;
    }
    if (d->deleteOnClose) meter->DeleteOnClose();
}

// Leaves the meter at 3 of 10, which is why a failed or cancelled job shows 30.0% in the tests,
// while a completed one is moved on to 100.0%. An outcome below 0 reports nothing, and that counts
// as completed.
void QuickJob(void* p, CMeterInfoBase* meter) {
    auto* d = static_cast<JobData*>(p);
    d->window = meter->GetHWND();
    meter->SetRange(0, 10);
    meter->SetPos(3);
    if (d->outcome >= 0) MeterReportOutcome(meter, static_cast<MeterOutcome>(d->outcome.load()));
    if (d->deleteOnClose) meter->DeleteOnClose();
}

// Volatile, so the compiler cannot see the zero divisor and settle the division at build time.
volatile int g_zero = 0;
// A real fault, not the sanitizer's report of it.
__attribute__((noinline, no_sanitize("undefined"))) int Divide(int a, int b) {
    volatile int x = a, y = b;
    return x / y;
}
// The handle is stored first because the division does not return; the test needs it afterwards to
// see that the window has gone.
void DividingJob(void* p, CMeterInfoBase* meter) {
    static_cast<JobData*>(p)->window = meter->GetHWND();
    Divide(10, g_zero);
}

// Code 3 is not a cancellation, so the thread list treats it as an error and not as a stop.
void ThrowingJob(void* p, CMeterInfoBase* meter) {
    static_cast<JobData*>(p)->window = meter->GetHWND();
    AfxThrowRDPExcept(3);
}

// Has no meter that could throw on a stop, so it asks StopRequested after each timeout and leaves
// by itself. After a normal release cancelled stays false, which tells the two ends apart.
void PlainWait(void* p) {
    auto* d = static_cast<JobData*>(p);
    while (d->release.Wait(5) == plat::kTimeout)
        if (plat::StopRequested()) {
            d->cancelled = true;
            return;
        }
}

// Jobs work on records that live in the test body, so a test waits for their end before it
// returns. TearDown stops workers still listed and fails the test if the list does not become
// empty.
class ThreadListTest : public GuiTest {
protected:
    void TearDown() override {
        list_.TerminateAll();
        EXPECT_TRUE(PumpUntil([&] { return list_.GetCount() == 0; }));
    }
    // Pumps messages while it waits for the list to become empty. This says nothing of the
    // windows, which may outlive their jobs.
    bool WaitForEnd() {
        return PumpUntil([&] { return list_.GetCount() == 0; });
    }
    static CWnd* Window(HWND h) { return CWnd::FromHandle(h); }

    CThreadList list_;
};

// A window job that records on which thread it ran and which reporter it got.
struct QuietRun {
    std::atomic<int> runs{0};
    std::atomic<bool> hadReporter{false};
    std::atomic<bool> onWorker{false};
    // Taken when the record is made, so the record has to be created on the test thread for
    // onWorker to mean anything.
    plat::ThreadId caller = plat::CurrentThreadId();
};
void QuietWindowJob(void* p, CMeterInfoBase* meter, HWND) {
    auto* q = static_cast<QuietRun*>(p);
    q->hadReporter = meter != nullptr;
    q->onWorker = plat::CurrentThreadId() != q->caller;
    ++q->runs;
}

// A window job started without a reporter (a host that shows no progress) still runs, once,
// on a worker; it was dropped without a word.
TEST_F(ThreadListTest, WindowJobWithoutAReporterRuns) {
    QuietRun q;
    ASSERT_EQ(list_.RunThread("Quiet", &QuietWindowJob, &q, static_cast<CMeterInfoBase*>(nullptr),
                              static_cast<HWND>(nullptr), 1),
              1);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(q.runs, 1);
    EXPECT_FALSE(q.hadReporter);
    EXPECT_TRUE(q.onWorker);
}

TEST_F(ThreadListTest, FinishedJobLeavesItsWindowCompleted) {
    JobData d;
    // RunThread gives 1 for a started worker and 0 when the thread could not start.
    ASSERT_EQ(list_.RunThread("Import", &QuickJob, &d, nullptr, nullptr, nullptr, 1), 1);
    ASSERT_TRUE(WaitForEnd());
    HWND h = d.window;
    // The job is gone from the list, but its window stays until it is closed with 421.
    ASSERT_TRUE(::IsWindow(h));
    CWnd* w = Window(h);
    EXPECT_EQ(w->GetWindowText(), "Import");
    EXPECT_EQ(w->GetDlgItem(419)->GetWindowText(), "Process is completed !");
    EXPECT_EQ(w->GetDlgItem(422)->GetWindowText(), "100.0%");
    EXPECT_FALSE(w->GetDlgItem(420)->IsWindowVisible());
    EXPECT_TRUE(w->GetDlgItem(421)->IsWindowVisible());
    EXPECT_FALSE(w->GetDlgItem(423)->IsWindowVisible());
    ClickButton(w, 421);
    EXPECT_FALSE(::IsWindow(h));
}

TEST_F(ThreadListTest, FinishedJobWithResultOffersView) {
    JobData d;
    static std::atomic<int> views{0};
    list_.RunThread(
        "Calc", &QuickJob, &d, [](void*) { ++views; }, nullptr, nullptr, 1);
    ASSERT_TRUE(WaitForEnd());
    CWnd* w = Window(d.window);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->GetDlgItem(423)->IsWindowVisible());
    EXPECT_TRUE(w->GetDlgItem(424)->IsWindowVisible());
    ClickButton(w, 423);
    EXPECT_EQ(views.load(), 1);
    EXPECT_FALSE(::IsWindow(d.window));
}

// A job that failed or was cancelled (and said so) leaves its window on that text, with OK,
// where the position stopped, and offers no result to view; a report of success, or none,
// leaves it completed.
TEST_F(ThreadListTest, FinishedWindowShowsHowTheJobEnded) {
    // The view column decides whether 423 shows and which closing button is used, 424 beside it or
    // 421 without it. The first row reports nothing and must look like the reported success.
    const struct {
        int outcome;
        const char* text;
        const char* percent;
        bool view;
    } cases[] = {
        {-1, "Process is completed !", "100.0%", true},
        {int(MeterOutcome::kCompleted), "Process is completed !", "100.0%", true},
        {int(MeterOutcome::kFailed), "Process failed !", "30.0%", false},
        {int(MeterOutcome::kCancelled), "Process is cancelled !", "30.0%", false},
    };
    for (const auto& c : cases) {
        JobData d;
        d.outcome = c.outcome;
        list_.RunThread(
            "Import", &QuickJob, &d, [](void*) {}, nullptr, nullptr, 1);
        ASSERT_TRUE(WaitForEnd());
        CWnd* w = Window(d.window);
        ASSERT_NE(w, nullptr) << c.text;
        EXPECT_EQ(w->GetDlgItem(419)->GetWindowText(), c.text);
        EXPECT_EQ(w->GetDlgItem(422)->GetWindowText(), c.percent) << c.text;
        EXPECT_FALSE(w->GetDlgItem(420)->IsWindowVisible()) << c.text;
        EXPECT_EQ(w->GetDlgItem(423)->IsWindowVisible(), c.view) << c.text;
        EXPECT_TRUE(w->GetDlgItem(c.view ? 424 : 421)->IsWindowVisible()) << c.text;
        ClickButton(w, c.view ? 424 : 421);
        EXPECT_FALSE(::IsWindow(d.window)) << c.text;
    }
}

// Nothing replaces a failure: a later report of success or cancellation leaves it.
TEST(MeterOutcome, AFailureStaysAndOtherReportersIgnoreReports) {
    CMeterInfo meter("Import");
    EXPECT_EQ(MeterOutcomeOf(&meter), MeterOutcome::kCompleted);
    MeterReportOutcome(&meter, MeterOutcome::kCancelled);
    EXPECT_EQ(MeterOutcomeOf(&meter), MeterOutcome::kCancelled);
    // A failure replaces the cancellation, and the two reports after it change nothing, so the
    // final value is kFailed.
    MeterReportOutcome(&meter, MeterOutcome::kFailed);
    MeterReportOutcome(&meter, MeterOutcome::kCompleted);
    MeterReportOutcome(&meter, MeterOutcome::kCancelled);
    EXPECT_EQ(MeterOutcomeOf(&meter), MeterOutcome::kFailed);
    // A null reporter swallows the report and reads back as completed.
    MeterReportOutcome(nullptr, MeterOutcome::kFailed);
    EXPECT_EQ(MeterOutcomeOf(nullptr), MeterOutcome::kCompleted);
}

TEST(MeterOutcome, TextsInBothLanguages) {
    const struct {
        const char* lang;
        MeterOutcome outcome;
        const char* text;
    } cases[] = {
        {"1033", MeterOutcome::kCompleted, "Process is completed !"},
        {"1033", MeterOutcome::kFailed, "Process failed !"},
        {"1033", MeterOutcome::kCancelled, "Process is cancelled !"},
        {"1049", MeterOutcome::kCompleted, "Процесс завершён !"},
        {"1049", MeterOutcome::kFailed, "Процесс завершился с ошибкой !"},
        {"1049", MeterOutcome::kCancelled, "Процесс прерван !"},
    };
    const char* saved = std::getenv("DARUR_LANG");
    // Copied, because setenv below may invalidate the pointer that getenv returned.
    const std::string keep = saved ? saved : "";
    for (const auto& c : cases) {
        setenv("DARUR_LANG", c.lang, 1);
        EXPECT_EQ(std::string(MeterOutcomeText(c.outcome).GetString()), c.text) << c.lang;
    }
    // Later tests in this process see the same environment; a variable that was not set is removed
    // again, as an empty value is not the same as none.
    if (saved)
        setenv("DARUR_LANG", keep.c_str(), 1);
    else
        unsetenv("DARUR_LANG");
}

TEST_F(ThreadListTest, JobAskingDeleteOnCloseClosesItsWindow) {
    JobData d;
    d.deleteOnClose = true;
    list_.RunThread("Quick", &QuickJob, &d, nullptr, nullptr, nullptr, 1);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_FALSE(::IsWindow(d.window));
}

TEST_F(ThreadListTest, UserCancelsALongJobFromTheWindow) {
    // Answers the abort question with yes and records each box, so the test can check that there
    // was exactly one.
    BoxHook boxes(IDYES);
    JobData d;
    list_.RunThread("Long", &LongJob, &d, nullptr, nullptr, nullptr, 1);
    ASSERT_TRUE(PumpUntil([&] { return d.steps > 5; }));
    EXPECT_EQ(list_.GetCount(), 1);
    ClickButton(Window(d.window), 420);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(d.cancelled);
    EXPECT_FALSE(::IsWindow(d.window));  // closed instead of "completed"
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Long");
}

TEST_F(ThreadListTest, TwoJobsTwoWindows) {
    JobData a, b;
    list_.RunThread("A", &LongJob, &a, nullptr, nullptr, nullptr, 1);
    list_.RunThread("B", &LongJob, &b, nullptr, nullptr, nullptr, 1);
    ASSERT_TRUE(PumpUntil([&] { return a.window && b.window; }));
    EXPECT_NE(a.window.load(), b.window.load());
    EXPECT_EQ(list_.GetCount(), 2);
    EXPECT_EQ(list_.GetName(0), "A");
    EXPECT_EQ(list_.GetName(1), "B");
    EXPECT_EQ(list_.GetName(2), "");
    // A alone may end here: the count has to fall to 1 while B goes on, which shows that the two
    // workers do not share their end.
    a.release.Set();
    ASSERT_TRUE(PumpUntil([&] { return list_.GetCount() == 1; }));
    b.release.Set();
    ASSERT_TRUE(WaitForEnd());
    for (HWND h : {a.window.load(), b.window.load()}) ClickButton(Window(h), 421);
}

TEST_F(ThreadListTest, FaultingJobIsReportedToItsOwner) {
    BoxHook boxes;
    OwnerWindow owner(WM_THREAD_STOPPED);
    JobData d;
    list_.RunThread(
        "Faulty", [](void* p, CMeterInfoBase* m, HWND) { DividingJob(p, m); }, &d,
        owner.GetSafeHwnd(), nullptr, nullptr, 0, 1);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "        Error !\nEXCEPTION_INT_DIVIDE_BY_ZERO");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Thread manager");
    EXPECT_TRUE(boxes.Boxes()[0].type & MB_SYSTEMMODAL);
    // One fault means one box and one message to the owner, and the window closes instead of
    // showing completion.
    EXPECT_EQ(owner.count.load(), 1);
    EXPECT_FALSE(::IsWindow(d.window));
}

TEST_F(ThreadListTest, UncaughtExceptionIsReportedWithoutName) {
    BoxHook boxes;
    OwnerWindow owner(WM_THREAD_STOPPED);
    JobData d;
    list_.RunThread(
        "Throws", [](void* p, CMeterInfoBase* m, HWND) { ThrowingJob(p, m); }, &d,
        owner.GetSafeHwnd(), nullptr, nullptr, 0, 1);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // Same text as for a hardware fault but with nothing after the line break, since a software
    // exception carries no fault name.
    EXPECT_EQ(boxes.Boxes()[0].text, "        Error !\n");
    EXPECT_EQ(owner.count.load(), 1);
    EXPECT_FALSE(::IsWindow(d.window));
}

TEST_F(ThreadListTest, StoppingOneWorkerLeavesTheOthersAndLaterJobs) {
    BoxHook boxes;
    OwnerWindow owner(WM_THREAD_STOPPED);
    // A typed null, so the call picks the overload for jobs without a meter.
    CDialog* none = nullptr;
    JobData a, b, c;
    list_.RunThread("A", &PlainWait, &a, none, 1);
    list_.RunThread("B", &LongJob, &b, nullptr, nullptr, nullptr, 1);
    ASSERT_TRUE(PumpUntil([&] { return b.steps > 0; }));
    // Index 1 is B, started second. The checks follow without pumping, so TerminateThread has to
    // return only after the worker has ended and its window has closed.
    list_.TerminateThread(1);
    EXPECT_TRUE(b.cancelled);
    EXPECT_FALSE(::IsWindow(b.window));
    EXPECT_EQ(list_.GetCount(), 1);
    EXPECT_FALSE(a.cancelled);
    EXPECT_TRUE(boxes.Boxes().empty());  // a stop is no error

    // A job started afterwards runs to its end.
    list_.RunThread("C", &QuickJob, &c, nullptr, nullptr, nullptr, 1);
    ASSERT_TRUE(PumpUntil([&] { return list_.GetCount() == 1; }));
    ASSERT_TRUE(::IsWindow(c.window));
    EXPECT_EQ(Window(c.window)->GetDlgItem(419)->GetWindowText(), "Process is completed !");
    ClickButton(Window(c.window), 421);

    // Out-of-range indexes change nothing.
    list_.TerminateThread(-1);
    list_.TerminateThread(5);
    EXPECT_EQ(list_.GetCount(), 1);
    a.release.Set();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_FALSE(a.cancelled);
}

TEST_F(ThreadListTest, StoppedWorkerTellsItsOwner) {
    OwnerWindow owner(WM_THREAD_STOPPED);
    JobData d;
    list_.RunThread(
        "Owned", [](void* p, CMeterInfoBase* m, HWND) { LongJob(p, m); }, &d, owner.GetSafeHwnd(),
        nullptr, nullptr, 0, 1);
    ASSERT_TRUE(PumpUntil([&] { return d.steps > 0; }));
    list_.TerminateThread(CString("Owned"));
    EXPECT_EQ(list_.GetCount(), 0);
    EXPECT_TRUE(d.cancelled);
    // The owner hears of a requested stop too, once, just as it does of a fault.
    EXPECT_EQ(owner.count.load(), 1);
}

TEST_F(ThreadListTest, TerminateAllStopsEveryWorkerButNotLaterOnes) {
    JobData a, b, c;
    list_.RunThread("A", &LongJob, &a, nullptr, nullptr, nullptr, 1);
    list_.RunThread("B", &LongJob, &b, nullptr, nullptr, nullptr, 1);
    ASSERT_TRUE(PumpUntil([&] { return a.steps > 0 && b.steps > 0; }));
    list_.TerminateAll();
    EXPECT_EQ(list_.GetCount(), 0);
    EXPECT_TRUE(a.cancelled);
    EXPECT_TRUE(b.cancelled);
    list_.TerminateAll();  // on an empty list: nothing

    list_.RunThread("C", &QuickJob, &c, nullptr, nullptr, nullptr, 1);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(::IsWindow(c.window));
    EXPECT_EQ(Window(c.window)->GetDlgItem(419)->GetWindowText(), "Process is completed !");
    ClickButton(Window(c.window), 421);
}

TEST_F(ThreadListTest, IndexesNamesAndPriorities) {
    // With an empty list a search gives -1, and both priority calls give 0.
    EXPECT_EQ(list_.GetIndex("x", 1), -1);
    EXPECT_EQ(list_.GetPriority(0), 0);
    EXPECT_EQ(list_.SetPriority(0, 2), 0);
    JobData a, b, c;
    CDialog* none = nullptr;
    list_.RunThread("x", &PlainWait, &a, none, 1);
    list_.RunThread("y", &PlainWait, &b, none, 1);
    list_.RunThread("x", &PlainWait, &c, none, 1);
    EXPECT_EQ(list_.GetIndex("x", 1), 0);
    // The second argument says which match to take, counted from 1: for x, y, x the second x is at
    // index 2, and asking for a third gives -1. Case matters.
    EXPECT_EQ(list_.GetIndex("x", 2), 2);
    EXPECT_EQ(list_.GetIndex("x", 3), -1);
    EXPECT_EQ(list_.GetIndex("X", 1), -1);
    EXPECT_EQ(list_.GetIndex("z", 1), -1);
    EXPECT_EQ(list_.GetPriority(1), 1);  // normal is normal
    EXPECT_EQ(list_.SetPriority(1, 3), 1);
    EXPECT_EQ(list_.GetPriority(1), 3);
    EXPECT_EQ(list_.SetPriority(1, 7), 1);  // stored, the thread keeps its priority
    EXPECT_EQ(list_.GetPriority(1), 3);
    list_.TerminateThread(CString("y"));
    EXPECT_TRUE(b.cancelled);
    EXPECT_FALSE(a.cancelled);
    // Removing y moves the later entries down, so the second x goes from index 2 to 1; an index is
    // good just until the list changes.
    EXPECT_EQ(list_.GetIndex("x", 2), 1);
    a.release.Set();
    c.release.Set();
    ASSERT_TRUE(WaitForEnd());
}

TEST_F(ThreadListTest, ThreadThatCannotStartIsReported) {
    BoxHook boxes;
    OwnerWindow owner(WM_THREAD_STOPPED);
    JobData d;
    // Makes the next thread start fail, so that RunThread takes its error path.
    darur::detail::FailNextThreadStart();
    EXPECT_EQ(list_.RunThread(
                  "Never", [](void* p, CMeterInfoBase* m, HWND) { QuickJob(p, m); }, &d,
                  owner.GetSafeHwnd(), nullptr, nullptr, 0, 1),
              0);
    EXPECT_EQ(list_.GetCount(), 0);
    EXPECT_EQ(owner.count.load(), 1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Thread manager");
    EXPECT_EQ(d.window.load(), nullptr);                     // the job never ran
    EXPECT_EQ(CWnd::FindWindow(nullptr, "Never"), nullptr);  // nor is its window left open
}

TEST_F(ThreadListTest, RunUsesTheProcessListAndTerminateAllThreadsStopsIt) {
    JobData d, e;
    ::Run(CString("Global"), &LongJob, &d);
    ::Run(CString("Global"), &PlainWait, &e, static_cast<CDialog*>(nullptr));
    ASSERT_TRUE(PumpUntil([&] { return d.steps > 0; }));
    // These jobs are in the process-wide list, not in list_, so TearDown would not stop them;
    // TerminateAllThreads below does.
    EXPECT_EQ(GetThreadList()->GetCount(), 2);
    EXPECT_EQ(GetThreadList()->GetIndex("Global", 2), 1);
    TerminateAllThreads();
    EXPECT_EQ(GetThreadList()->GetCount(), 0);
    EXPECT_TRUE(d.cancelled);
    EXPECT_TRUE(e.cancelled);
    EXPECT_FALSE(::IsWindow(d.window));
}

// Registered teardown: each ending worker runs the worker part on its own thread; only
// TerminateAllThreads runs the process part, after the workers have stopped.
std::atomic<int> g_workerEnds{0};
std::atomic<int> g_processEnds{0};
std::atomic<uint64_t> g_lastEndThread{0};
// -1 means that the process part has not run; 0 is the value wanted, that is, no worker left when
// it does.
std::atomic<int> g_countAtProcessEnd{-1};
void CountWorkerEnd() {
    ++g_workerEnds;
    g_lastEndThread = plat::CurrentThreadId();
}
void CountProcessEnd() {
    ++g_processEnds;
    g_countAtProcessEnd = GetThreadList()->GetCount();
}
void RecordThread(void* p) {
    *static_cast<std::atomic<uint64_t>*>(p) = plat::CurrentThreadId();
}

TEST_F(ThreadListTest, RegisteredTeardownRunsAtWorkerEndAndAfterTerminateAll) {
    RegisterThreadTeardown(&CountWorkerEnd, &CountProcessEnd);
    // Were the pair added again, the one worker below would count 2 ends instead of 1.
    RegisterThreadTeardown(&CountWorkerEnd, &CountProcessEnd);  // once only
    RegisterThreadTeardown(nullptr, nullptr);                   // ignored
    g_workerEnds = 0;
    g_processEnds = 0;
    std::atomic<uint64_t> jobThread{0};
    ::Run(CString("Ends"), &RecordThread, &jobThread);
    ASSERT_TRUE(PumpUntil([&] { return GetThreadList()->GetCount() == 0 && g_workerEnds > 0; }));
    EXPECT_EQ(g_workerEnds.load(), 1);
    EXPECT_NE(jobThread.load(), 0u);
    EXPECT_EQ(g_lastEndThread.load(), jobThread.load());
    EXPECT_EQ(g_processEnds.load(), 0);

    JobData d;
    ::Run(CString("Long"), &LongJob, &d);
    ASSERT_TRUE(PumpUntil([&] { return d.steps > 0; }));
    TerminateAllThreads();
    EXPECT_EQ(g_processEnds.load(), 1);
    EXPECT_EQ(g_countAtProcessEnd.load(), 0);
    // One end from each of the two workers; a stopped worker runs its part just like one that
    // finished.
    EXPECT_EQ(g_workerEnds.load(), 2);
}

TEST_F(ThreadListTest, AbortQuestionHoldsTheWorkerAndNoResumesIt) {
    JobData d;
    list_.RunThread("Held", &LongJob, &d, nullptr, nullptr, nullptr, 1);
    ASSERT_TRUE(PumpUntil([&] { return d.steps > 2; }));
    // Stays -1 if the question is never asked, so EXPECT_GE below also checks that the hook ran.
    int during = -1;
    plat::ui::SetMessageBoxHook([&](const plat::ui::MessageBoxRequest&) {
        // Windows keep running while the question is open, as in a real box.
        const int before = d.steps;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (std::chrono::steady_clock::now() < end) plat::ui::ProcessEvents(5);
        during = d.steps - before;
        return IDNO;
    });
    ClickButton(Window(d.window), 420);
    // The hook refers to locals of this test, so it is removed before they go out of scope.
    plat::ui::SetMessageBoxHook({});
    EXPECT_GE(during, 0);
    EXPECT_LE(during, 1);  // at most the update that was under way
    const int after = d.steps;
    ASSERT_TRUE(PumpUntil([&] { return d.steps > after + 2; }));
    EXPECT_FALSE(d.cancelled);
    d.release.Set();
    ASSERT_TRUE(WaitForEnd());
    ClickButton(Window(d.window), 421);
}

}  // namespace

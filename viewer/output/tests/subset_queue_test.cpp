// The tasks of one Apply and of "Save frame", and the queue worker that writes them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "MeterInfo.h"
#include "SubsetApply.h"
#include "SubsetQueue.h"

namespace {

// Gives channels 0, 1 and 2 a file each, so a task's channel number also tells which file it came
// from.
SubsetSources ThreeFiles() {
    return GroupSubsetSources(
        {{"Red", "/d/r.rdp", 1}, {"Green", "/d/g.rdp", 1}, {"Blue", "/d/b.rdp", 1}});
}

// Scripted answers for the planning functions. The callbacks capture this object's address, so it
// must outlive the SubsetCallbacks it hands out.
struct Prompts {
    std::vector<std::optional<std::string>> answers;
    int asked = 0;
    std::vector<std::string> told;
    std::vector<int> withoutView;
    SubsetCallbacks Callbacks() {
        SubsetCallbacks cb;
        cb.channelView = [this](int c) -> std::optional<SubsetChannelView> {
            // Channels listed in withoutView have no view; the others share one of step 2 with its
            // origin at (4, 6).
            for (int w : withoutView)
                if (w == c) return std::nullopt;
            return SubsetChannelView{"RDP format", "rdp", 2, 4, 6};
        };
        cb.askPath = [this](const SubsetPrompt& p) -> std::optional<std::string> {
            EXPECT_EQ(p.filter, "RDP format (*.rdp)|*.rdp|");
            const int i = asked++;
            // Past the end of the list the prompt is accepted with a default path, unlike an
            // explicit empty optional, which cancels. Tests that don't care about names can leave
            // answers empty.
            return i < int(answers.size()) ? answers[i] : std::optional<std::string>("/o/x.rdp");
        };
        cb.tell = [this](const std::string& m) { told.push_back(m); };
        return cb;
    }
};

const SubsetDisplay kActive{1, 0, 0, 200, 100};

}  // namespace

TEST(SubsetApply, CancellingTheSecondOfThreePromptsQueuesNothing) {
    Prompts p;
    p.answers = {"/o/r.rdp", std::nullopt, "/o/b.rdp"};
    const SubsetFields f = SubsetFieldsWhole(kActive);
    // A cancel in the dialog abandons the whole Apply: the path already given for Red is dropped
    // and Blue is never asked for, hence two prompts.
    const SubsetPlanResult r = PlanSubsetApply(ThreeFiles(), 0x7, f, 1, kActive, p.Callbacks());
    EXPECT_TRUE(r.abandoned);
    EXPECT_TRUE(r.tasks.empty());
    EXPECT_EQ(p.asked, 2);
}

TEST(SubsetApply, FrameCommandPassesOverTheCancelledFileOnly) {
    Prompts p;
    p.answers = {"/o/r.rdp", std::nullopt, "/o/b.rdp"};
    // The frame's inclusive corners span columns 10 to 19 and rows 20 to 24, which is 10 x 5
    // display pixels.
    const SubsetPlanResult r = PlanSubsetFrame(ThreeFiles(), 10, 20, 19, 24, p.Callbacks());
    ASSERT_EQ(r.tasks.size(), 2u);
    EXPECT_EQ(r.tasks[0].path, "/o/r.rdp");
    EXPECT_EQ(r.tasks[1].path, "/o/b.rdp");
    // The channel number stays that of the source list, so Blue is 2 although it is the second
    // task.
    EXPECT_EQ(r.tasks[1].channel, 2);
    // Channel view of step 2 at (4, 6).
    EXPECT_EQ(r.tasks[0].box.left, 24);
    EXPECT_EQ(r.tasks[0].box.top, 46);
    // Ten columns at step 2 are 20 file pixels, 24 to 43; five rows are 10, 46 to 55.
    EXPECT_EQ(r.tasks[0].box.right, 24 + 20 - 1);
    EXPECT_EQ(r.tasks[0].box.bottom, 46 + 10 - 1);
    // The view's step of 2 scales the box but is not the sampling step: the frame is written at
    // step 1.
    EXPECT_EQ(r.tasks[0].step, 1);

    Prompts none;
    none.withoutView = {1};
    // One channel without a view abandons the frame command before the first prompt, whereas Apply
    // passes over such a file.
    EXPECT_TRUE(PlanSubsetFrame(ThreeFiles(), 0, 0, 1, 1, none.Callbacks()).abandoned);
    EXPECT_EQ(none.asked, 0);
}

TEST(SubsetApply, UnselectedOrViewlessFilesArePassedOverInTheDialog) {
    Prompts p;
    p.withoutView = {2};
    const SubsetFields f = SubsetFieldsWhole(kActive);
    // Mask 0b110 leaves Red out and Blue has no view, so Green alone is planned.
    const SubsetPlanResult r = PlanSubsetApply(ThreeFiles(), 0b110, f, 3, kActive, p.Callbacks());
    ASSERT_EQ(r.tasks.size(), 1u);
    EXPECT_EQ(r.tasks[0].channel, 1);
    EXPECT_EQ(r.tasks[0].step, 3);
    // Green is bit 1 of the selection but bit 0 within its own file.
    EXPECT_EQ(r.tasks[0].mask, 1u);
    EXPECT_EQ(r.tasks[0].box.left, 4);  // the channel view's origin
    // The box stays in file pixels: it is 200 wide, 4 to 203, and is not divided by the sampling
    // step of 3.
    EXPECT_EQ(r.tasks[0].box.right, 4 + 200 - 1);
}

TEST(SubsetApply, OnlyTwentySourceFilesAreOfferedAndTheRestAreTold) {
    std::vector<SubsetChannel> ch;
    // The names are equal but the paths differ, so the grouping keeps 23 sources.
    for (int i = 0; i < 23; ++i) ch.push_back({"B", "/d/f" + std::to_string(i) + ".rdp", 1});
    Prompts p;
    const SubsetFields f = SubsetFieldsWhole(kActive);
    const SubsetPlanResult r =
        PlanSubsetApply(GroupSubsetSources(ch), 0xFFFFFFFFu, f, 1, kActive, p.Callbacks());
    EXPECT_EQ(r.tasks.size(), 20u);
    EXPECT_EQ(r.notOffered, 3);
    ASSERT_EQ(p.told.size(), 1u);
    // The single message carries the number left out, 23 - 20 = 3.
    EXPECT_NE(p.told[0].find("3"), std::string::npos);
}

TEST(SubsetApply, ATooLongPathIsRefusedAndAskedAgain) {
    Prompts p;
    p.answers = {std::string(3000, 'a'), "/o/short.rdp"};
    const SubsetFields f = SubsetFieldsWhole(kActive);
    const SubsetSources one = GroupSubsetSources({{"A", "/d/a.rdp", 1}});
    const SubsetPlanResult r = PlanSubsetApply(one, 1, f, 1, kActive, p.Callbacks());
    ASSERT_EQ(r.tasks.size(), 1u);
    EXPECT_EQ(r.tasks[0].path, "/o/short.rdp");
    EXPECT_EQ(p.told.size(), 1u);
}

namespace {
// A writer that holds each task until the test lets it go, and stops when asked.
struct GateWriter {
    // Guards the fields below, which the queue's worker and the test both use. The tests read the
    // lists without it after WaitIdle, when no task is running.
    std::mutex m;
    std::condition_variable cv;
    // Counts the tasks allowed to finish, not a single signal, so a Release made before the task
    // starts is not lost.
    int released = 0;
    int started = 0;
    std::vector<std::string> written, stopped;
    void operator()(const SubsetTask& t, const std::atomic<bool>& stop) {
        std::unique_lock<std::mutex> lock(m);
        // Each task takes a ticket: the first has 0 and passes once released is 1, the second has
        // 1 and needs 2.
        const int mine = started++;
        cv.notify_all();
        cv.wait(lock, [&] { return released > mine || stop.load(); });
        // Stop is tested before the write, so a task that is both released and stopped counts as
        // stopped.
        if (stop.load()) {
            stopped.push_back(t.path);
            // Thrown as a pointer, so a handler must catch CRDPExcept*; one for a reference would
            // not match.
            throw new CRDPExcept(kRdpCancel, "cancelled");
        }
        written.push_back(t.path);
    }
    void WaitStarted(int n) {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return started >= n; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(m);
        ++released;
        cv.notify_all();
    }
    void ReleaseAll() {
        std::lock_guard<std::mutex> lock(m);
        // Larger than any ticket a test reaches, so tasks started later pass without waiting too.
        released = 1 << 30;
        cv.notify_all();
    }
    // The stop flag is set outside this mutex and does not notify cv, so a waiting task would not
    // look at it. Taking the lock first means the task is either already waiting or has yet to
    // test the flag, and the wake-up cannot fall in between.
    void Wake() {
        std::lock_guard<std::mutex> lock(m);
        cv.notify_all();
    }
};
SubsetTask Task(const char* p) {
    SubsetTask t;
    t.path = p;
    return t;
}
}  // namespace

TEST(SubsetQueue, TasksAppendedWhileRunningAreWrittenInTheSameRun) {
    GateWriter w;
    // The lambda refers to w because a GateWriter, with its mutex, cannot be copied. Declaring w
    // before q makes it outlive the queue.
    SubsetQueue q([&](const SubsetTask& t, const std::atomic<bool>& s) { w(t, s); });
    std::atomic<int> idles{0};
    q.onIdle = [&] { ++idles; };
    EXPECT_EQ(q.Append({Task("a"), Task("b")}), 0u);
    w.WaitStarted(1);
    EXPECT_TRUE(q.Running());
    // Append returns how many tasks were ahead. "a" is held in the writer and still counts, so
    // with "b" that makes 2, and Pending then gives 3.
    EXPECT_EQ(q.Append({Task("c")}), 2u);
    EXPECT_EQ(q.Pending(), 3u);
    for (int i = 0; i < 3; ++i) w.Release();
    q.WaitIdle();
    EXPECT_EQ(w.written, (std::vector<std::string>{"a", "b", "c"}));
    // One idle call for three tasks shows that "c" joined the run in progress and did not start
    // its own.
    EXPECT_EQ(idles.load(), 1);
    EXPECT_EQ(q.Pending(), 0u);
    // A later Apply starts a new run.
    w.ReleaseAll();
    q.Append({Task("d")});
    q.WaitIdle();
    EXPECT_EQ(w.written.back(), "d");
}

TEST(SubsetQueue, StopEndsTheRunningTaskAndEveryOneLeft) {
    GateWriter w;
    SubsetQueue q([&](const SubsetTask& t, const std::atomic<bool>& s) { w(t, s); });
    q.Append({Task("a"), Task("b"), Task("c")});
    w.Release();  // "a" is written
    // Waiting for the second start makes sure "a" is written and "b" is inside the writer when the
    // stop arrives; without it the lists would depend on timing.
    w.WaitStarted(2);
    q.RequestStop();
    // Must follow RequestStop: a task woken earlier would find the flag unset and go back to
    // waiting.
    w.Wake();
    q.WaitIdle();
    EXPECT_EQ(w.written, (std::vector<std::string>{"a"}));
    // "c" is in the list because it was still handed to the writer, which found the flag set and
    // threw. A cancel therefore does not drop the remaining tasks the way the error in the next
    // test does.
    EXPECT_EQ(w.stopped, (std::vector<std::string>{"b", "c"}));
    // The request ends with the run: the next Apply writes again.
    EXPECT_FALSE(q.StopRequested());
    w.ReleaseAll();
    q.Append({Task("d")});
    q.WaitIdle();
    EXPECT_EQ(w.written.back(), "d");
}

TEST(SubsetQueue, AFailingTaskEndsTheRunAndIsReported) {
    std::vector<std::string> done;
    std::string error;
    SubsetQueue q([&](const SubsetTask& t, const std::atomic<bool>&) {
        if (t.path == "bad") throw new CRDPExcept(kRdpNoMemory, "out of memory");
    });
    q.onDone = [&](const SubsetTask& t) { done.push_back(t.path); };
    q.onError = [&](const std::string& e) { error = e; };
    q.Append({Task("a"), Task(""), Task("bad"), Task("c")});
    q.WaitIdle();
    // The empty path is passed over without writing; "c" is dropped.
    EXPECT_EQ(done, (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(error, "out of memory");
    EXPECT_EQ(q.Pending(), 0u);
}

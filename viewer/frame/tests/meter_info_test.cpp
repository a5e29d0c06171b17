// The status-bar progress reporter: the bar's range, position and step, the cancel button
// turned into the cancellation exception, and the texts that reach the frame.
#include <gtest/gtest.h>

#include <thread>

#include "FrameMessages.h"
#include "ViewerMeterInfo.h"
#include "plat/ui/app.h"
#include "plat/ui/controls.h"

namespace {

// Fixture that wires a meter to a real frame window and bar; the frame's handlers record each
// layout code and each text the meter reports, so tests can compare whole sequences.
class MeterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        ASSERT_TRUE(frame.Create("MeterFrame", "m", WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 100},
                                 nullptr, 0));
        ASSERT_TRUE(bar.Create(WS_CHILD, RECT{0, 0, 200, 12}, &frame, 0));
        frame.OnMessage(kMsgProgressLayout, [this](WPARAM w, LPARAM) {
            layouts.push_back(static_cast<int>(w));
            return LRESULT{0};
        });
        // The message only signals that a text is waiting: its parameters are ignored and the text
        // is pulled from the meter, at most one per message.
        frame.OnMessage(kMsgStatusText, [this](WPARAM, LPARAM) {
            std::string t;
            if (meter.TakeText(t)) texts.push_back(t);
            return LRESULT{0};
        });
        meter.Attach(&frame, &bar);
    }
    // Members are destroyed in reverse order, so the meter goes before the bar and frame it is
    // attached to.
    CWnd frame;
    CProgressCtrl bar;
    CViewerMeterInfo meter;
    std::vector<int> layouts;
    std::vector<std::string> texts;
};

TEST_F(MeterTest, RangeIsThirtyTwoBitAndShowsTheProgressLayout) {
    // 70000 exceeds 65535; cut to 16 bits it would come back as 4464.
    meter.SetRange(0, 70000);
    int lo = -1, hi = -1;
    meter.GetRange(&lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 70000);
    EXPECT_EQ(layouts, std::vector<int>{SW_SHOW});
    meter.SetPos(65000);
    EXPECT_EQ(bar.GetPos(), 65000);
    meter.StepIt();  // step 1 after SetRange
    EXPECT_EQ(bar.GetPos(), 65001);
    // SetStep returns the previous step, here still 1.
    EXPECT_EQ(meter.SetStep(10), 1);
    // 2^40 does not fit an int, so the upper bound reads back as INT_MAX; plain truncation would
    // give 0.
    meter.SetRange(uint64_t{0}, uint64_t{1} << 40);
    meter.GetRange(&lo, &hi);
    EXPECT_EQ(hi, INT_MAX);
}

TEST_F(MeterTest, CancelThrowsOnceAtTheNextPositionAndSetRangeClearsIt) {
    meter.SetRange(0, 100);
    meter.Cancel();
    bool thrown = false;
    try {
        meter.SetPos(10);
    } catch (CRDPExcept* e) {
        thrown = e->Code() == kRdpCancel;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    // Throwing uses up the request, so the next SetPos moves the bar normally.
    EXPECT_EQ(meter.IsCancelPending(), 0);
    EXPECT_NO_THROW(meter.SetPos(20));
    EXPECT_EQ(bar.GetPos(), 20);
    meter.Cancel();
    try {
        meter.StepIt();
        ADD_FAILURE() << "StepIt after Cancel must throw";
    } catch (CRDPExcept* e) {
        e->Delete();
    }
    meter.Cancel();  // before a new stage: no effect
    meter.SetRange(0, 10);
    EXPECT_NO_THROW(meter.SetPos(5));
}

TEST_F(MeterTest, TextsFromAWorkerArriveAsTheirOwnCopies) {
    std::thread worker([this] {
        std::string changing = "first";
        meter.SetText(changing.c_str());
        changing = "overwritten";  // the caller's buffer changes at once
        meter.SetText("second");
    });
    // No events are processed until the worker has ended, so SetText must not wait for the frame,
    // and both texts must queue in order.
    worker.join();
    plat::ui::ProcessEvents(50);
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "second"}));
    std::string none;
    EXPECT_FALSE(meter.TakeText(none));
}

TEST_F(MeterTest, TextForAGoneWindowIsNotKept) {
    CViewerMeterInfo lonely;
    CWnd gone;
    lonely.Attach(&gone, nullptr);  // no window: the post fails
    lonely.SetText("lost");
    std::string t;
    EXPECT_FALSE(lonely.TakeText(t));
    lonely.SetPos(3);  // no bar: nothing happens
    // Starting from 1 shows that GetRange really writes zeros when there is no bar.
    int lo = 1, hi = 1;
    lonely.GetRange(&lo, &hi);
    EXPECT_EQ(lo + hi, 0);
}

}  // namespace

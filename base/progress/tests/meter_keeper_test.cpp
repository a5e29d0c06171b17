#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MeterKeeper.h"
#include "RecordingMeter.h"

namespace {

using Calls = std::vector<std::string>;

RecordingMeter Started() {
    RecordingMeter m;
    m.text = "outer";
    m.lower = 10;
    m.upper = 20;
    m.pos = 15;
    m.step = 3;
    return m;
}

void ExpectStarted(const RecordingMeter& m) {
    EXPECT_EQ(m.text, "outer");
    EXPECT_EQ(m.lower, 10);
    EXPECT_EQ(m.upper, 20);
    EXPECT_EQ(m.step, 3);
}

TEST(MeterKeeper, PutsTextRangeAndStepBackAtScopeEnd) {
    RecordingMeter m = Started();
    {
        CMeterKeeper keep(&m, CMeterKeeper::kText | CMeterKeeper::kRange);
        keep.SetText("inner");
        keep.SetRange(0, 5);
        keep.SetStep(1);
        keep.SetStep(2);  // the first replaced step is the one kept
        EXPECT_EQ(m.text, "inner");
        EXPECT_EQ(m.upper, 5);
        m.calls.clear();
    }
    EXPECT_EQ(m.calls, (Calls{"text", "range", "step"}));
    ExpectStarted(m);
}

TEST(MeterKeeper, KeepsOnlyWhatItWasAskedFor) {
    RecordingMeter m = Started();
    {
        CMeterKeeper keep(&m, CMeterKeeper::kRange);
        m.SetText("changed");
        m.calls.clear();
    }
    EXPECT_EQ(m.calls, (Calls{"range"}));
    EXPECT_EQ(m.text, "changed");
}

TEST(MeterKeeper, ExplicitRestoreRunsOnceAndPutsThePositionBack) {
    RecordingMeter m = Started();
    {
        CMeterKeeper keep(&m, CMeterKeeper::kText | CMeterKeeper::kRange | CMeterKeeper::kPos);
        m.SetRange(0, 100);
        m.SetPos(70);
        m.calls.clear();
        keep.Restore();
        EXPECT_EQ(m.calls, (Calls{"text", "range", "pos"}));
        EXPECT_EQ(m.pos, 15);
        m.calls.clear();
        keep.Restore();
    }
    EXPECT_TRUE(m.calls.empty());
    ExpectStarted(m);
}

// Restoring only at Restore(): a failure that skips it leaves the progress object as it was.
TEST(MeterKeeper, RestoreOnlyKeeperLeavesTheMeterAloneWhenSkipped) {
    RecordingMeter m = Started();
    try {
        CMeterKeeper keep(&m, CMeterKeeper::kRange | CMeterKeeper::kPos,
                          CMeterKeeper::kAtRestoreOnly);
        m.SetRange(0, 4);
        m.calls.clear();
        AfxThrowRDPExcept(kRdpBadArgument);
    } catch (CRDPExcept* e) {
        e->Delete();
    }
    EXPECT_TRUE(m.calls.empty());
    EXPECT_EQ(m.upper, 4);
}

// The destructor never puts the position back: SetPos of a cancelled meter throws.
TEST(MeterKeeper, ScopeEndSkipsThePositionOfACancelledMeter) {
    RecordingMeter m = Started();
    {
        CMeterKeeper keep(&m, CMeterKeeper::kRange | CMeterKeeper::kPos);
        m.SetRange(0, 4);
        m.cancelled = true;
        m.calls.clear();
    }
    EXPECT_EQ(m.calls, (Calls{"range"}));
    EXPECT_EQ(m.upper, 20);
}

TEST(MeterKeeper, NullMeterIsAllowed) {
    CMeterKeeper keep(nullptr, CMeterKeeper::kText | CMeterKeeper::kRange | CMeterKeeper::kPos);
    keep.SetText("x");
    keep.SetRange(0, 1);
    keep.SetStep(2);
    keep.Restore();
}

}  // namespace

// The sun lighting tool's state against a recording owner and the settings store.
#include <gtest/gtest.h>

#include <vector>

#include "SunTool.h"
#include "plat/settings.h"

namespace {
// Records the blocks sent. Clearing free plays a viewer that is busy, and failures counts reports
// of a failed write.
struct Owner : SunOwner {
    bool free = true;
    int failures = 0;
    std::vector<SunReliefBlock> sent;
    bool ViewerFree() override { return free; }
    void SendRelief(const SunReliefBlock& b) override { sent.push_back(b); }
    void TellWriteFailed() override { ++failures; }
};
}  // namespace

TEST(SunTool, HiddenToolSendsNothingAndShowingSwitchesTheLightOn) {
    // With no stored value the tool falls back to the height unit of 150 checked below.
    plat::SettingsStore::User().DeleteValue(SunTool::SettingsKey(), "HeightStep");
    Owner o;
    SunTool t(o);
    // The angle is kept while the tool is hidden and goes out with the single block that Show
    // sends.
    t.SetElevation(45);
    EXPECT_TRUE(o.sent.empty());
    t.Show();
    ASSERT_EQ(o.sent.size(), 1u);
    EXPECT_EQ(o.sent[0].enabled, 1);
    EXPECT_EQ(o.sent[0].elevation, 45);
    EXPECT_DOUBLE_EQ(o.sent[0].heightUnit, 150);
    t.SetAzimuth(400);
    // 400 is held at the limit of 360, not wrapped round to 40.
    EXPECT_EQ(o.sent.back().azimuth, 360);
}

TEST(SunTool, HidingStoresTheHeightUnitAndShowingReadsItBack) {
    Owner o;
    {
        // The inner scope ends this tool's life, so the second one can get 25.5 only from the
        // settings store.
        SunTool t(o);
        t.Show();
        t.SetHeightText("25.5");
        EXPECT_DOUBLE_EQ(o.sent.back().heightUnit, 25.5);
        t.Hide();
        EXPECT_EQ(o.sent.back().enabled, 0);
    }
    std::string stored;
    ASSERT_EQ(plat::SettingsStore::User().GetString(SunTool::SettingsKey(), "HeightStep", stored),
              plat::kOk);
    EXPECT_EQ(stored, "25.5");
    SunTool again(o);
    again.Show();
    EXPECT_EQ(again.HeightText(), "25.5");
    EXPECT_DOUBLE_EQ(o.sent.back().heightUnit, 25.5);
    EXPECT_EQ(o.failures, 0);
}

TEST(SunTool, BusyViewerReceivesNothingButTheAnglesStillMove) {
    Owner o;
    SunTool t(o);
    t.Show();
    o.free = false;
    const SunSky sky = SunSkyFor({8, 8, 208, 208});
    // This sky has one pixel per degree, so 40 pixels above the centre means azimuth 90 and
    // elevation 40.
    t.PointAt(sky, sky.picture.left + sky.cx, sky.picture.top + sky.cy - 40);
    EXPECT_EQ(t.Azimuth(), 90);
    EXPECT_EQ(t.Elevation(), 40);
    // The one block is from Show; the click moved the angles without sending.
    EXPECT_EQ(o.sent.size(), 1u);
    t.Hide();
    EXPECT_EQ(o.sent.size(), 1u);  // the lighting could not be switched off
}

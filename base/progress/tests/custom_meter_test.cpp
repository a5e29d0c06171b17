#include "CustomMeterInfo.h"

#include <gtest/gtest.h>

#include "gui_support.h"

namespace {

using namespace progress_test;

bool Throws(const std::function<void()>& f) {
    try {
        f();
    } catch (CRDPExcept* e) {
        e->Delete();
        return true;
    }
    return false;
}

class CustomMeterTest : public GuiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent_.Create("DarurTestParent", "parent", WS_POPUP, CRect(0, 0, 300, 100),
                                   nullptr, 0));
        ASSERT_TRUE(bar_.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), &parent_, 1));
        ASSERT_TRUE(text_.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 30, 200, 50), &parent_, 2));
    }
    CWnd parent_;
    CProgressCtrl bar_;
    CStatic text_;
};

TEST_F(CustomMeterTest, DrawsOnTheCallersControls) {
    CCustomMeterInfo m;
    m.Create(&bar_, &text_);
    m.SetRange(0, 100);
    int lo, hi;
    bar_.GetRange(lo, hi);
    EXPECT_EQ(hi, 100);
    m.SetText("Tiles");
    EXPECT_EQ(text_.GetWindowText(), "Tiles");
    EXPECT_EQ(m.GetText(), "Tiles");
    EXPECT_EQ(m.GetCaption(), "");
    m.SetPos(10);
    EXPECT_EQ(bar_.GetPos(), 10);

    // The stored position keeps step with the bar, also when the bar starts over.
    EXPECT_EQ(m.SetStep(5), 1);
    int pos;
    for (int i = 0; i < 20; ++i) {
        m.StepIt();
        m.GetPos(&pos);
        ASSERT_EQ(pos, bar_.GetPos()) << i;
    }
    m.SetRange(0, 100);  // a new range steps by one again
    m.StepIt();
    m.GetPos(&pos);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(bar_.GetPos(), 1);
    EXPECT_EQ(m.GetHWND(), bar_.GetSafeHwnd());
    EXPECT_EQ(m.Max(), 0);
    EXPECT_EQ(m.CancelMode(), 0);
}

TEST_F(CustomMeterTest, StopThrowsUntilCleared) {
    CCustomMeterInfo m;
    m.Create(&bar_, nullptr);
    m.SetRange(0, 10);
    m.Stop(1);
    EXPECT_TRUE(Throws([&] { m.SetPos(1); }));
    EXPECT_TRUE(Throws([&] { m.StepIt(); }));
    EXPECT_TRUE(Throws([&] { m.SetPos(2); }));
    CCustomMeterInfo copy(m);  // copies the stop flag with the controls
    EXPECT_TRUE(Throws([&] { copy.SetPos(1); }));
    m.Stop(0);
    m.SetPos(3);
    EXPECT_EQ(bar_.GetPos(), 3);
}

TEST(CustomMeterInfo, WithoutControlsNothingFails) {
    CCustomMeterInfo m;
    m.SetRange(uint64_t{0x100000002ull}, uint64_t{0x100000009ull});
    int lo, hi, pos;
    m.GetRange(&lo, &hi);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 9);
    m.SetPos(4);
    m.StepIt();
    m.GetPos(&pos);
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(m.SetStep(3), 0);
    m.StepIt();
    m.GetPos(&pos);
    EXPECT_EQ(pos, 8);
    m.SetText("x");
    EXPECT_EQ(m.GetText(), "");
    EXPECT_EQ(m.GetHWND(), nullptr);
}

}  // namespace

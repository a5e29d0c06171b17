/*
 * Drives a spin control whose position is read from the text of its buddy edit. The fixture
 * creates the edit first, then the spin control, and joins them with SetBuddy. The tests change
 * one side, by SetPos, an arrow click or typed text, and check the other side.
 */
#include "SpinButtonCtrl32.h"

#include "dialog_support.h"

using dialogs_test::GuiTest;

namespace {

class Spin32 : public GuiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            parent.Create("DarurSpinParent", "p", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &parent, 10));
        ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT, CRect(80, 0, 100, 20),
                                &parent, 11));
        spin.SetBuddy(&edit);
    }
    CString Text() const { return edit.GetWindowText(); }
    CWnd parent;
    CEdit edit;
    CSpinButtonCtrl32 spin;
};

TEST_F(Spin32, GetPosReadsTheBuddyAndClampsToTheRange) {
    spin.SetRange32(1, 32000);
    edit.SetWindowText("");
    EXPECT_EQ(spin.GetPos(), 1);
    // The leading number counts and the unit after it is ignored, so 40000 is read and held to
    // 32000.
    edit.SetWindowText("40000 m");
    EXPECT_EQ(spin.GetPos(), 32000);
    edit.SetWindowText("abc");
    EXPECT_EQ(spin.GetPos(), 1);
    edit.SetWindowText("250");
    EXPECT_EQ(spin.GetPos(), 250);
}

TEST_F(Spin32, SetPosClampsWritesAndReturnsThePreviousPosition) {
    spin.SetRange32(0, 99);
    EXPECT_EQ(spin.SetPos(42), 0);
    EXPECT_EQ(spin.SetPos(150), 42);
    EXPECT_STREQ(Text(), "99");
}

TEST_F(Spin32, FormatIsWrittenOnceAndKeptWhileTheValueIsShown) {
    spin.SetFormatString("%03d");
    spin.SetPos(7);
    EXPECT_STREQ(Text(), "007");
    edit.SetWindowText("7 units");
    // The text already reads as 7, so this call leaves it alone instead of writing 007 over it.
    spin.SetPos(7);
    EXPECT_STREQ(Text(), "7 units");
}

TEST_F(Spin32, ZeroOnAnEmptyBuddyIsWritten) {
    edit.SetWindowText("");
    // An empty buddy must not pass for one that already shows 0, or the edit would stay blank.
    spin.SetPos(0);
    EXPECT_STREQ(Text(), "0");
}

TEST_F(Spin32, StepsBelowTwoAreOneAndArrowsMoveByTheStep) {
    EXPECT_EQ(spin.SetStep(0), 1);
    EXPECT_EQ(spin.SetStep(1), 1);
    // The return value is the previous step, hence 1 and not 5.
    EXPECT_EQ(spin.SetStep(5), 1);
    spin.SetRange32(0, 100);
    edit.SetWindowText("20");
    spin.ClickArrow(-1);  // up
    EXPECT_STREQ(Text(), "25");
    spin.ClickArrow(+1);  // down
    spin.ClickArrow(+1);
    EXPECT_STREQ(Text(), "15");
    edit.SetWindowText("98");
    // 98 + 5 = 103 is held to the upper bound 100.
    spin.ClickArrow(-1);
    EXPECT_STREQ(Text(), "100");
}

TEST_F(Spin32, NarrowingTheRangeMovesThePosition) {
    spin.SetRange32(0, 100);
    spin.SetPos(50);
    spin.SetRange32(10, 20);
    EXPECT_STREQ(Text(), "20");
    int lo = 0, hi = 0;
    spin.GetRange32(lo, hi);
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 20);
    spin.SetRange32(-2, 300);
    // Each bound is cut to 16 bits, with the upper one in the high word: -2 becomes 0xFFFE.
    EXPECT_EQ(spin.GetRange(), (300u << 16) | 0xFFFEu);
}

TEST_F(Spin32, TheNativeControlNeverWritesTheBuddy) {
    EXPECT_FALSE(spin.GetStyle() & UDS_SETBUDDYINT);
}

}  // namespace

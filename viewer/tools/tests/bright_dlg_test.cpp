// The brightness and contrast tool driven through its controls: sliders, edits and the
// channel list change the view's blocks live; Apply keeps, Cancel and hiding restore.
#include <gtest/gtest.h>

#include <cstdlib>

#include "BrightExDlg.h"
#include "DialogLayout.h"
#include "ToolFakes.h"
#include "plat/ui/app.h"
#include "plat/ui/controls.h"
#include "plat/ui/useractions.h"

namespace {

// The application object has to exist before a window is created, so it is made once ahead of the
// suite. The two helpers return null if the id is missing or belongs to another kind of control.
class BrightTool : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    CSliderCtrl* Slider(CBrightExDlg& d, int id) { return dynamic_cast<CSliderCtrl*>(d.GetDlgItem(id)); }
    CComboBox* Combo(CBrightExDlg& d) { return dynamic_cast<CComboBox*>(d.GetDlgItem(CBrightExDlg::kChannelCombo)); }
};

}  // namespace

// Starts from the identity table, so the expected values can be read off directly: brightness 100
// adds 255 and lifts level 0 to 255, and Cancel has to bring back 0. The view is changed while the
// slider moves, before anything is confirmed.
TEST_F(BrightTool, SliderChangesTheSingleBandTableLiveAndCancelRestores) {
    FakeView view(1, kInfoBrightness);
    FakeOwner owner(&view);
    RecordingParent parent;
    CBrightExDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(&parent));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(dlg.GetWindowText(), CString("Brightness / Contrast ( scene.tif )"));
    // A single band has one channel to choose, so the list is shown but disabled.
    EXPECT_FALSE(Combo(dlg)->IsWindowEnabled());
    CString ch;
    Combo(dlg)->GetLBText(0, ch);
    EXPECT_EQ(ch, CString("Black"));
    plat::ui::DragSliderTo(Slider(dlg, CBrightExDlg::kBrightnessSlider), 100);
    EXPECT_EQ(dlg.CurrentBrightness(), 100);
    EXPECT_EQ(view.set[0].table[0], 255);
    EXPECT_EQ(view.set[0].settings[kBrBrightness], 100);
    // The return value is the length of the text, three characters for "100".
    EXPECT_EQ(dlg.GetDlgItemText(CBrightExDlg::kBrightnessEdit, ch), 3);
    EXPECT_EQ(ch, CString("100"));
    EXPECT_GE(owner.redraws, 1);
    dlg.OnCancel();
    EXPECT_EQ(view.set[0].table[0], 0);
    EXPECT_EQ(view.set[0].settings[kBrBrightness], 0);
    // Exactly one message is expected, so cancelling must not announce the closing a second time
    // when the window hides.
    ASSERT_EQ(parent.closed.size(), 1u);
    EXPECT_EQ(parent.closed[0], kToolBrightness);
}

// A typed 250 is limited to 100 for the value and the slider, while the text in the edit is left
// alone. Rewriting it would disturb a user who is still typing.
TEST_F(BrightTool, TypedValuesAreLimitedAndApplyKeepsThem) {
    FakeView view(1, kInfoBrightness);
    FakeOwner owner(&view);
    RecordingParent parent;
    CBrightExDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(&parent));
    dlg.ShowWindow(SW_SHOW);
    dlg.SetDlgItemText(CBrightExDlg::kBrightnessEdit, "250");
    EXPECT_EQ(dlg.CurrentBrightness(), 100);
    CString text;
    dlg.GetDlgItemText(CBrightExDlg::kBrightnessEdit, text);
    EXPECT_EQ(text, CString("250"));  // the edit keeps what was typed
    EXPECT_EQ(Slider(dlg, CBrightExDlg::kBrightnessSlider)->GetPos(), 100);
    // The count is taken after the typed value was applied, so the drag to the same position has
    // to add no write.
    const int writes = view.setWrites;
    plat::ui::DragSliderTo(Slider(dlg, CBrightExDlg::kBrightnessSlider), 100);
    EXPECT_EQ(view.setWrites, writes);  // already current: nothing applied
    dlg.SetDlgItemText(CBrightExDlg::kContrastEdit, "-100");
    EXPECT_EQ(view.set[0].table[0], 255);  // contrast -100 gives 127, brightness +255
    // Hiding normally restores the old blocks, as the next test shows, so Apply has to make the
    // new values permanent before the window goes away.
    dlg.OnOK();
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(view.set[0].settings[kBrBrightness], 100);  // Apply keeps the change
    EXPECT_EQ(view.set[0].settings[kBrContrast], -100);
}

// Covers hiding without Cancel, which must undo the changes too, and then a viewer that reports
// itself busy.
TEST_F(BrightTool, HidingRestoresAndABusyViewerIsLeftAlone) {
    FakeView view(1, kInfoBrightness);
    FakeOwner owner(&view);
    RecordingParent parent;
    CBrightExDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(&parent));
    dlg.ShowWindow(SW_SHOW);
    plat::ui::DragSliderTo(Slider(dlg, CBrightExDlg::kContrastSlider), 100);
    // Full contrast pushes levels below the middle down to 0, and level 100 is one of them.
    EXPECT_EQ(view.set[0].table[100], 0);
    dlg.ShowWindow(SW_HIDE);  // the frame's toggle
    EXPECT_EQ(view.set[0].table[100], 100);
    EXPECT_EQ(dlg.IsModified(), 0);
    // Busy: neither edits nor sliders touch the view.
    dlg.ShowWindow(SW_SHOW);
    // The dialog is already visible when the viewer becomes busy, so the check has to happen at
    // the time of the edit and not just on showing.
    owner.free = 0;
    const int writes = view.setWrites;
    dlg.SetDlgItemText(CBrightExDlg::kBrightnessEdit, "40");
    plat::ui::DragSliderTo(Slider(dlg, CBrightExDlg::kBrightnessSlider), -40);
    EXPECT_EQ(view.setWrites, writes);
    dlg.ShowWindow(SW_HIDE);
}

// Master and channel settings are combined into one curve per channel. Brightness 50 on the master
// and 50 on red must equal a single 75, not the plain sum 100, while both blocks still store their
// own 50.
TEST_F(BrightTool, TrueColourChannelsComposeWithTheMaster) {
    FakeView view(2, kInfoBrightness);
    FakeOwner owner(&view);
    RecordingParent parent;
    CBrightExDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(&parent));
    dlg.ShowWindow(SW_SHOW);
    ASSERT_EQ(Combo(dlg)->GetCount(), 4);
    EXPECT_TRUE(Combo(dlg)->IsWindowEnabled());
    plat::ui::DragSliderTo(Slider(dlg, CBrightExDlg::kBrightnessSlider), 50);  // master
    Combo(dlg)->SetCurSel(1);
    // SetCurSel does not notify the parent, so the selection message is sent by hand as a user's
    // choice would cause it.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CBrightExDlg::kChannelCombo, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(Combo(dlg)->GetSafeHwnd()));
    // The slider shows red's own setting, which is still 0, and not the 50 of the master.
    EXPECT_EQ(Slider(dlg, CBrightExDlg::kBrightnessSlider)->GetPos(), 0);
    plat::ui::DragSliderTo(Slider(dlg, CBrightExDlg::kBrightnessSlider), 50);  // red
    unsigned char want[256];
    for (int i = 0; i < 256; ++i) want[i] = static_cast<unsigned char>(i);
    ApplyBrightnessContrast(want, 75, 0);
    EXPECT_EQ(0, std::memcmp(view.set[1].table, want, 256));
    EXPECT_EQ(view.set[0].settings[kBrBrightness], 50);
    EXPECT_EQ(view.set[1].settings[kBrBrightness], 50);
    dlg.ShowWindow(SW_HIDE);
}

// With pseudo colour on, the tool works on the palette block and must leave the brightness blocks
// alone. Brightness -100 subtracts 255, so the grey 200 falls to black.
TEST_F(BrightTool, PseudoColourEditsThePaletteBlock) {
    FakeView view(1, kInfoBrightness | kInfoPseudoColour);
    view.palette.settings[kPalInputLow] = 100;  // set by the palette tool earlier
    FakeOwner owner(&view);
    RecordingParent parent;
    CBrightExDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(&parent));
    dlg.ShowWindow(SW_SHOW);
    dlg.SetDlgItemText(CBrightExDlg::kBrightnessEdit, "-100");
    EXPECT_EQ(view.setWrites, 0);
    EXPECT_GE(view.paletteWrites, 1);
    EXPECT_EQ(view.palette.settings[kPalBrightness], -100);
    // The palette block is shared with the palette tool, so changing the brightness must preserve
    // the fields that tool has set.
    EXPECT_EQ(view.palette.settings[kPalInputLow], 100);  // the levels stay
    EXPECT_EQ(view.palette.palette[200], 0u);
    dlg.OnCancel();
    EXPECT_EQ(view.palette.palette[200], RGB(200, 200, 200));
}

// The view reports no brightness flag, so the channel list stays empty and showing and hiding must
// not write a block.
TEST_F(BrightTool, ViewWithoutBrightnessTablesOnlyGetsTheCaption) {
    FakeView view(1, 0);
    FakeOwner owner(&view);
    RecordingParent parent;
    CBrightExDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(&parent));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(dlg.GetWindowText(), CString("Brightness / Contrast ( scene.tif )"));
    EXPECT_EQ(Combo(dlg)->GetCount(), 0);
    dlg.ShowWindow(SW_HIDE);
    EXPECT_EQ(view.setWrites, 0);
}

TEST_F(BrightTool, LayoutInBothLanguages) {
    for (const char* lang : {"1033", "1049"}) {
        // The language is set before the dialog is created, because the controls get their texts
        // at creation. 1033 is English and 1049 is Russian.
        setenv("DARUR_LANG", lang, 1);
        FakeView view(2, kInfoBrightness);
        FakeOwner owner(&view);
        RecordingParent parent;
        CBrightExDlg dlg(&owner);
        ASSERT_TRUE(dlg.Create(&parent));
        dlg.ShowWindow(SW_SHOW);
        EXPECT_EQ(dialog_layout::CheckAndShoot(dlg, std::string("brightness_") + lang), "") << lang;
        dlg.ShowWindow(SW_HIDE);
    }
    // The environment belongs to the whole process, and the other tests here compare English
    // texts.
    setenv("DARUR_LANG", "1033", 1);
}

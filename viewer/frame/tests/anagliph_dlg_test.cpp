// The anaglyph settings window driven through its controls over a real anaglyph view of two
// in-memory planes: the glasses and the offset go live to the view, Cancel and hiding give
// the opening settings back, Apply keeps and stores them for the next anaglyph view.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AnagliphDlg.h"
#include "DialogLayout.h"
#include "GlobalSettings.h"
#include "ViewRaster.h"
#include "ViewStereoPair.h"
#include "plat/settings.h"
#include "plat/ui/app.h"
#include "plat/ui/controls.h"
#include "plat/ui/useractions.h"

namespace {

// A 16 by 16 byte image whose pattern depends on the seed, so two planes differ. Products wrap at
// 256: with seed 1, pixel 200 is 400 - 256 = 144.
class Plane : public CViewRaster {
public:
    std::vector<uint8_t> px;
    explicit Plane(int seed) : px(16 * 16) {
        for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * (seed + 1));
        Create(("plane" + std::to_string(seed)).c_str(), px.data(), 16, 16, 1, 1, 0x8, nullptr, nullptr, 0, 255, 0,
               nullptr);
    }
};

// Plays the viewer for the dialog. A test sets free to 0 to make it busy and reads redraws to
// count how often the dialog asked for a repaint.
class Owner : public IDisplayToolOwner {
public:
    explicit Owner(CViewVirtual* v) : view(v) {}
    CViewVirtual* GetActiveView() override { return view; }
    CString GetActiveTitle() override { return view ? view->GetTitle() : ""; }
    int IsViewerFree() override { return free; }
    void RedrawNow() override { ++redraws; }
    void GetClientSize(int& w, int& h) override { w = h = 100; }
    CViewVirtual* view;
    int free = 1, redraws = 0;
};

class Parent : public CWnd {
public:
    Parent() {
        Create(nullptr, "parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 200), nullptr, 0);
        // Records the WPARAM of each closing message, so a test can check both that the dialog
        // reported its closing and how many times.
        OnMessage(kToolClosedMessage, [this](WPARAM w, LPARAM) {
            closed.push_back(static_cast<int>(w));
            return LRESULT(0);
        });
    }
    std::vector<int> closed;
};

// The stored anaglyph settings live under this key. It is deleted before and after each test,
// because a value left by the Apply test would replace the defaults that the other tests expect.
const std::string kKey = std::string(AppRegKey) + "\\Viewer\\Anagliph";

class AnaglyphDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void SetUp() override {
        plat::SettingsStore::User().DeleteKey(kKey);
        // The view is created after the key is gone, so it starts from the defaults.
        ASSERT_EQ(view.Create(new Plane(1), new Plane(2)), 1);
    }
    void TearDown() override { plat::SettingsStore::User().DeleteKey(kKey); }
    void Click(CAnagliphDlg& d, int id) { dynamic_cast<CButton*>(d.GetDlgItem(id))->Click(); }
    CSliderCtrl* Slider(CAnagliphDlg& d) { return dynamic_cast<CSliderCtrl*>(d.GetDlgItem(CAnagliphDlg::kOffsetSlider)); }
    CViewAnagliph view;
};

}  // namespace

TEST_F(AnaglyphDialog, GlassesAndOffsetGoLiveAndCancelRestores) {
    Owner owner(&view);
    Parent parent;
    CAnagliphDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(&parent));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(dlg.GetWindowText(), CString(view.GetTitle()));
    // The controls show the view's settings (defaults 2, 1, 12).
    EXPECT_EQ(dlg.IsDlgButtonChecked(CAnagliphDlg::kLeftRed), BST_CHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(CAnagliphDlg::kRightGreen), BST_CHECKED);
    EXPECT_EQ(Slider(dlg)->GetPos(), 12);
    // Opening the dialog may already have caused redraws, so later checks count from here.
    const int before = owner.redraws;

    // As the checks show, an eye's setting is 0 for blue, 1 for green and 2 for red.
    Click(dlg, CAnagliphDlg::kRightBlue);
    EXPECT_EQ(view.Settings().rightEye, 0);
    // The colours of one eye exclude each other: choosing blue has to clear green.
    EXPECT_EQ(dlg.IsDlgButtonChecked(CAnagliphDlg::kRightGreen), BST_UNCHECKED);
    Click(dlg, CAnagliphDlg::kLeftGreen);
    EXPECT_EQ(view.Settings().leftEye, 1);
    // Two clicks, one redraw each.
    EXPECT_EQ(owner.redraws, before + 2);

    // Edit and slider mirror each other, so typing has to move the slider and dragging has to
    // rewrite the text, with the view following either way.
    dlg.SetDlgItemText(CAnagliphDlg::kOffsetEdit, "40");
    EXPECT_EQ(Slider(dlg)->GetPos(), 40);
    EXPECT_EQ(view.Settings().offset, 40);
    // Taken after typing, so the drag's own redraw can be counted alone.
    const int typed = owner.redraws;
    plat::ui::DragSliderTo(Slider(dlg), 100);
    CString text;
    dlg.GetDlgItemText(CAnagliphDlg::kOffsetEdit, text);
    EXPECT_EQ(text, CString("100"));
    EXPECT_EQ(view.Settings().offset, 100);
    EXPECT_EQ(owner.redraws, typed + 1);  // the edit's change did not send a second time

    // Beyond the spin's range nothing above 255 reaches the view.
    dlg.SetDlgItemText(CAnagliphDlg::kOffsetEdit, "999");
    EXPECT_LE(view.Settings().offset, 255);

    // Cancel goes back to the settings found at opening, 2, 1 and 12, not to the last value before
    // the drag.
    dlg.OnCancel();
    EXPECT_EQ(view.Settings().leftEye, 2);
    EXPECT_EQ(view.Settings().rightEye, 1);
    EXPECT_EQ(view.Settings().offset, 12);
    ASSERT_EQ(parent.closed.size(), 1u);
    EXPECT_EQ(parent.closed[0], 15);
    uint32_t stored = 0;
    // The read has to fail: live changes reach the view but are not written to the store.
    EXPECT_NE(plat::SettingsStore::User().GetDword(kKey, "Offset", stored), plat::kOk);
}

TEST_F(AnaglyphDialog, ApplyKeepsAndStoresForTheNextView) {
    Owner owner(&view);
    Parent parent;
    CAnagliphDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(&parent));
    dlg.ShowWindow(SW_SHOW);
    Click(dlg, CAnagliphDlg::kLeftBlue);
    Click(dlg, CAnagliphDlg::kRightRed);
    dlg.SetDlgItemText(CAnagliphDlg::kOffsetEdit, "30");
    // OnOK hides the window as well, and hiding normally restores the opening settings. The checks
    // below make sure that applied settings are exempt from that.
    dlg.OnOK();
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(view.Settings().leftEye, 0);  // hiding kept them
    EXPECT_EQ(view.Settings().rightEye, 2);
    EXPECT_EQ(view.Settings().offset, 30);
    ASSERT_EQ(parent.closed.size(), 1u);
    // A new view with other planes picks up the stored values by itself; no dialog is opened for
    // it.
    CViewAnagliph next;
    ASSERT_EQ(next.Create(new Plane(3), new Plane(4)), 1);
    EXPECT_EQ(next.Settings().leftEye, 0);
    EXPECT_EQ(next.Settings().rightEye, 2);
    EXPECT_EQ(next.Settings().offset, 30);
}

TEST_F(AnaglyphDialog, HidingRestoresAndABusyViewerGetsNothing) {
    Owner owner(&view);
    Parent parent;
    CAnagliphDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(&parent));
    dlg.ShowWindow(SW_SHOW);
    dlg.SetDlgItemText(CAnagliphDlg::kOffsetEdit, "50");
    EXPECT_EQ(view.Settings().offset, 50);
    // Hiding without Apply acts like Cancel: the offset returns from 50 to 12.
    dlg.ShowWindow(SW_HIDE);
    EXPECT_EQ(view.Settings().offset, 12);
    dlg.ShowWindow(SW_SHOW);
    // From here the owner reports itself busy. The click still changes the dialog's own controls,
    // but the view keeps its green right eye.
    owner.free = 0;
    Click(dlg, CAnagliphDlg::kRightBlue);
    EXPECT_EQ(view.Settings().rightEye, 1);
    EXPECT_EQ(dlg.ControlSettings().rightEye, 0);
    dlg.ShowWindow(SW_HIDE);
    // Typing 50 gives the first redraw and the first hiding the second. The click and the second
    // hiding add none, since the viewer was busy.
    EXPECT_EQ(owner.redraws, 2);  // the change and the first hiding only
}

TEST_F(AnaglyphDialog, LayoutInBothLanguages) {
    for (const char* lang : {"1033", "1049"}) {
        // The language is set before the dialog is constructed, and each round builds a new one,
        // so no texts carry over from the round before.
        setenv("DARUR_LANG", lang, 1);
        Owner owner(&view);
        Parent parent;
        CAnagliphDlg dlg(&owner);
        ASSERT_TRUE(dlg.Create(&parent));
        dlg.ShowWindow(SW_SHOW);
        EXPECT_EQ(dialog_layout::CheckAndShoot(dlg, std::string("anaglyph_") + lang), "") << lang;
        dlg.ShowWindow(SW_HIDE);
    }
    // The environment belongs to the whole process, so later tests would otherwise run in the
    // second language.
    setenv("DARUR_LANG", "1033", 1);
}

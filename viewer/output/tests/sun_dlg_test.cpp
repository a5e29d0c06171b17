// The sun lighting window driven through its controls and its sky picture.
#include <gtest/gtest.h>

#include <vector>

#include "DialogLayout.h"
#include "SunDlg.h"
#include "plat/resources.h"
#include "plat/settings.h"
#include "plat/ui/app.h"
#include "plat/ui/messages.h"

namespace {

// The viewer is free throughout, so each change the dialog makes to the lighting can be read from
// the last block in sent.
struct Owner : SunOwner {
    std::vector<SunReliefBlock> sent;
    bool ViewerFree() override { return true; }
    void SendRelief(const SunReliefBlock& b) override { sent.push_back(b); }
    void TellWriteFailed() override {}
};

class Parent : public CWnd {
public:
    // Holds the wParam of each closing message, so a test can check both the value and that it
    // came once.
    std::vector<WPARAM> closed;
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
        if (m == CSunDlg::kClosedMessage) {
            closed.push_back(w);
            return 0;
        }
        return CWnd::WindowProc(m, w, l);
    }
};

class SunDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        // The settings store outlives a test, and the closing test writes a height of 30. Deleting
        // it makes each test start from the default.
        plat::SettingsStore::User().DeleteValue(SunTool::SettingsKey(), "HeightStep");
        ASSERT_TRUE(parent.Create("DarurTestParent", "p", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
        dlg = std::make_unique<CSunDlg>(owner, &parent);
        ASSERT_TRUE(dlg->Create(&parent));
        // Showing switches the light on, so sent already holds a block when a test body starts.
        dlg->Show(true);
        plat::ui::ProcessEvents();
    }
    void TearDown() override {
        // The dialog goes first, while the parent it was created on still exists.
        dlg->DestroyWindow();
        parent.DestroyWindow();
    }
    CWnd* Picture() { return dlg->GetDlgItem(CSunDlg::IDC_PICTURE); }
    SunSky Sky() {
        CRect r;
        Picture()->GetClientRect(&r);
        // CRect excludes its right and bottom edges while SunSkyFor takes inclusive corners, hence
        // the - 1. The origin is (0, 0) because mouse messages to the picture use its own client
        // coordinates.
        return SunSkyFor({0, 0, r.Width() - 1, r.Height() - 1});
    }
    std::string Text(int id) {
        CString t;
        dlg->GetDlgItemText(id, t);
        return t.GetString();
    }
    Owner owner;
    Parent parent;
    std::unique_ptr<CSunDlg> dlg;
};

}  // namespace

TEST_F(SunDlgTest, ShowingLightsAndTypingMovesSliderAndBlock) {
    ASSERT_FALSE(owner.sent.empty());
    EXPECT_EQ(owner.sent.back().enabled, 1);
    // Setting the text acts like typing: the change reaches the tool, which moves the slider and
    // sends a new block at once.
    dlg->SetDlgItemText(CSunDlg::IDC_ELEVATION, "45");
    EXPECT_EQ(owner.sent.back().elevation, 45);
    auto* slider = static_cast<CSliderCtrl*>(dlg->GetDlgItem(CSunDlg::IDC_ELEVATION_SLIDER));
    EXPECT_EQ(slider->GetPos(), 45);
    dlg->SetDlgItemText(CSunDlg::IDC_AZIMUTH, "abc");  // not a number: the angle stays
    EXPECT_EQ(dlg->Tool().Azimuth(), 0);
}

TEST_F(SunDlgTest, ClickAboveTheCentreGivesAzimuth90) {
    const SunSky s = Sky();
    // Elevation 40 as a distance in pixels at the picture's real scale. The cut to whole pixels is
    // why the elevation is checked to within 1.
    const int r = int(40 * s.sy);
    Picture()->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(s.cx, s.cy - r));
    Picture()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(s.cx, s.cy - r));
    EXPECT_EQ(dlg->Tool().Azimuth(), 90);
    EXPECT_NEAR(dlg->Tool().Elevation(), 40, 1);
    // The click also writes the angle back into the edit field.
    EXPECT_EQ(Text(CSunDlg::IDC_AZIMUTH), "90");
    EXPECT_EQ(owner.sent.back().azimuth, 90);
    // Dragging beyond the rim to the right: the horizon at azimuth 0.
    Picture()->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(s.cx + 200, s.cy));
    EXPECT_EQ(dlg->Tool().Azimuth(), 0);
    EXPECT_EQ(dlg->Tool().Elevation(), 90);
    Picture()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(s.cx + 200, s.cy));
}

TEST_F(SunDlgTest, CloseSwitchesOffStoresTheHeightAndTellsTheParent) {
    dlg->SetDlgItemText(CSunDlg::IDC_HEIGHT, "30");
    EXPECT_DOUBLE_EQ(owner.sent.back().heightUnit, 30);
    // Sends the command of the close button directly, so the path through the dialog's own handler
    // is the one tested.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // The last block switches the light off; otherwise the image would stay lit with no window
    // left to control it.
    EXPECT_EQ(owner.sent.back().enabled, 0);
    EXPECT_EQ(parent.closed, (std::vector<WPARAM>{12}));
    std::string stored;
    plat::SettingsStore::User().GetString(SunTool::SettingsKey(), "HeightStep", stored);
    // The height is stored as typed text, not as a formatted number.
    EXPECT_EQ(stored, "30");
}

TEST_F(SunDlgTest, LayoutFitsItsTexts) {
    const std::string lang = std::to_string(plat::UiLanguage());
    // The check returns a description of what does not fit, so an empty string means success. The
    // language in the name keeps results for different languages apart.
    EXPECT_EQ(dialog_layout::CheckAndShoot(*dlg, "sun_dlg_" + lang), "");
}

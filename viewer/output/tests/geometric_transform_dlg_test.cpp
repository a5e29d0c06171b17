// The affine transform dialog over a recording image window, driven through its controls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DialogLayout.h"
#include "GeometricTransformDlg.h"
#include "plat/resources.h"
#include "plat/ui/app.h"
#include "plat/ui/controls.h"
#include "plat/ui/messages.h"

namespace {

using D = CGeometricTransformDlg;

// Stands in for the image window and remembers the last transform. The sets counter lets a test
// prove that an action applied nothing, which the values alone could not show.
struct Window : AffineTarget {
    bool free = true;
    int on = 0, flipV = 0, flipH = 0;
    double sx = 1, sy = 1, angle = 0;
    int sets = 0;
    bool ViewerFree() override { return free; }
    std::string ActiveTitle() override { return "scene.rdp"; }
    bool GetAffineData(int& v, int& h, double& x, double& y, double& a) override {
        // While the transform is off the arguments stay untouched and false is returned, so the
        // dialog has to fall back on its own defaults.
        if (!on) return false;
        v = flipV, h = flipH, x = sx, y = sy, a = angle;
        return true;
    }
    void SetAffineData(int o, int v, int h, double x, double y, double a) override {
        ++sets;
        on = o, flipV = v, flipH = h, sx = x, sy = y, angle = a;
    }
    int ImageWidth() override { return 400; }
    int ImageHeight() override { return 300; }
    // The size follows the scales and ignores the angle, which keeps the expected texts simple.
    int AffineImageWidth() override { return on ? int(400 * sx) : 400; }
    int AffineImageHeight() override { return on ? int(300 * sy) : 300; }
};

// Records the wParam of each closed message, so a test can check both that it arrived and which
// value it carried.
class Parent : public CWnd {
public:
    std::vector<WPARAM> closed;
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
        if (m == D::kClosedMessage) {
            closed.push_back(w);
            return 0;
        }
        return CWnd::WindowProc(m, w, l);
    }
};

class AffineDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application object has to exist before a window is created.
        ASSERT_TRUE(plat::ui::EnsureApplication());
        ASSERT_TRUE(parent.Create("DarurTestParent", "p", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
        dlg = std::make_unique<D>(window, &parent);
        ASSERT_TRUE(dlg->Create(&parent));
    }
    void TearDown() override {
        // The dialog goes before the parent that owns it.
        dlg->DestroyWindow();
        parent.DestroyWindow();
    }
    // Sends the notification a real click would produce, synchronously, so its effects are visible
    // on the next line.
    void Click(int id) { dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    void Type(int id, const char* text) {
        // The text is set first because the handler reads it from the control.
        dlg->SetDlgItemText(id, text);
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), 0);
    }
    void Leave(int id) { dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), 0); }
    std::string Text(int id) {
        CString t;
        dlg->GetDlgItemText(id, t);
        return t.GetString();
    }
    bool Checked(int id) { return dlg->IsDlgButtonChecked(id) == BST_CHECKED; }

    Window window;
    Parent parent;
    // Declared last and so destroyed first, while the window and the parent it refers to still
    // exist.
    std::unique_ptr<D> dlg;
};

}  // namespace

// The window stores counterclockwise angles: 270 is shown as 360 - 270 = 90 clockwise, and
// applying must turn it back into 270 without drift.
TEST_F(AffineDlgTest, WindowAt270ShowsNinetyClockwiseAndApplyKeepsIt) {
    window.on = 1;
    window.angle = 270;
    dlg->Show(true);
    EXPECT_EQ(Text(D::IDC_ANGLE), "90");
    EXPECT_TRUE(Checked(D::IDC_CLOCKWISE));
    EXPECT_TRUE(Checked(D::IDC_ANGLE_90));
    EXPECT_EQ(Text(D::IDC_SIZE_BEFORE), "400 x 300");
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_DOUBLE_EQ(window.angle, 270);
    EXPECT_EQ(window.on, 1);
}

TEST_F(AffineDlgTest, FortyFiveClockwiseSends315AndEditingAloneAppliesNothing) {
    dlg->Show(true);
    Click(D::IDC_ANGLE_USER);
    // Counted after the radio click, so that whatever the click applied is not blamed on the
    // typing.
    const int before = window.sets;
    Type(D::IDC_ANGLE, "45");
    EXPECT_EQ(window.sets, before);
    Click(D::IDC_CLOCKWISE);
    // 45 clockwise is sent as 360 - 45 = 315.
    EXPECT_DOUBLE_EQ(window.angle, 315);
    EXPECT_DOUBLE_EQ(dlg->GetAngle(), 315);
    Click(D::IDC_MIRROR_BOTH);
    EXPECT_EQ(window.flipV, 1);
    EXPECT_EQ(window.flipH, 1);
}

TEST_F(AffineDlgTest, ScaleRatioAndProportionalScales) {
    dlg->Show(true);
    ASSERT_TRUE(Checked(D::IDC_PROPORTIONAL));  // 1 and 1
    Type(D::IDC_SCALE_X, "3");
    EXPECT_EQ(Text(D::IDC_SCALE_Y), "3");
    // Ticking the box copies X into Y.
    dlg->CheckDlgButton(D::IDC_PROPORTIONAL, BST_UNCHECKED);
    dlg->SetDlgItemText(D::IDC_SCALE_Y, "7");
    dlg->CheckDlgButton(D::IDC_PROPORTIONAL, BST_CHECKED);
    Click(D::IDC_PROPORTIONAL);
    EXPECT_EQ(Text(D::IDC_SCALE_Y), "3");
    dlg->CheckDlgButton(D::IDC_PROPORTIONAL, BST_UNCHECKED);
    Type(D::IDC_SCALE_X, "50");
    EXPECT_EQ(Text(D::IDC_SCALE_Y), "3");  // no longer copied
    dlg->SetDlgItemText(D::IDC_SCALE_Y, "1");
    // Leaving the field with X at 50 and Y at 1 raises Y to 2.5, which brings the ratio to 20 to
    // 1. Typing by itself does not do this.
    Leave(D::IDC_SCALE_X);
    EXPECT_EQ(Text(D::IDC_SCALE_Y), "2.5");
    // A scale that is no positive number is applied as 1.
    dlg->SetDlgItemText(D::IDC_SCALE_X, "-4");
    Click(D::IDC_MIRROR_NONE);
    EXPECT_DOUBLE_EQ(window.sx, 1);
    EXPECT_DOUBLE_EQ(window.sy, 2.5);
    // 400 * 1 by 300 * 2.5, computed from the applied scales and not from the -4 still typed in
    // the field.
    EXPECT_EQ(Text(D::IDC_SIZE_AFTER), "400 x 750");
}

TEST_F(AffineDlgTest, InitialStateSwitchesTheTransformOffAndBusyViewerGetsNothing) {
    window.on = 1;
    window.angle = 180;
    window.sx = 2;
    dlg->Show(true);
    EXPECT_TRUE(Checked(D::IDC_ANGLE_180));
    // 180 is the same turn in both directions, and the dialog shows it as clockwise.
    EXPECT_TRUE(Checked(D::IDC_CLOCKWISE));
    Click(D::IDC_INITIAL_STATE);
    EXPECT_EQ(window.on, 0);
    // With the transform off the fake reports 400 x 300 for both sizes.
    EXPECT_EQ(Text(D::IDC_SIZE_AFTER), Text(D::IDC_SIZE_BEFORE));
    window.free = false;
    // The count is taken after the viewer turns busy, so the next click is the one action
    // measured.
    const int sets = window.sets;
    Click(D::IDC_ANGLE_90);
    EXPECT_EQ(window.sets, sets);
    // The frame's angle is written without applying.
    window.free = true;
    dlg->SetAngle(33);
    EXPECT_EQ(window.sets, sets);
    EXPECT_TRUE(Checked(D::IDC_ANGLE_USER));
    EXPECT_DOUBLE_EQ(dlg->GetAngle(), 33);
}

TEST_F(AffineDlgTest, CloseHidesAndTellsTheParent) {
    dlg->Show(true);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(dlg->IsShown());
    // Exactly one message, with 14 as its value, must reach the parent.
    EXPECT_EQ(parent.closed, (std::vector<WPARAM>{14}));
    const int sets = window.sets;
    Click(D::IDC_ANGLE_90);  // hidden: nothing applies
    EXPECT_EQ(window.sets, sets);
}

TEST_F(AffineDlgTest, LayoutFitsItsTexts) {
    dlg->Show(true);
    const std::string lang = std::to_string(plat::UiLanguage());
    // An empty string means that no layout problem was found. The language number in the name
    // keeps the results of different languages apart.
    EXPECT_EQ(dialog_layout::CheckAndShoot(*dlg, "affine_dlg_" + lang), "");
}

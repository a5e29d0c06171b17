// The relief tool window on the frame's view: the dial's directions, the pages and their
// tabs, the scale slider, the light (sent from the sliders and while the dial is dragged,
// never from a plain mouse move), the numbers typed, the background colour and its custom
// slots, Close, and the layout of the pages.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QColorDialog>
#include <QSlider>
#include <QTimer>
#include <array>
#include <cmath>

#include "DialogLayout.h"
#include "plat/ui/app.h"
#include "plat/ui/colordialog.h"
#include "plat/ui/msgbox.h"
#include "reliefgl/frame.h"
#include "reliefgl/light_dial.h"
#include "reliefgl/tool_window.h"
#include "reliefgl/view.h"

using namespace reliefgl;

namespace {

TEST(LightDial, DirectionsAtTheCentreTheCornerAndBelowTheRightHandLine) {
    const DialGeometry g = MakeDialGeometry(10, 10, 154, 154);
    // Outer box: odd size, 181 degrees across.
    EXPECT_EQ((g.x1 - g.x0) % 2, 1);
    EXPECT_EQ(g.x0, 20);
    const int cx = g.left + g.cx, cy = g.top + g.cy;
    const struct {
        int px, py, azimuth, zenith;
    } cases[] = {
        {cx, cy, 0, 0},                 // straight above
        {g.left, g.top, 135, 90},       // a corner, outside the outer circle
        {g.right, g.bottom, 315, 90},
        {cx + 70, cy + 1, 360, 0},      // just below the line to the right
        {cx + 60, cy, 0, int(60 / g.sx)},
        {cx, cy - 40, 90, int(40 / g.sy)},
    };
    for (const auto& c : cases) {
        const Direction d = DialDirection(g, c.px, c.py);
        EXPECT_EQ(d.azimuth, c.azimuth) << c.px << "," << c.py;
        if (c.zenith) {
            EXPECT_EQ(d.zenith, c.zenith) << c.px << "," << c.py;
        }
    }
    int x = 0, y = 0;
    DialMarker(g, 90, 90, x, y);
    EXPECT_EQ(x, g.cx);
    EXPECT_EQ(y, g.cy - int(90 * g.sy));
}

class ToolWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        plat::ui::SetMessageBoxHook([](const plat::ui::MessageBoxRequest&) { return IDOK; });
    }
    static void TearDownTestSuite() { plat::ui::SetMessageBoxHook({}); }
    void SetUp() override {
        frame = static_cast<lib3d::Frame*>(lib3d::Open3DViewer());
        ASSERT_NE(frame, nullptr);
        tools = dynamic_cast<CToolWinDlg*>(frame->tool_window());
        ASSERT_NE(tools, nullptr);
        frame->OnButtonTools();
        view = frame->view();
    }
    void TearDown() override { tools->ShowWindow(SW_HIDE); }
    static QSlider* SliderOf(CWnd& page, int id) {
        return page.GetWidget()->findChild<QSlider*>(QString::number(id));
    }
    static void Mouse(CWnd& page, UINT message, int x, int y, UINT flags = 0) {
        page.SendMessage(message, flags, MAKELPARAM(x, y));
    }
    void Light(float direction[3], float intensities[3]) { view->get_light(direction, intensities); }
    lib3d::Frame* frame = nullptr;
    CToolWinDlg* tools = nullptr;
    lib3d::View* view = nullptr;
};

TEST_F(ToolWindow, TabsShowTheirPages) {
    EXPECT_TRUE(tools->IsWindowVisible());
    auto* tabs = static_cast<CTabCtrl*>(tools->GetDlgItem(CToolWinDlg::kTabs));
    ASSERT_EQ(tabs->GetItemCount(), 3);
    EXPECT_EQ(tabs->GetItemText(1), "Lighting");
    EXPECT_TRUE(tools->Scale().IsWindowVisible());
    EXPECT_FALSE(tools->Lighting().IsWindowVisible());
    tabs->SetCurSel(2);
    NMHDR hdr{tabs->GetSafeHwnd(), static_cast<UINT_PTR>(CToolWinDlg::kTabs), NM_CLICK};
    tools->SendMessage(WM_NOTIFY, CToolWinDlg::kTabs, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_TRUE(tools->Background().IsWindowVisible());
    EXPECT_FALSE(tools->Scale().IsWindowVisible());
    tools->ShowPage(0);
}

TEST_F(ToolWindow, ScaleSliderStartsAt99AndSetsTheFactor) {
    QSlider* s = SliderOf(tools->Scale(), CToolWinDlgOffset::kSlider);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->value(), 99);
    EXPECT_FLOAT_EQ(view->get_scaleZ(), 1.0f);
    s->setValue(50);
    EXPECT_FLOAT_EQ(view->get_scaleZ(), 0.5f);
    s->setValue(1);
    EXPECT_FLOAT_EQ(view->get_scaleZ(), 0.01f);
}

TEST_F(ToolWindow, LightFollowsTheDialOnlyWhileTheButtonIsHeld) {
    tools->ShowPage(1);
    CToolWinDlgSun& sun = tools->Lighting();
    const DialGeometry& g = sun.Geometry();
    const int cx = g.left + g.cx, cy = g.top + g.cy;
    float dir[3], in[3];
    Light(dir, in);
    const float before[3] = {dir[0], dir[1], dir[2]};
    // A plain move over the page sends nothing.
    Mouse(sun, WM_MOUSEMOVE, cx + 30, cy - 30);
    Light(dir, in);
    EXPECT_FLOAT_EQ(dir[0], before[0]);
    EXPECT_FLOAT_EQ(dir[2], before[2]);
    // Press at the right of the centre, drag up: azimuth 90, and the view follows.
    Mouse(sun, WM_LBUTTONDOWN, cx + 40, cy, MK_LBUTTON);
    EXPECT_EQ(sun.Azimuth(), 0);
    Mouse(sun, WM_MOUSEMOVE, cx, cy - int(60 * g.sy) - 1, MK_LBUTTON);
    EXPECT_EQ(sun.Azimuth(), 90);
    EXPECT_EQ(sun.Zenith(), 60);
    Light(dir, in);
    EXPECT_NEAR(dir[1], std::sin(60 * M_PI / 180), 1e-5);
    EXPECT_NEAR(dir[2], 0.5, 1e-5);
    Mouse(sun, WM_LBUTTONUP, cx, cy, 0);
    EXPECT_EQ(sun.Zenith(), 0);
    Light(dir, in);
    EXPECT_NEAR(dir[2], 1.0, 1e-5);
    // After release, moves send nothing again.
    Mouse(sun, WM_MOUSEMOVE, cx + 50, cy);
    Light(dir, in);
    EXPECT_NEAR(dir[2], 1.0, 1e-5);
    // An intensity slider sends the light at once.
    SliderOf(sun, CToolWinDlgSun::kAmbient)->setValue(80);
    Light(dir, in);
    EXPECT_FLOAT_EQ(in[0], 0.8f);
}

TEST_F(ToolWindow, TypedAzimuthIsClampedAndWaitsForTheNextMessage) {
    tools->ShowPage(1);
    CToolWinDlgSun& sun = tools->Lighting();
    float dir[3], in[3];
    Light(dir, in);
    const float z = dir[2];
    sun.GetDlgItem(CToolWinDlgSun::kZenithEdit)->SetWindowText("30");
    sun.GetDlgItem(CToolWinDlgSun::kAzimuthEdit)->SetWindowText("400");
    EXPECT_EQ(sun.GetDlgItem(CToolWinDlgSun::kAzimuthEdit)->GetWindowText(), "360");
    EXPECT_EQ(SliderOf(sun, CToolWinDlgSun::kAzimuthSlider)->value(), 360);
    int mx = 0, my = 0;
    DialMarker(sun.Geometry(), 360, 30, mx, my);
    EXPECT_EQ(sun.Marker(), CPoint(mx, my));
    Light(dir, in);
    EXPECT_FLOAT_EQ(dir[2], z);  // the view is not called
    SliderOf(sun, CToolWinDlgSun::kDiffuse)->setValue(71);
    Light(dir, in);
    EXPECT_NEAR(dir[2], std::cos(30 * M_PI / 180), 1e-5);
}

// A typed direction is sent by the Lighting page's Apply, which is offered exactly while the
// typed numbers have not reached the view.
TEST_F(ToolWindow, ApplySendsTheTypedDirection) {
    tools->ShowPage(1);
    CToolWinDlgSun& sun = tools->Lighting();
    CWnd* apply = sun.GetDlgItem(CToolWinDlgSun::kApply);
    SliderOf(sun, CToolWinDlgSun::kDiffuse)->setValue(70);  // page and view agree
    EXPECT_FALSE(apply->IsWindowEnabled());
    sun.GetDlgItem(CToolWinDlgSun::kAzimuthEdit)->SetWindowText("90");
    sun.GetDlgItem(CToolWinDlgSun::kZenithEdit)->SetWindowText("60");
    EXPECT_TRUE(apply->IsWindowEnabled());
    sun.SendMessage(WM_COMMAND, MAKEWPARAM(CToolWinDlgSun::kApply, BN_CLICKED), 0);
    float dir[3], in[3];
    Light(dir, in);
    // Azimuth 90 (up on the dial), 60 degrees from the vertical.
    EXPECT_NEAR(dir[1], std::sin(60 * M_PI / 180), 1e-5);
    EXPECT_NEAR(dir[2], std::cos(60 * M_PI / 180), 1e-5);
    EXPECT_NEAR(dir[0], 0, 1e-5);
    EXPECT_FALSE(apply->IsWindowEnabled());
    // A slider message sends the typed numbers as well, and Apply has nothing left to send.
    sun.GetDlgItem(CToolWinDlgSun::kZenithEdit)->SetWindowText("0");
    EXPECT_TRUE(apply->IsWindowEnabled());
    SliderOf(sun, CToolWinDlgSun::kDiffuse)->setValue(71);
    Light(dir, in);
    EXPECT_NEAR(dir[2], 1.0, 1e-5);
    EXPECT_FALSE(apply->IsWindowEnabled());
}

TEST_F(ToolWindow, BackgroundColourAndCustomSlots) {
    CToolWinDlgBcGr& bg = tools->Background();
    EXPECT_EQ(bg.Colour(), 0x7F7F7Fu);
    const int start = CToolWinDlgBcGr::CustomSlot();
    CColorDialog::SetTestHook([](COLORREF& c, DWORD flags) -> INT_PTR {
        EXPECT_TRUE(flags & CC_FULLOPEN);
        c = 0;  // black
        return IDOK;
    });
    const auto press = [&] {
        bg.SendMessage(WM_COMMAND, MAKEWPARAM(CToolWinDlgBcGr::kChoose, BN_CLICKED), 0);
    };
    press();  // the current colour goes into the slot, then the choice is taken
    EXPECT_EQ(bg.CustomColours()[static_cast<size_t>(start)], 0x7F7F7Fu);
    EXPECT_EQ(bg.Colour(), 0u);
    for (int i = 1; i < 17; ++i) press();
    CColorDialog::SetTestHook({});
    EXPECT_EQ(CToolWinDlgBcGr::CustomSlot(), (start + 17) % 16);  // after 15 comes 0
    EXPECT_EQ(bg.CustomColours()[static_cast<size_t>(start)], 0u);  // written again
    EXPECT_EQ(view->get_bgColor(), 0x7F7F7Fu);  // not before Apply
    bg.SendMessage(WM_COMMAND, MAKEWPARAM(CToolWinDlgBcGr::kApply, BN_CLICKED), 0);
    EXPECT_EQ(view->get_bgColor(), 0u);  // black is a background like any other
    view->set_bgColor(0x7F7F7F);
}

// The real colour dialog shows the page's custom slots (the current colour stored at the
// rotating slot just before) and its custom colours come back on OK.
TEST_F(ToolWindow, TheColourDialogShowsTheCustomSlots) {
    CToolWinDlgBcGr& bg = tools->Background();
    const int slot = CToolWinDlgBcGr::CustomSlot();
    std::array<QColor, 16> shown;
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &shown] {
        auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        for (int i = 0; i < 16; ++i) shown[size_t(i)] = QColorDialog::customColor(i);
        d->setCurrentColor(QColor(0x10, 0x20, 0x30));
        d->accept();
    });
    timer->start(20);
    const COLORREF before = bg.Colour();
    bg.SendMessage(WM_COMMAND, MAKEWPARAM(CToolWinDlgBcGr::kChoose, BN_CLICKED), 0);
    EXPECT_EQ(bg.Colour(), RGB(0x10, 0x20, 0x30));
    for (int i = 0; i < 16; ++i) {
        const COLORREF c = bg.CustomColours()[size_t(i)];
        EXPECT_EQ(shown[size_t(i)], QColor(GetRValue(c), GetGValue(c), GetBValue(c))) << i;
    }
    const COLORREF stored = bg.CustomColours()[size_t(slot)];
    EXPECT_EQ(shown[size_t(slot)], QColor(GetRValue(before), GetGValue(before), GetBValue(before)));
    EXPECT_EQ(stored, before);
}

TEST_F(ToolWindow, ClosingAPageHidesTheWindow) {
    tools->Scale().SendMessage(WM_COMMAND, MAKEWPARAM(CToolWinDlgOffset::kClose, BN_CLICKED), 0);
    EXPECT_FALSE(tools->IsWindowVisible());
    frame->OnButtonTools();
    EXPECT_TRUE(tools->IsWindowVisible());
}

// The same window in each interface language.
class ToolWindowInLanguage : public ToolWindow, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        setenv("DARUR_LANG", GetParam(), 1);
        ToolWindow::SetUp();
    }
    void TearDown() override {
        ToolWindow::TearDown();
        setenv("DARUR_LANG", "1033", 1);
    }
};

TEST_P(ToolWindowInLanguage, Layout) {
    // The viewer's own window was made in the language of its first opening: a new one.
    CToolWinDlg own(frame, view);
    ASSERT_TRUE(own.Create(frame));
    own.ShowWindow(SW_SHOW);
    const char* names[] = {"relief_tools_scale", "relief_tools_light", "relief_tools_background"};
    for (int i = 0; i < 3; ++i) {
        own.ShowPage(i);
        plat::ui::ProcessEvents();
        const std::string name = std::string(names[i]) + "_" + GetParam();
        EXPECT_EQ(dialog_layout::CheckAndShoot(own, name), "") << name;
    }
    // A direction typed and waiting for Apply.
    own.ShowPage(1);
    own.Lighting().GetDlgItem(CToolWinDlgSun::kAzimuthEdit)->SetWindowText("135");
    own.Lighting().GetDlgItem(CToolWinDlgSun::kZenithEdit)->SetWindowText("45");
    plat::ui::ProcessEvents();
    EXPECT_TRUE(own.Lighting().GetDlgItem(CToolWinDlgSun::kApply)->IsWindowEnabled());
    dialog_layout::Shot(own, std::string("relief_tools_light_typed_") + GetParam());
    own.DestroyWindow();
}
INSTANTIATE_TEST_SUITE_P(BothLanguages, ToolWindowInLanguage, ::testing::Values("1033", "1049"));

}  // namespace

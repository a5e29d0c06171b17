// The levels tool driven through its controls and by mouse on its marker strips: the view's
// tables follow the levels and curve switches, the plots show the histograms and the curve.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "DialogLayout.h"
#include "GlobalSettings.h"
#include "LevelDlg.h"
#include "RawRaster.h"
#include "TempDir.h"
#include "ToolFakes.h"
#include "ViewRaster.h"
#include "plat/ui/app.h"
#include "plat/ui/controls.h"
#include "plat/ui/dc.h"

namespace {

// Checks CLevelDlg from three sides: the lookup tables and settings it writes to the view, the
// level values it holds itself, and a picture of its client area. The view is a fake with preset
// histograms, or a real raster view where drawn pixels matter. View, owner, parent and dialog are
// declared in that order, so the dialog is destroyed before the objects it works through. A change
// by edit text or mouse reaches the view at once, without an apply step. Cancelling or hiding puts
// the old tables back and OnOK keeps them, so a changed table has to be checked before the dialog
// is cancelled or hidden.
class LevelTool : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    // The background index is global state, not part of a dialog. One test sets it to 0, and
    // without this reset the value would carry over into the histograms of whichever test runs
    // next.
    void TearDown() override { HistBackgroundIndex(-1); }
    CComboBox* Combo(CLevelDlg& d) { return dynamic_cast<CComboBox*>(d.GetDlgItem(CLevelDlg::kChannelCombo)); }
    void Click(CLevelDlg& d, CPoint p) {
        plat::ui::SendMouseInput(&d, WM_LBUTTONDOWN, p, MK_LBUTTON);
        plat::ui::SendMouseInput(&d, WM_LBUTTONUP, p, 0);
    }
    // GetWindowRect answers in screen coordinates, so the rectangle is converted to the dialog's
    // client area before use. The click lands 5 pixels in from the left edge at mid-height and is
    // sent to the dialog, not to the control itself.
    void ClickControl(CLevelDlg& d, int id) {
        RECT r;
        d.GetDlgItem(id)->GetWindowRect(&r);
        d.ScreenToClient(&r);
        Click(d, CPoint(r.left + 5, (r.top + r.bottom) / 2));
    }
    // A grey of about the level (the window's picture comes back a few steps darker).
    static bool Grey(COLORREF c, int level) {
        // Equal channels are required exactly; only the brightness may be off, by up to 3 steps.
        // For level 127 this accepts greys 124 to 130, but not a slightly tinted 127.
        const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
        return r == g && g == b && std::abs(r - level) <= 3;
    }
    // The dialog as it shows, as a picture.
    struct Shot {
        // The bitmap is declared before the context so that it outlives it: members are destroyed
        // in reverse order, and the context still has the bitmap selected when it goes.
        CBitmap bmp;
        CDC dc;
        explicit Shot(CLevelDlg& d) {
            RECT r;
            d.GetClientRect(&r);
            dc.CreateCompatibleDC(nullptr);
            bmp.CreateCompatibleBitmap(&dc, r.right, r.bottom);
            // The bitmap must be selected before PrintClient, since that is what gives the context
            // a surface as large as the client area.
            dc.SelectObject(&bmp);
            d.PrintClient(&dc);
        }
        // The mask drops the top byte, so the result compares directly with plain RGB values.
        COLORREF At(int x, int y) const { return dc.GetPixel(x, y) & 0xFFFFFF; }
    };
};

}  // namespace

TEST_F(LevelTool, TypedLevelsStretchTheSingleBandAndCancelRestores) {
    FakeView view(1, kInfoLevels | kInfoImageHistogram);
    FakeOwner owner(&view);
    RecordingParent parent;
    CLevelDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(&parent));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(dlg.GetWindowText(), CString("Histogram ( scene.tif )"));
    ASSERT_EQ(Combo(dlg)->GetCount(), 1);
    CString name;
    Combo(dlg)->GetLBText(0, name);
    EXPECT_EQ(name, CString("Black"));
    // With a single band there is no other channel to choose, so the combo box is shown disabled.
    EXPECT_FALSE(Combo(dlg)->IsWindowEnabled());
    dlg.SetDlgItemText(CLevelDlg::kInputLowEdit, "50");
    dlg.SetDlgItemText(CLevelDlg::kInputHighEdit, "200");
    // Input 50..200 is stretched to 0..255: values up to 50 become 0, values from 200 become 255,
    // and 125 gives (125 - 50) * 255 / 150 = 127.5, cut to 127.
    EXPECT_EQ(view.set[0].table[49], 0);
    EXPECT_EQ(view.set[0].table[200], 255);
    EXPECT_EQ(view.set[0].table[125], 127);
    dlg.SetDlgItemText(CLevelDlg::kOutputLowEdit, "300");  // limited to 255
    EXPECT_EQ(dlg.GetLevel(CLevelDlg::kOutLow), 255);
    // Output low is already 255 here, so setting output high to 0 turns the ramp over. Input 10
    // lies below 50 and takes output low, 255; input 220 lies above 200 and takes output high, 0.
    dlg.SetDlgItemText(CLevelDlg::kOutputHighEdit, "0");
    EXPECT_EQ(view.set[0].table[10], 255);  // inverted
    EXPECT_EQ(view.set[0].table[220], 0);
    dlg.OnCancel();
    // Cancel brings back the table from before the dialog, in which each checked value maps to
    // itself, and also tells the parent which tool closed.
    EXPECT_EQ(view.set[0].table[10], 10);
    EXPECT_EQ(view.set[0].settings[kBrInputLow], 0);
    ASSERT_EQ(parent.closed.size(), 1u);
    EXPECT_EQ(parent.closed[0], kToolLevels);
}

TEST_F(LevelTool, MarkersFollowPressesAndDrags) {
    FakeView view(1, kInfoLevels);
    FakeOwner owner(&view);
    RecordingParent parent;
    CLevelDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(&parent));
    dlg.ShowWindow(SW_SHOW);
    const RECT in = dlg.InputStrip();
    const int y = in.top + 3;
    // A press near 100 takes the nearer marker, input low, and a drag moves it on.
    plat::ui::SendMouseInput(&dlg, WM_LBUTTONDOWN, CPoint(dlg.MarkerX(100), y), MK_LBUTTON);
    const int first = dlg.GetLevel(CLevelDlg::kInLow);
    EXPECT_NEAR(first, 100, 2);
    // The pointer also moves 20 pixels down. Once a marker is held, only the horizontal position
    // sets its level.
    plat::ui::SendMouseInput(&dlg, WM_MOUSEMOVE, CPoint(dlg.MarkerX(30), y + 20), MK_LBUTTON);
    EXPECT_NEAR(dlg.GetLevel(CLevelDlg::kInLow), 30, 2);
    plat::ui::SendMouseInput(&dlg, WM_LBUTTONUP, CPoint(dlg.MarkerX(30), y + 20), 0);
    EXPECT_EQ(view.set[0].settings[kBrInputLow], dlg.GetLevel(CLevelDlg::kInLow));
    const int low = dlg.GetLevel(CLevelDlg::kInLow);
    plat::ui::SendMouseInput(&dlg, WM_MOUSEMOVE, CPoint(dlg.MarkerX(90), y), 0);
    EXPECT_EQ(dlg.GetLevel(CLevelDlg::kInLow), low);  // no drag after the release
    // Both input markers on one value: a press left of them takes the low one, on them the high.
    dlg.SetDlgItemText(CLevelDlg::kInputLowEdit, "120");
    dlg.SetDlgItemText(CLevelDlg::kInputHighEdit, "120");
    // Distance cannot decide between markers that share a value, so the side of the press does. At
    // 60, left of 120, the low marker moves; at 200 the high one does, which keeps low from
    // passing high.
    Click(dlg, CPoint(dlg.MarkerX(60), y));
    EXPECT_NEAR(dlg.GetLevel(CLevelDlg::kInLow), 60, 2);
    EXPECT_EQ(dlg.GetLevel(CLevelDlg::kInHigh), 120);
    dlg.SetDlgItemText(CLevelDlg::kInputLowEdit, "120");
    Click(dlg, CPoint(dlg.MarkerX(200), y));
    EXPECT_EQ(dlg.GetLevel(CLevelDlg::kInLow), 120);
    EXPECT_NEAR(dlg.GetLevel(CLevelDlg::kInHigh), 200, 2);
    // Output markers may cross.
    const RECT out = dlg.OutputStrip();
    Click(dlg, CPoint(dlg.MarkerX(250), out.top + 2));
    EXPECT_NEAR(dlg.GetLevel(CLevelDlg::kOutHigh), 250, 2);
    // Output low starts at 0 and is nearest to 10. The drag then ends 50 pixels beyond the strip,
    // so the level is limited to 255, which also puts it past output high at about 250.
    plat::ui::SendMouseInput(&dlg, WM_LBUTTONDOWN, CPoint(dlg.MarkerX(10), out.top + 2), MK_LBUTTON);
    plat::ui::SendMouseInput(&dlg, WM_MOUSEMOVE, CPoint(out.right + 50, out.top + 2), MK_LBUTTON);
    plat::ui::SendMouseInput(&dlg, WM_LBUTTONUP, CPoint(out.right + 50, out.top + 2), 0);
    EXPECT_EQ(dlg.GetLevel(CLevelDlg::kOutLow), 255);
    // Busy viewer: presses do nothing.
    owner.free = 0;
    // If the press were accepted, input low would be the nearer marker and would jump from 120 to
    // about 5.
    Click(dlg, CPoint(dlg.MarkerX(5), y));
    EXPECT_EQ(dlg.GetLevel(CLevelDlg::kInLow), 120);
    owner.free = 1;
    dlg.OnOK();
    EXPECT_EQ(view.set[0].settings[kBrOutputLow], 255);  // Apply keeps
}

TEST_F(LevelTool, CurveSwitchesAreExclusiveAndShowInTheOutputBar) {
    FakeView view(1, kInfoLevels | kInfoImageHistogram);
    FakeOwner owner(&view);
    RecordingParent parent;
    CLevelDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(&parent));
    dlg.ShowWindow(SW_SHOW);
    const RECT bar = dlg.OutputBar();
    const RECT area = dlg.HistogramArea();
    // Levels per pixel inside the frame, which takes one pixel on each side. Dividing a level by
    // it gives a pixel offset: with 512 pixels inside, the scale is 0.5 and level 200 sits 400
    // pixels from the left.
    const double scale = 256.0 / (area.right - area.left - 2);
    auto column = [&](int value) { return bar.left + static_cast<int>(value / scale); };
    const int yb = (bar.top + bar.bottom) / 2;
    {
        Shot s(dlg);
        EXPECT_TRUE(Grey(s.At(column(200), yb), 200));
    }
    ClickControl(dlg, CLevelDlg::kLogarithmic);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CLevelDlg::kLogarithmic));
    // On a logarithmic scale 16 is halfway to 256 (4 of 8 powers of two), so it maps to half of
    // 255, cut to 127. The linear table would give 16.
    EXPECT_EQ(view.set[0].table[16], 127);
    {
        Shot s(dlg);
        EXPECT_TRUE(Grey(s.At(column(16), yb), 127));
    }
    ClickControl(dlg, CLevelDlg::kEqualization);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CLevelDlg::kEqualization));
    EXPECT_FALSE(dlg.IsDlgButtonChecked(CLevelDlg::kLogarithmic));
    EXPECT_EQ(view.set[0].settings[kBrEqualize], 1);
    EXPECT_EQ(view.set[0].settings[kBrLogarithmic], 0);
    dlg.ShowWindow(SW_HIDE);  // hiding restores
    EXPECT_EQ(view.set[0].settings[kBrEqualize], 0);
    EXPECT_EQ(view.set[0].table[16], 16);
}

TEST_F(LevelTool, EqualizationFlattensTheShownPictureOfASpeckleImage) {
    // A float image drawn straight from its file: exponential speckle, automatic stretch.
    TempDir dir;
    const int w = 96, h = 64;
    const std::vector<float> px = SpeckleIntensities(size_t{w} * h, 50, 777);
    const std::string path = dir.File("speckle.raw");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the view opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(px.data()), static_cast<std::streamsize>(px.size() * sizeof(float)));
    CreateViewStruct o = RawRasterOptions(w, h, 7, 4, 0x8 | 0x100, 0);
    CViewRaster view;
    ASSERT_EQ(view.Create(path.c_str(), &o), 1);
    ASSERT_EQ(view.PrepareImage(nullptr, nullptr), 1);
    view.ActiveView(1);
    FakeOwner owner(&view);
    RecordingParent parent;
    CLevelDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(&parent));
    dlg.ShowWindow(SW_SHOW);
    ASSERT_TRUE(dlg.GetDlgItem(CLevelDlg::kEqualization)->IsWindowEnabled());
    ClickControl(dlg, CLevelDlg::kEqualization);
    ASSERT_TRUE(dlg.IsDlgButtonChecked(CLevelDlg::kEqualization));
    // Three bytes per pixel with rows of w * 3 = 288 bytes. That is already a multiple of 4, so
    // the rows need no padding and the loop below can step through the buffer without gaps.
    std::vector<uint8_t> dib(static_cast<size_t>(w) * h * 3);
    view.DrawRect(nullptr, dib.data(), w * 3, 0, 0, 0, 0, w, h, 1.0, 0, 1, 0);
    double sum = 0;
    int white = 0;
    for (size_t i = 0; i < dib.size(); i += 3) {
        sum += dib[i];
        white += dib[i] == 255;
    }
    const int n = w * h;
    // An equalized picture spreads evenly over 0..255: mean near the middle, few pixels white.
    EXPECT_NEAR(sum / n, 127.5, 8.0);
    // The limit is 6144 / 20 = 307 pixels. A perfectly even spread would put about 6144 / 256 = 24
    // pixels on each level.
    EXPECT_LT(white, n / 20);
}

TEST_F(LevelTool, TrueColourMasterLevelsHalveTheChannelsAndDisableTheSwitches) {
    FakeView view(2, kInfoLevels | kInfoImageHistogram);
    FakeOwner owner(&view);
    RecordingParent parent;
    CLevelDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(&parent));
    dlg.ShowWindow(SW_SHOW);
    // A colour view lists the master entry first, then its three channels. The curve switches are
    // off for the master and become available once a single channel is chosen.
    EXPECT_EQ(Combo(dlg)->GetCount(), 4);
    EXPECT_FALSE(dlg.GetDlgItem(CLevelDlg::kEqualization)->IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(CLevelDlg::kLogarithmic)->IsWindowEnabled());
    dlg.SetDlgItemText(CLevelDlg::kInputHighEdit, "127");
    for (int k = 1; k <= 3; ++k) {
        // The master's high end of 127 lies 128 below full, and each channel's own end is lowered
        // by that amount in proportion to its range. 127 is therefore the first value to reach
        // 255.
        EXPECT_EQ(view.set[k].table[127], 255) << k;  // end = 255 - 128 * 255 / 255
        EXPECT_LT(view.set[k].table[126], 255) << k;
    }
    EXPECT_EQ(view.set[0].settings[kBrInputHigh], 127);
    Combo(dlg)->SetCurSel(2);
    // SetCurSel does not notify the dialog, so the selection change has to be sent by hand.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CLevelDlg::kChannelCombo, CBN_SELCHANGE), 0);
    EXPECT_TRUE(dlg.GetDlgItem(CLevelDlg::kEqualization)->IsWindowEnabled());
    CString t;
    dlg.GetDlgItemText(CLevelDlg::kInputHighEdit, t);
    // The channel's own input high is still 255: the master level is combined into the channel
    // tables but not written into the channel's settings.
    EXPECT_EQ(t, CString("255"));
    dlg.ShowWindow(SW_HIDE);
}

TEST_F(LevelTool, HistogramBarsLeaveTheBackgroundBinOut) {
    HistBackgroundIndex(0);
    FakeView view(1, kInfoLevels | kInfoImageHistogram | kInfoDisplayHistogram);
    // Clearing the fake's bins leaves only the ones set below, so the expected bar heights follow
    // from known counts.
    for (auto& v : view.hist[0]) v = 0;
    view.hist[0][0] = 1000000;
    view.hist[0][10] = 40;
    view.hist[0][20] = 20;
    view.display[0][5] = 7;
    FakeOwner owner(&view);
    RecordingParent parent;
    CLevelDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(&parent));
    dlg.ShowWindow(SW_SHOW);
    const RECT a = dlg.HistogramArea();
    const int h = static_cast<int>(a.bottom - a.top) - 2;
    // The scale comes from the largest bin other than the background, 40. Bin 10 fills the height,
    // bin 20 gets 20 / 40 of it, and the background bar is cut off at the top. Scaled by 1000000
    // instead, bins 10 and 20 would both vanish.
    EXPECT_EQ(dlg.ImageBars(0)[0], h);
    EXPECT_EQ(dlg.ImageBars(0)[10], h);
    EXPECT_EQ(dlg.ImageBars(0)[20], h / 2);
    EXPECT_EQ(view.displayW, 640);
    EXPECT_EQ(view.displayH, 480);
    Shot s(dlg);
    // 20 * 0.5 is bin 10, scaled to the inner width and moved past the one-pixel frame. With 512
    // pixels inside, that is a.left + 21.
    const int x10 = a.left + 1 + static_cast<int>(20 * 0.5 * (a.right - a.left - 2) / 256.0);
    EXPECT_EQ(s.At(x10, a.bottom - 3), 0u);            // a black bar
    EXPECT_EQ(s.At(x10, a.top + 2), 0u);               // full height
    dlg.ShowWindow(SW_HIDE);
}

TEST_F(LevelTool, LayoutInBothLanguages) {
    for (const char* lang : {"1033", "1049"}) {
        // The language is set before the dialog is created in each pass. 1033 and 1049 are the
        // Windows language identifiers for English and Russian.
        setenv("DARUR_LANG", lang, 1);
        FakeView view(2, kInfoLevels | kInfoImageHistogram | kInfoDisplayHistogram);
        // The sine keeps the counts between 20 and 180. They must not go below zero, because
        // converting a negative double to an unsigned type is undefined.
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 256; ++i) view.hist[k][i] = static_cast<uint32_t>(100 + 80 * std::sin(i / (10.0 + k)));
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 256; ++i) view.display[k][i] = static_cast<uint32_t>(50 + i % (40 + 9 * k));
        FakeOwner owner(&view);
        RecordingParent parent;
        CLevelDlg dlg(&owner);
        ASSERT_TRUE(dlg.Create(&parent));
        dlg.ShowWindow(SW_SHOW);
        dlg.SetDlgItemText(CLevelDlg::kInputLowEdit, "30");
        // An empty string means the layout passed; otherwise the returned text appears in the
        // failure message together with the language.
        EXPECT_EQ(dialog_layout::CheckAndShoot(dlg, std::string("levels_") + lang), "") << lang;
        dlg.ShowWindow(SW_HIDE);
    }
    setenv("DARUR_LANG", "1033", 1);
}

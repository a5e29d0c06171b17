// The image histogram and AOI statistics windows: the picture (scales, the background bin,
// the additive merge of three channels), the cursor read-out and the statistics texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "DialogLayout.h"
#include "GlobalSettings.h"
#include "HistDialogs.h"
#include "RawRaster.h"
#include "TempDir.h"
#include "ToolFakes.h"
#include "ToolStrings.h"
#include "ViewRaster.h"
#include "plat/ui/minsize.h"
#include "plat/ui/app.h"
#include "plat/ui/controls.h"
#include "plat/ui/dc.h"

namespace {

// Starts the application once for the suite, draws a window's picture into memory and moves the
// mouse over a chosen bin. The tests declare a dialog after the view, owner and parent it works
// with, so that it is destroyed before them.
class HistWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    // The background index outlives a single test; without the reset, a test that sets it would
    // change the scale in the tests after it. -1 matches none of the bins 0 to 255.
    void TearDown() override { HistBackgroundIndex(-1); }
    // The bitmap is declared before the device context and so is destroyed after it, which keeps
    // it alive while it is selected. Pixels count from the frame's corner, as PlotRect does, and
    // not from the dialog's.
    struct Picture {
        CBitmap bmp;
        CDC dc;
        explicit Picture(CHistogramWndBase& w) {
            const RECT f = w.FrameRect();
            dc.CreateCompatibleDC(nullptr);
            bmp.CreateCompatibleBitmap(&dc, f.right - f.left, f.bottom - f.top);
            dc.SelectObject(&bmp);
            w.DrawPicture(&dc);
        }
        COLORREF At(int x, int y) const { return dc.GetPixel(x, y) & 0xFFFFFF; }
    };
    static CString Text(CWnd& w, int id) {
        CString t;
        w.GetDlgItemText(id, t);
        return t;
    }
    // Sends a mouse move over the given bin, yInPlot pixels below the top of the plot. The message
    // carries dialog coordinates, so the frame's offset is added to that of the plot. The 0.2
    // keeps a product just under a whole number from being truncated to the pixel before.
    void Move(CHistogramWndBase& w, int bin, int yInPlot) {
        const RECT f = w.FrameRect(), p = w.PlotRect();
        const double ppb = (p.right - p.left) / 256.0;
        w.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(f.left + p.left + static_cast<int>(bin * ppb + 0.2), f.top + p.top + yInPlot));
    }
};

}  // namespace

TEST_F(HistWindows, SingleBandScalesWithoutTheBackgroundBinAndReadsOut) {
    HistBackgroundIndex(0);
    FakeView view(1, 0);
    for (auto& v : view.hist[0]) v = 0;
    // The background bin holds far more than the others. If it counted for the scale, bin 100
    // would shrink to 64 / 500000 of the height.
    view.hist[0][0] = 500000;
    view.hist[0][100] = 64;
    view.hist[0][200] = 16;
    FakeOwner owner(&view);
    RecordingParent parent;
    CHistDialog dlg(&owner);
    ASSERT_TRUE(dlg.Create(&parent));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(dlg.GetWindowText(), CString("Statistics ( scene.tif )"));
    EXPECT_EQ(Text(dlg, CHistogramWndBase::kSize), CString(" 16 x 16 x 8 bit"));
    EXPECT_EQ(Text(dlg, CHistogramWndBase::kMin), CString(" -5.000000"));
    Picture pic(dlg);
    EXPECT_EQ(dlg.MaximumCount(), 64);
    const RECT p = dlg.PlotRect();
    const double ppb = (p.right - p.left) / 256.0;
    // Gives a column in the picture's own coordinates, without the frame offset that Move() adds.
    auto column = [&](int bin) { return p.left + static_cast<int>(bin * ppb + 0.5); };
    EXPECT_EQ(pic.At(column(100), p.top + 1), 0xFFFFFFu);  // the largest bar reaches the top
    EXPECT_EQ(pic.At(column(0), p.top + 1), 0xFFFFFFu);    // the background bin is capped there
    // 16 of 64 is a quarter of the height, so bin 200 is black at the top of the plot and white
    // near its bottom.
    EXPECT_EQ(pic.At(column(200), p.top + 1), 0u);
    EXPECT_EQ(pic.At(column(200), p.bottom - 2), 0xFFFFFFu);
    EXPECT_EQ(pic.At((p.left + p.right) / 2, p.bottom + 1), 0xFFFF00u);  // cyan axis
    // Read-out over bin 100 at the top: its count, its share of 256 pixels, the level.
    Move(dlg, 100, 0);
    EXPECT_EQ(Text(dlg, CHistogramWndBase::kOccurrences), CString("64"));
    EXPECT_EQ(Text(dlg, CHistogramWndBase::kPercentage), CString("25.0%"));
    EXPECT_EQ(Text(dlg, CHistogramWndBase::kValue), CString("100.0"));
    EXPECT_EQ(Text(dlg, CHistogramWndBase::kLevel), CString("64"));
    // Far left of the plot: zeros.
    const RECT f = dlg.FrameRect();
    // No bin lies under the cursor here, and the four fields must not keep the values of bin 100.
    dlg.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(f.left + 2, f.top + 20));
    for (int id : {CHistogramWndBase::kOccurrences, CHistogramWndBase::kPercentage, CHistogramWndBase::kValue,
                   CHistogramWndBase::kLevel})
        EXPECT_EQ(Text(dlg, id), CString("0")) << id;
    // The close box only asks the owner to hide the window.
    dlg.SendMessage(WM_CLOSE);
    // ASSERT, because closed[0] is read next.
    ASSERT_EQ(parent.closed.size(), 1u);
    EXPECT_EQ(parent.closed[0], 4);
    EXPECT_TRUE(dlg.IsWindow());
}

TEST_F(HistWindows, AllChannelsMergeAdditivelyAndEmptyTheStatistics) {
    FakeView view(2, 0);
    for (int k = 1; k <= 3; ++k)
        for (auto& v : view.hist[k]) v = 0;
    // This makes three zones: bins 0 to 127 hold red and green, 128 to 199 red alone, and 200 to
    // 255 red and blue.
    for (int i = 0; i < 256; ++i) {
        view.hist[1][i] = 100;                // red everywhere
        view.hist[2][i] = i < 128 ? 100 : 0;  // green on the left half
        view.hist[3][i] = i >= 200 ? 50 : 0;  // blue, lower, on the right
    }
    FakeOwner owner(&view);
    RecordingParent parent;
    CHistDialog dlg(&owner);
    ASSERT_TRUE(dlg.Create(&parent));
    dlg.ShowWindow(SW_SHOW);
    Picture pic(dlg);
    const RECT p = dlg.PlotRect();
    const double ppb = (p.right - p.left) / 256.0;
    auto column = [&](int bin) { return p.left + static_cast<int>(bin * ppb + 0.5); };
    // Five pixels above the axis is low enough to lie inside the blue bars too, which reach only
    // half the height with 50 against 100.
    const int mid = p.bottom - 5;
    EXPECT_EQ(pic.At(column(50), mid), 0x00FFFFu);   // red + green = yellow
    EXPECT_EQ(pic.At(column(150), mid), 0x0000FFu);  // red alone
    EXPECT_EQ(pic.At(column(220), mid), 0xFF00FFu);  // red + blue = magenta
    // With three channels merged there is no single minimum to show, so the fields are emptied and
    // disabled.
    for (int id : {CHistogramWndBase::kMin, CHistogramWndBase::kSize}) {
        EXPECT_EQ(Text(dlg, id), CString("")) << id;
        EXPECT_FALSE(dlg.GetDlgItem(id)->IsWindowEnabled());
    }
    // The channel box has to stay usable, since it leads back to a single channel.
    EXPECT_TRUE(dlg.GetDlgItem(CHistogramWndBase::kChannel)->IsWindowEnabled());
    // One channel: its statistics and its pen.
    auto* combo = dynamic_cast<CComboBox*>(dlg.GetDlgItem(CHistogramWndBase::kChannel));
    combo->SetCurSel(2);
    // SetCurSel does not notify the dialog, so the command that a user's choice would cause is
    // sent by hand.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CHistogramWndBase::kChannel, CBN_SELCHANGE), 0);
    Picture green(dlg);
    EXPECT_EQ(green.At(column(50), mid), 0x00FF00u);
    // Bin 150 holds red only, which is no longer drawn, so the column is black.
    EXPECT_EQ(green.At(column(150), mid), 0u);
    EXPECT_EQ(Text(dlg, CHistogramWndBase::kMin), CString(" 4.000000"));
    EXPECT_EQ(Text(dlg, CHistogramWndBase::kSize), CString(" 16 x 16 x 8 bit"));
    // Outline instead of filled columns.
    dlg.CheckDlgButton(CHistogramWndBase::kFill, 0);
    // Setting the check mark from code sends no BN_CLICKED, so it is sent here as well.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CHistogramWndBase::kFill, BN_CLICKED), 0);
    Picture outline(dlg);
    // An outline leaves the inside of the columns empty: close to the axis, bin 50 is black where
    // it was green before.
    EXPECT_EQ(outline.At(column(50), mid), 0u);
    dlg.ShowWindow(SW_HIDE);
}

TEST_F(HistWindows, AoiWindowUsesItsRecordAndAnEmptyHistogramStaysDefined) {
    FakeView view(1, 0);
    FakeOwner owner(&view);
    RecordingParent parent;
    // The braces set everything to zero, so the bins that are not filled below count as 0.
    AOIStatisticInfo info{};
    info.channel[0].hist[10] = 30;
    info.channel[0].minimum = 1;
    // Maximum minus minimum is 256, one unit for each of the 256 bins, so bin 10 stands for 1 + 10
    // * 1 = 11.0. Its count of 30 is half of the 10 x 6 = 60 pixels.
    info.channel[0].maximum = 257;
    info.channel[0].mean = 3.5;
    info.channel[0].deviation = 0.5;
    info.width = 10;
    info.height = 6;
    CHistAoiDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(&parent));
    dlg.SetStatisticInfo(&info);
    AOIStatisticInfo other = info;
    other.width = 99;
    dlg.SetStatisticInfo(&other);  // later calls change nothing
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(Text(dlg, CHistogramWndBase::kSize), CString(" 10 x 6 x 8 bit"));
    EXPECT_EQ(Text(dlg, CHistogramWndBase::kMean), CString(" 3.500000"));
    Picture pic(dlg);
    EXPECT_EQ(dlg.MaximumCount(), 30);
    Move(dlg, 10, 5);
    EXPECT_EQ(Text(dlg, CHistogramWndBase::kOccurrences), CString("30"));
    EXPECT_EQ(Text(dlg, CHistogramWndBase::kPercentage), CString("50.0%"));
    EXPECT_EQ(Text(dlg, CHistogramWndBase::kValue), CString("11.0"));
    dlg.ShowWindow(SW_HIDE);

    AOIStatisticInfo empty{};
    CHistAoiDlg none(&owner);
    ASSERT_TRUE(none.Create(&parent));
    none.SetStatisticInfo(&empty);
    none.ShowWindow(SW_SHOW);
    // The drawing has to cope with a largest count of 0, by which no bar can be scaled.
    Picture flat(none);
    EXPECT_EQ(none.MaximumCount(), 0);
    Move(none, 10, 5);
    EXPECT_EQ(Text(none, CHistogramWndBase::kPercentage), CString("0.0%"));  // no pixels: no division
    none.ShowWindow(SW_HIDE);
}

TEST_F(HistWindows, PicturesInBothLanguages) {
    for (const char* lang : {"1033", "1049"}) {
        // 1033 and 1049 are the Windows language identifiers of US English and Russian. The
        // variable is set before the windows of this round are created.
        setenv("DARUR_LANG", lang, 1);
        FakeView single(1, 0), rgb(2, 0);
        for (int i = 0; i < 256; ++i) {
            // 100 + 90 * sin lies between 10 and 190, so no negative number is converted to
            // unsigned.
            single.hist[0][i] = static_cast<uint32_t>(100 + 90 * std::sin(i / 15.0));
            for (int k = 1; k <= 3; ++k) rgb.hist[k][i] = static_cast<uint32_t>(100 + 90 * std::sin(i / (8.0 + 6 * k)));
        }
        FakeOwner o1(&single), o2(&rgb);
        RecordingParent parent;
        CHistDialog a(&o1), b(&o2);
        ASSERT_TRUE(a.Create(&parent));
        ASSERT_TRUE(b.Create(&parent));
        a.ShowWindow(SW_SHOW);
        b.ShowWindow(SW_SHOW);
        // An empty string is the result that passes; other text would appear in the failure
        // message.
        EXPECT_EQ(dialog_layout::CheckAndShoot(a, std::string("histogram_") + lang), "") << lang;
        {
            // The turned title of the count axis fits between the largest count at the top of
            // the axis and the zero at its bottom.
            CClientDC dc(&a);
            CFont font;
            CHistogramWndBase::CreateAxisFont(font);
            // Text is measured in the font that is selected, so the axis font goes in first. The
            // old font is put back before this one is destroyed, since a selected object must not
            // be deleted.
            CGdiObject* old = dc.SelectObject(&font);
            const std::string title = ToolString(kStrRepetitionAxis);
            const CSize text = dc.GetTextExtent(title.c_str(), static_cast<int>(title.size()));
            const CSize digit = dc.GetTextExtent("0", 1);
            dc.SelectObject(old);
            const RECT plot = a.PlotRect();
            // The length of the turned title runs along the height of the plot, where the count at
            // the top and the zero at the bottom each take up to one text height.
            EXPECT_LE(text.cx, plot.bottom - plot.top - 2 * digit.cy) << lang << " " << title;
        }
        EXPECT_EQ(dialog_layout::CheckAndShoot(b, std::string("histogram_rgb_") + lang), "") << lang;
        AOIStatisticInfo info{};
        for (int i = 0; i < 256; ++i) info.channel[0].hist[i] = (i * 7) % 50;
        info.width = info.height = 100;
        info.channel[0].maximum = 255;
        CHistAoiDlg c(&o1);
        ASSERT_TRUE(c.Create(&parent));
        c.SetStatisticInfo(&info);
        c.ShowWindow(SW_SHOW);
        EXPECT_EQ(dialog_layout::CheckAndShoot(c, std::string("histogram_aoi_") + lang), "") << lang;
        // The casts give the list one element type; pointers to different dialog classes could not
        // share it.
        for (CWnd* w : {static_cast<CWnd*>(&a), static_cast<CWnd*>(&b), static_cast<CWnd*>(&c)}) w->ShowWindow(SW_HIDE);
    }
    // The environment belongs to the whole process, so English is put back for the tests that
    // follow.
    setenv("DARUR_LANG", "1033", 1);
}

// The window cannot be made smaller than it opened.
TEST_F(HistWindows, NeverSmallerThanAtFirst) {
    FakeView view(1, 0);
    FakeOwner owner(&view);
    RecordingParent parent;
    CHistDialog dlg(&owner);
    ASSERT_TRUE(dlg.Create(&parent));
    RECT c;
    // The size the dialog opened with, taken before anything moves it, is the reference for the
    // checks below.
    dlg.GetClientRect(&c);
    int cx = 0, cy = 0;
    plat::ui::GetMinimumClientSize(&dlg, &cx, &cy);
    EXPECT_EQ(cx, c.right);
    EXPECT_EQ(cy, c.bottom);
    // The two equalities would also hold if both sizes were 0.
    EXPECT_GT(cx, 0);
    RECT w;
    dlg.GetWindowRect(&w);
    // MoveWindow takes the outer size with the borders, while the limit is given in client pixels,
    // so client rectangles are compared afterwards.
    dlg.MoveWindow(w.left, w.top, 40, 30);
    RECT after;
    dlg.GetClientRect(&after);
    EXPECT_GE(after.right, c.right);
    EXPECT_GE(after.bottom, c.bottom);
    // The sizing border lets it grow.
    dlg.MoveWindow(w.left, w.top, (w.right - w.left) + 100, (w.bottom - w.top) + 80);
    RECT grown;
    dlg.GetClientRect(&grown);
    EXPECT_GT(grown.right, c.right);
    EXPECT_GT(grown.bottom, c.bottom);
}

TEST_F(HistWindows, SizeAndDataTypeOfARasterViewInBothLanguages) {
    struct Case {
        const char* lang;
        int type, bytes;
        const char *size, *dataType;
    };
    // The size text shows bytes * 8 as bits, and for a complex type the bytes cover both parts: 16
    // bytes give 128 bit.
    const Case cases[] = {
        {"1033", 1, 1, " 6 x 4 x 8 bit", " unsigned integer"},
        {"1033", 4, 2, " 6 x 4 x 16 bit", " signed integer"},
        {"1033", 7, 4, " 6 x 4 x 32 bit", " float"},
        {"1033", 10, 16, " 6 x 4 x 128 bit", " complex float"},
        {"1033", 14, 4, " 6 x 4 x 32 bit", " complex signed integer"},
        {"1049", 8, 8, " 6 x 4 x 64 бит", " вещественное"},
        {"1049", 11, 2, " 6 x 4 x 16 бит", " комплексное беззнаковое целое"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.lang);
        setenv("DARUR_LANG", c.lang, 1);
        // The type codes differ from case to case, so each case writes a file of its own.
        const std::string path = dir.File("t" + std::to_string(c.type) + ".raw");
        // Exactly 6 x 4 samples: 24 bytes in the first case, 384 in the one with 16 bytes a
        // sample.
        std::vector<char> zeros(static_cast<size_t>(6 * 4 * c.bytes), 0);
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the view opens it.
        std::ofstream(path, std::ios::binary).write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
        CreateViewStruct o = RawRasterOptions(6, 4, c.type, c.bytes, 0x8, 1);
        CViewRaster view;
        ASSERT_EQ(view.Create(path.c_str(), &o), 1);
        ASSERT_EQ(view.PrepareImage(nullptr, nullptr), 1);
        // A real raster view takes the place of FakeView here, so the texts are derived from a
        // file that was opened.
        FakeOwner owner(&view);
        RecordingParent parent;
        CHistDialog dlg(&owner);
        ASSERT_TRUE(dlg.Create(&parent));
        dlg.ShowWindow(SW_SHOW);
        EXPECT_EQ(Text(dlg, CHistogramWndBase::kSize).str(), c.size);
        EXPECT_EQ(Text(dlg, CHistogramWndBase::kDataType).str(), c.dataType);
        dlg.ShowWindow(SW_HIDE);
    }
    setenv("DARUR_LANG", "1033", 1);
}

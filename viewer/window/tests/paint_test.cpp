// Painting, scale and scrolling of the image window, against pixels worked out for small
// synthetic rasters shown through the raster view.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Frame.h"
#include "ViewRectMessages.h"
#include "WindowFixture.h"

using namespace wintest;

namespace {

int Pattern(int x, int y) {
    return 20 + (x * 3 + y * 5) % 180;  // never black or white
}

bool IsHatch(uint32_t c) {
    return c == 0x000000 || c == 0xFFFFFF;
}

TEST(WindowPaint, TheImageIsAtTheTopLeftAndHatchFillsTheRest) {
    ByteImage img(40, 30, Pattern);
    WindowRig rig(100, 80);
    rig.Load(img.MakeView());
    ASSERT_EQ(rig.window.GetActiveIndex(), 0);
    const Shot s = Render(rig.window, 100, 80);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const int v = img.At(x, y);
            ASSERT_EQ(s.At(x, y), uint32_t(v | v << 8 | v << 16)) << x << "," << y;
        }
    int black = 0, white = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            if (x < 40 && y < 30) continue;
            const uint32_t c = s.At(x, y);
            ASSERT_TRUE(IsHatch(c)) << x << "," << y << " " << std::hex << c;
            (c ? white : black)++;
        }
    EXPECT_GT(black, 200);  // a pattern, not a plain fill
    EXPECT_GT(white, 200);
}

TEST(WindowPaint, WithoutViewsTheWholeClientIsHatched) {
    WindowRig rig(60, 50);
    const Shot s = Render(rig.window, 60, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_TRUE(IsHatch(s.At(x, y))) << x << "," << y;
}

TEST(WindowPaint, MagnifiedTwiceEachImagePixelCoversTwoByTwo) {
    ByteImage img(30, 20, Pattern);
    WindowRig rig(100, 80);
    rig.Load(img.MakeView());
    rig.window.SetScaleDirect(2);
    rig.window.ClearRasterDataReady();
    const Shot s = Render(rig.window, 100, 80);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_EQ(s.Grey(x, y), img.At(x / 2, y / 2)) << x << "," << y;
    EXPECT_TRUE(IsHatch(s.At(61, 10)));
    EXPECT_TRUE(IsHatch(s.At(10, 41)));
}

TEST(WindowPaint, AThumbDragRedrawsOnlyStripsYetShowsWhatAFullPaintShows) {
    ByteImage img(300, 200, Pattern);
    WindowRig dragged(120, 100), fresh(120, 100);
    dragged.Load(img.MakeView());
    fresh.Load(img.MakeView());
    Render(dragged.window, 120, 100);  // the buffer holds position 0
    for (int pos : {13, 37, 29}) {
        dragged.window.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
        dragged.window.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, pos / 2), 0);
    }
    EXPECT_EQ(dragged.window.HScrollInfo().nPos, 29);
    EXPECT_EQ(dragged.window.VScrollInfo().nPos, 14);
    EXPECT_EQ(dragged.window.IsRasterDataReady(), 1);  // strips only, no full redraw yet
    fresh.window.SetHScroolPos(29);
    fresh.window.SetVScroolPos(14);
    fresh.window.ClearRasterDataReady();
    const Shot a = Render(dragged.window, 120, 100), b = Render(fresh.window, 120, 100);
    const CRect client = [&] { CRect c; dragged.window.GetClientRect(&c); return c; }();
    for (int y = 0; y < client.Height(); ++y)
        for (int x = 0; x < client.Width(); ++x) {
            ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
            ASSERT_EQ(a.Grey(x, y), img.At(x + 29, y + 14)) << x << "," << y;
        }
    dragged.window.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    EXPECT_EQ(dragged.window.HScrollInfo().nPos, 29);
}

// A picture of its own colours: blue, green and red differ from pixel to pixel and from each
// other, so a swapped or shifted byte shows.
class ColourView : public FakeView {
public:
    ColourView(int w, int h) : FakeView(1, w, h) {}
    static uint32_t Colour(int x, int y) {  // 0xRRGGBB
        return uint32_t((x * 37 + y) & 255) | uint32_t((x * 5 + y * 101) & 255) << 8 |
               uint32_t((255 - x * 13 - y * 7) & 255) << 16;
    }
    void DrawRect(HDC, unsigned char* buffer, int lineSize, int x0, int y0, int hpos, int vpos,
                  int width, int height, double, int, int, int) override {
        if (!buffer) return;
        for (int i = 0; i < height; ++i)
            for (int j = 0; j < width; ++j) {
                unsigned char* p = buffer + static_cast<size_t>(y0 + i) * lineSize + static_cast<size_t>(x0 + j) * 3;
                const uint32_t c = Colour(hpos + j, vpos + i);
                p[0] = static_cast<unsigned char>(c);
                p[1] = static_cast<unsigned char>(c >> 8);
                p[2] = static_cast<unsigned char>(c >> 16);
            }
    }
};

TEST(WindowPaint, TheScreenShowsTheBuffersColoursByteForByte) {
    // Full paints, paints after strips drawn by a thumb drag, and the composition copy under a
    // frame: every client pixel outside the frame is the view's own colour.
    struct Case {
        const char* name;
        int hpos, vpos;
        bool drag, frame;
    };
    const Case cases[] = {
        {"at the origin", 0, 0, false, false},
        {"scrolled", 17, 9, false, false},
        {"dragged", 31, 12, true, false},
        {"under a frame", 5, 3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRig rig(101, 77);
        rig.Load(new ColourView(300, 200));
        Render(rig.window, 101, 77);
        if (c.drag) {
            rig.window.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, c.hpos), 0);
            rig.window.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, c.vpos), 0);
        } else {
            rig.window.SetHScroolPos(c.hpos);
            rig.window.SetVScroolPos(c.vpos);
            rig.window.ClearRasterDataReady();
        }
        if (c.frame) rig.window.ShowBox(1);
        ASSERT_EQ(rig.window.HScrollInfo().nPos, c.hpos);
        ASSERT_EQ(rig.window.VScrollInfo().nPos, c.vpos);
        const Shot s = Render(rig.window, 101, 77);
        CRect client;
        rig.window.GetClientRect(&client);
        ASSERT_GT(client.Width(), 60);
        int wrong = 0, framed = 0;
        for (int y = 0; y < client.Height(); ++y)
            for (int x = 0; x < client.Width(); ++x) {
                const uint32_t got = s.At(x, y);
                if (c.frame && got == 0xFF0000) {
                    ++framed;
                    continue;
                }
                if (got != ColourView::Colour(x + c.hpos, y + c.vpos) && wrong++ < 3)
                    ADD_FAILURE() << x << "," << y << " " << std::hex << got;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(framed > 0, c.frame);
    }
}

TEST(WindowPaint, ARotatedDisplayIsBlackWhereTheSourceDoesNotReach) {
    ByteImage img(40, 40, [](int, int) { return 150; });
    WindowRig rig(120, 120);
    rig.Load(img.MakeView());
    rig.window.SetAffineData(1, 0, 0, 1.0, 1.0, 45.0);
    ASSERT_EQ(rig.window.IsAffineActive(), 1);
    const int dw = rig.window.DisplayWidth(), dh = rig.window.DisplayHeight();
    ASSERT_GT(dw, 50);  // the bounding box of the turned square
    const Shot s = Render(rig.window, 120, 120);
    EXPECT_EQ(s.At(1, 1), 0u);            // a corner of the box lies off the source
    EXPECT_EQ(s.At(dw - 2, dh - 2), 0u);
    EXPECT_EQ(s.Grey(dw / 2, dh / 2), 150);  // the middle is the image
    EXPECT_EQ(s.Grey(dw / 2, 2), 150);       // the turned square's top corner
    EXPECT_TRUE(IsHatch(s.At(dw + 2, 5)));
}

TEST(WindowPaint, QuarterTurnsAndFlipsShowEachImagePixelOnce) {
    // Neighbouring pixels differ along both axes, so a pixel taken from the next row or column
    // shows. The window is smaller than the turned image and is also looked at scrolled.
    const int W = 90, H = 70;
    ByteImage img(W, H, [](int x, int y) { return (x + 7 * y) % 256; });
    struct Case {
        const char* name;
        int flipV, flipH;
        double angle;
        int dw, dh;
        int (*x)(int j, int i);  // image column shown at displayed pixel (j, i)
        int (*y)(int j, int i);
    };
    const Case cases[] = {
        {"90", 0, 0, 90, H, W, [](int, int i) { return W - 1 - i; }, [](int j, int) { return j; }},
        {"180", 0, 0, 180, W, H, [](int j, int) { return W - 1 - j; }, [](int, int i) { return H - 1 - i; }},
        {"270", 0, 0, 270, H, W, [](int, int i) { return i; }, [](int j, int) { return H - 1 - j; }},
        {"flip h", 0, 1, 0, W, H, [](int j, int) { return W - 1 - j; }, [](int, int i) { return i; }},
        {"flip v", 1, 0, 0, W, H, [](int j, int) { return j; }, [](int, int i) { return H - 1 - i; }},
        {"flip both", 1, 1, 0, W, H, [](int j, int) { return W - 1 - j; }, [](int, int i) { return H - 1 - i; }},
    };
    const int client = 50;
    for (const unsigned options : {0x8u, 0u}) {
        for (const Case& c : cases)
            for (const auto& [hpos, vpos] : {std::pair{0, 0}, {9, 13}}) {
                SCOPED_TRACE(std::string(c.name) + (options ? " direct" : " pyramid") + " scrolled " +
                             std::to_string(hpos) + "," + std::to_string(vpos));
                WindowRig rig(client, client);
                rig.Load(img.MakeView(options));
                rig.window.SetAffineData(1, c.flipV, c.flipH, 1.0, 1.0, c.angle);
                ASSERT_EQ(rig.window.DisplayWidth(), c.dw);
                ASSERT_EQ(rig.window.DisplayHeight(), c.dh);
                rig.window.SetHScroolPos(hpos);
                rig.window.SetVScroolPos(vpos);
                ASSERT_EQ(rig.window.HScrollInfo().nPos, hpos);
                ASSERT_EQ(rig.window.VScrollInfo().nPos, vpos);
                rig.window.ClearRasterDataReady();
                const Shot s = Render(rig.window, client, client);
                CRect r;
                rig.window.GetClientRect(&r);
                int wrong = 0;
                for (int i = 0; i < r.Height(); ++i)
                    for (int j = 0; j < r.Width(); ++j)
                        wrong += s.Grey(j, i) != img.At(c.x(hpos + j, vpos + i), c.y(hpos + j, vpos + i));
                EXPECT_EQ(wrong, 0);
            }
    }
}

TEST(WindowPaint, TheFrameIsOnScreenButNeverInTheBackBuffer) {
    ByteImage img(200, 150, Pattern);
    WindowRig rig(120, 100);
    rig.Load(img.MakeView());
    rig.window.ShowBox(1);
    ASSERT_EQ(rig.window.GetFrame()->IsFrameShown(), 1);
    const Shot s = Render(rig.window, 120, 100);
    int red = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 120; ++x) red += s.At(x, y) == 0xFF0000;
    EXPECT_GT(red, 40);
    const unsigned char* buf = rig.window.GetBitmapData();
    const int line = rig.window.GetBitmapLineSize();
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            const unsigned char* p = buf + y * line + x * 3;
            ASSERT_EQ(p[0], img.At(x, y)) << x << "," << y;
            ASSERT_EQ(p[2], img.At(x, y)) << x << "," << y;
        }
}

TEST(WindowScale, ZoomStepsFromEachStartingScale) {
    ByteImage img(400, 300, Pattern);
    WindowRig rig(100, 80);
    rig.Load(img.MakeView());
    const struct {
        double from;
        bool in;
        double to;
    } cases[] = {
        {1, true, 0.5}, {1, false, 2},   {0.5, false, 1}, {1.2, true, 1}, {1.2, false, 2},
        {0.8, true, 0.5}, {4, true, 3},  {2, true, 1},    {1.0 / 3, true, 0.25},
        {1.0 / 3, false, 0.5},
    };
    for (const auto& c : cases) {
        rig.window.SetScaleInverse(c.from);
        if (c.in)
            rig.window.IncreaseScale();
        else
            rig.window.DecreaseScale();
        EXPECT_DOUBLE_EQ(rig.window.GetCurrentScaleInverse(), c.to) << c.from << (c.in ? " in" : " out");
        EXPECT_DOUBLE_EQ(rig.window.GetCurrentScaleDirect(), 1 / c.to);
    }
    rig.window.SetScaleInverse(3);
    rig.window.SetScaleInverse(0);
    EXPECT_EQ(rig.window.GetCurrentScaleInverse(), 1.0);
    rig.window.SetScaleInverse(400);  // the larger image side: ignored
    EXPECT_EQ(rig.window.GetCurrentScaleInverse(), 1.0);
    rig.window.SetScaleInverse(399);
    EXPECT_EQ(rig.window.GetCurrentScaleInverse(), 399.0);
}

TEST(WindowScale, ScaleResetsTheBarsToTheZoomedImage) {
    ByteImage img(401, 300, Pattern);
    WindowRig rig(100, 80);
    rig.Load(img.MakeView());
    rig.window.SetScaleInverse(2);
    EXPECT_EQ(rig.window.HScrollInfo().nMax, 201);  // Round(401 / 2)
    EXPECT_EQ(rig.window.VScrollInfo().nMax, 150);
    EXPECT_EQ(rig.window.HScrollInfo().nPage, static_cast<UINT>(rig.window.ViewWidth() + 1));
    EXPECT_EQ(rig.window.HScrollInfo().nPos, 0);
}

TEST(WindowScale, FitToWindowUsesTheClientWithItsBars) {
    ByteImage img(1000, 500, Pattern);
    WindowRig rig(500, 500);
    rig.Load(img.MakeView());
    const CSize bars = rig.window.GetScrollerSize();
    EXPECT_EQ(bars.cx, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(bars.cy, GetSystemMetrics(SM_CYHSCROLL));
    rig.window.SetHScroolPos(100);
    rig.window.FitImToWin();
    EXPECT_DOUBLE_EQ(rig.window.GetCurrentScaleInverse(), 2.0);
    EXPECT_EQ(rig.window.HScrollInfo().nPos, 0);
    EXPECT_EQ(rig.window.VScrollInfo().nPos, 0);
}

// Every zoom step tells the parent that the view changed (1527, wParam 1), so that the status
// bar shows the new scale without waiting for the mouse to move.
TEST(WindowScale, EveryZoomStepAsksTheParentToRefreshItsStatus) {
    ByteImage img(1000, 500, Pattern);
    WindowRig rig(500, 500);
    rig.Load(img.MakeView());
    RECT box{10, 10, 60, 40};
    const struct {
        const char* step;
        std::function<void()> run;
    } cases[] = {
        {"fit to window", [&] { rig.window.FitImToWin(); }},
        {"1:1", [&] { rig.window.RealScale(); }},
        {"zoom in", [&] { rig.window.IncreaseScale(); }},
        {"zoom out", [&] { rig.window.DecreaseScale(); }},
        {"zoom to a rectangle", [&] { rig.window.ScaleToRect(box, false); }},
    };
    for (const auto& c : cases) {
        rig.window.SetScaleInverse(c.step[0] == '1' ? 3 : 1);
        WindowRig::Pump();
        rig.parent.seen.clear();
        c.run();
        WindowRig::Pump();
        int refreshes = 0;
        for (const auto& m : rig.parent.seen)
            refreshes += m.message == viewmsg::kStatus && m.wParam == 1;
        EXPECT_GE(refreshes, 1) << c.step;
    }
}

TEST(WindowScale, ASmallImageNeedsNoBarsAndDoesNotScroll) {
    ByteImage img(50, 40, Pattern);
    WindowRig rig(200, 150);
    rig.Load(img.MakeView());
    EXPECT_EQ(rig.window.GetScrollerSize(), CSize(0, 0));
    EXPECT_LT(rig.window.HScrollInfo().nMax, rig.window.ViewWidth());
    rig.window.SetHScroolPos(10);
    EXPECT_EQ(rig.window.HScrollInfo().nPos, 0);
    WindowRig empty(100, 100);
    EXPECT_EQ(empty.window.GetScrollerSize(), CSize(0, 0));
}

TEST(WindowScale, LineScrollMovesOneImagePixelWhenMagnified) {
    ByteImage img(300, 300, Pattern);
    WindowRig rig(100, 80);
    rig.Load(img.MakeView());
    const struct {
        double direct;
        int step;
    } cases[] = {{4, 4}, {1, 1}, {1.5, 2}, {0.5, 1}};
    for (const auto& c : cases) {
        rig.window.SetScaleDirect(c.direct);
        rig.window.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
        EXPECT_EQ(rig.window.HScrollInfo().nPos, c.step) << c.direct;
        rig.window.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
        EXPECT_EQ(rig.window.VScrollInfo().nPos, rig.window.ViewHeight()) << c.direct;
    }
    rig.window.SetScaleDirect(1);
    rig.window.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    EXPECT_EQ(rig.window.HScrollInfo().nPos, 300 - rig.window.ViewWidth());
}

TEST(WindowBuffer, TheBufferHoldsAtLeastWhatIsAskedAndRefusesTooMuch) {
    WindowRig rig(50, 40);
    ASSERT_TRUE(rig.window.CreateBitmap(10, 1));  // a client one pixel high
    EXPECT_GE(rig.window.GetBitmapHeightCap(), 1);
    EXPECT_GE(rig.window.GetBitmapWidthCap(), 10);
    EXPECT_EQ(rig.window.GetBitmapLineSize() % 4, 0);
    ASSERT_TRUE(rig.window.CreateBitmap(101, 100));
    EXPECT_EQ(rig.window.GetBitmapHeightCap(), 150);
    EXPECT_EQ(rig.window.GetBitmapWidthCap(), 152);  // 151 rounded up to a multiple of 4
    EXPECT_EQ(rig.window.GetBitmapLineSize(), 456);
    unsigned char* bits = rig.window.GetBitmapData();
    EXPECT_TRUE(rig.window.CreateBitmap(90, 90));  // fits: kept
    EXPECT_EQ(rig.window.GetBitmapData(), bits);
    EXPECT_FALSE(rig.window.CreateBitmap(60000, 60000));  // beyond 4 GiB
    EXPECT_EQ(rig.window.GetBitmapData(), bits);
    EXPECT_EQ(rig.window.GetBitmapHeightCap(), 150);
}

TEST(WindowBuffer, AffineRotateByHand) {
    // A 3 x 2 source turned a quarter, the destination's corner on the source's bottom edge:
    // destination (i, j) takes the source pixel under its centre.
    unsigned char src[2][9];
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 3; ++c) src[y][x * 3 + c] = static_cast<unsigned char>(10 * (y * 3 + x) + c + 1);
    unsigned char dst[3][9] = {};
    CViewRect::AffineRotate(&dst[0][0], 9, 0, 0, 3, 3, &src[0][0], 9, 0, 0, 3, 2, 0.0, 1.0, 0.0, 2.0);
    // x = i, y = 1 - j
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int x = i, y = 1 - j;
            const bool in = x >= 0 && x < 3 && y >= 0 && y < 2;
            EXPECT_EQ(dst[i][j * 3], in ? src[y][x * 3] : 0) << i << "," << j;
        }
    unsigned char copy[2][9] = {};
    CViewRect::AffineRotate(&copy[0][0], 9, 0, 0, 3, 2, &src[0][0], 9, 0, 0, 3, 2, 1.0, 0.0, 0, 0);
    EXPECT_EQ(std::memcmp(copy, src, sizeof copy), 0);
}

TEST(WindowBuffer, RestoringUnderARectangleCopiesTheImageAndHatchesBeyond) {
    ByteImage img(40, 30, Pattern);
    WindowRig rig(100, 80);
    rig.Load(img.MakeView());
    Render(rig.window, 100, 80);
    CBitmap bmp;
    ASSERT_NE(bmp.CreateDIBSection24(100, 80), nullptr);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 100, 80, RGB(1, 2, 3));
    int box[4] = {30, 20, 60, 200};
    RestoreRequest req{&dc, box};
    EXPECT_EQ(rig.window.SendMessage(viewmsg::kRestore, 0, reinterpret_cast<LPARAM>(&req)), 0);
    EXPECT_EQ(box[3], rig.window.ViewHeight() - 1);  // clipped in place
    dc.SelectObject(static_cast<CGdiObject*>(nullptr));
    EXPECT_EQ(bmp.GetPixel(35, 25), RGB(img.At(35, 25), img.At(35, 25), img.At(35, 25)));
    const COLORREF beyond = bmp.GetPixel(50, 25);
    EXPECT_TRUE(beyond == RGB(0, 0, 0) || beyond == RGB(255, 255, 255));
    EXPECT_EQ(bmp.GetPixel(10, 10), RGB(1, 2, 3));  // outside the rectangle: untouched
    int outside[4] = {200, 200, 300, 300};
    RestoreRequest far{&dc, outside};
    EXPECT_EQ(rig.window.SendMessage(viewmsg::kRestore, 0, reinterpret_cast<LPARAM>(&far)), 0);
    EXPECT_EQ(outside[0], 200);
}

}  // namespace

namespace {

int RedPixels(const wintest::Shot& s) {
    int red = 0;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) red += s.At(x, y) == 0xFF0000;
    return red;
}

TEST(WindowPaint, ADraggedThumbLeavesTheOverlayOutUntilItIsReleased) {
    wintest::ByteImage img(400, 300, Pattern);
    wintest::WindowRig rig(120, 100);
    rig.Load(img.MakeView());
    rig.window.ShowBox(1);
    EXPECT_GT(RedPixels(wintest::Render(rig.window, 120, 100)), 40);
    rig.window.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 20), 0);
    EXPECT_EQ(RedPixels(wintest::Render(rig.window, 120, 100)), 0);
    rig.window.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 20), 0);
    rig.window.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    const wintest::Shot after = wintest::Render(rig.window, 120, 100);
    EXPECT_GT(RedPixels(after), 40);
    EXPECT_EQ(after.Grey(0, 0), img.At(20, 0));
}

}  // namespace

namespace {

// A raster view that keeps the sizes of the rectangles it was asked to draw.
class CountingView : public CViewRaster {
public:
    std::vector<std::pair<int, int>> draws;
    void DrawRect(HDC hdc, unsigned char* dib, int rowBytes, int dstX, int dstY, int srcX, int srcY,
                  int width, int height, double scale, int noFileRead, int reread, int external) override {
        draws.emplace_back(width, height);
        CViewRaster::DrawRect(hdc, dib, rowBytes, dstX, dstY, srcX, srcY, width, height, scale, noFileRead,
                              reread, external);
    }
};

TEST(WindowPaint, GrowingTheWindowDrawsOnlyTheUncoveredStrips) {
    wintest::ByteImage img(400, 300, Pattern);
    CreateViewStruct o;
    std::memset(&o, 0, sizeof o);
    o.iWidth = img.w;
    o.iHeight = img.h;
    o.aiRawType[0] = 1;
    o.aiRawPixelStride[0] = 1;
    o.aiRawRowStride[0] = img.w;
    o.uOptions = 0x8;
    o.iStretchMode = 1;
    auto* view = new CountingView;
    ASSERT_EQ(view->Create(img.path.c_str(), &o), 1);
    wintest::WindowRig rig(100, 80);
    rig.parent.MoveWindow(0, 0, 300, 200);
    rig.Load(view);
    rig.window.CreateBitmap(200, 150);  // room to grow into
    wintest::Render(rig.window, 100, 80);
    view->draws.clear();
    rig.window.MoveWindow(0, 0, 130, 95);
    wintest::WindowRig::Pump();
    const wintest::Shot s = wintest::Render(rig.window, 130, 95);
    CRect c;
    rig.window.GetClientRect(&c);
    for (const auto& d : view->draws) EXPECT_TRUE(d.first < c.Width() || d.second < c.Height()) << d.first << "x" << d.second;
    EXPECT_FALSE(view->draws.empty());
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) ASSERT_EQ(s.Grey(x, y), img.At(x, y)) << x << "," << y;
}

}  // namespace

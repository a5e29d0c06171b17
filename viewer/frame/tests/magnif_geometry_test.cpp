// The magnifier's zoom steps, its frame after zooming, and the round trip between the
// selection frame and the magnifier's window size.
#include <gtest/gtest.h>

#include "MagnifGeometry.h"

using namespace magnif;

namespace {
bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

TEST(MagnifierZoom, StepsAndTitles) {
    Zoom z;
    EXPECT_EQ(Title(z.m), "100%");
    const char* in[] = {"200%", "300%", "400%", "500%"};
    for (const char* t : in) {
        z = ZoomIn(z);
        EXPECT_EQ(Title(z.m), t);
        EXPECT_DOUBLE_EQ(z.m * z.s, 1.0);
    }
    const char* back[] = {"400%", "300%", "200%", "100%", "50%", "25%", "13%"};  // 12.5 rounds up
    for (const char* t : back) {
        z = ZoomOut(z);
        EXPECT_EQ(Title(z.m), t);
    }
    const char* up[] = {"25%", "50%", "100%", "200%"};
    for (const char* t : up) {
        z = ZoomIn(z);
        EXPECT_EQ(Title(z.m), t);
    }
}

TEST(MagnifierZoom, FrameShrinksAndGrowsAboutItsCentreWithinTheImage) {
    const RECT frame{100, 50, 180, 110};  // 80 x 60
    Zoom z;
    const Zoom in = ZoomIn(z);  // s 1 -> 0.5: a quarter off each side
    EXPECT_TRUE(Same(FrameAfterZoomIn(frame, z.s, in.s), RECT{120, 65, 160, 95}));
    const Zoom out = ZoomOut(z);  // s 1 -> 2: half a side added each way
    EXPECT_TRUE(Same(FrameAfterZoomOut(frame, z.s, out.s, 1000, 1000), RECT{60, 20, 220, 140}));
    // Near the top-left corner and the bottom-right edge the frame stays inside the image.
    EXPECT_TRUE(Same(FrameAfterZoomOut(RECT{5, 3, 85, 63}, 1, 2, 1000, 1000), RECT{0, 0, 125, 93}));
    EXPECT_TRUE(Same(FrameAfterZoomOut(RECT{900, 900, 980, 960}, 1, 2, 1000, 1000), RECT{860, 870, 999, 990}));
}

TEST(MagnifierFit, InnerRectDropsTheBorderOnlyWhileThereIsRoom) {
    EXPECT_TRUE(Same(InnerRect(RECT{10, 20, 19, 29}), RECT{11, 21, 18, 28}));
    EXPECT_TRUE(Same(InnerRect(RECT{10, 20, 11, 21}), RECT{11, 21, 11, 21}));
    EXPECT_TRUE(Same(InnerRect(RECT{10, 20, 10, 20}), RECT{10, 20, 10, 20}));
}

TEST(MagnifierFit, WindowFollowsTheFrameAndTheFrameFollowsTheWindow) {
    const WindowMetrics mt{16, 39, 120, 30, 1910, 1070};
    for (Zoom z : {ZoomOut(ZoomOut(Zoom{})), ZoomOut(Zoom{}), Zoom{}, ZoomIn(Zoom{}), ZoomIn(ZoomIn(Zoom{}))}) {
        for (int w : {9, 30, 101, 255}) {
            SCOPED_TRACE(testing::Message() << Title(z.m) << " width " << w);
            const RECT frame{40, 30, 40 + w + 1, 30 + w / 2 + 1};  // inner w x w/2 pixels
            const Fit fit = FitWindow(frame, z, SIZE{256, 256}, mt);
            ASSERT_EQ(fit.action, Fit::Resize);
            EXPECT_TRUE(fit.repaint());
            EXPECT_EQ(fit.window.cx, static_cast<int>(w * z.m) + mt.borderWidth - 1);
            // The window at that size: the fit asks for nothing more ...
            EXPECT_EQ(FitWindow(frame, z, fit.window, mt).action, Fit::Keep);
            // ... and its client area covers the frame as it is, so no size loop starts.
            const SIZE client{fit.window.cx - mt.borderWidth, fit.window.cy - mt.borderHeight};
            RECT moved{};
            if (z.m >= 1) {
                EXPECT_FALSE(FrameForClient(frame, client, z.s, &moved));
            }
        }
    }
}

TEST(MagnifierFit, AFrameTooLargeForTheScreenIsShrunkAtRightAndBottom) {
    const WindowMetrics mt{16, 39, 120, 30, 1910, 1070};
    const Zoom z = ZoomIn(Zoom{});  // 200 %
    const RECT frame{0, 10, 1201, 611};  // inner 1 .. 1200 x 11 .. 610
    const Fit fit = FitWindow(frame, z, SIZE{256, 256}, mt);
    ASSERT_EQ(fit.action, Fit::ShrinkFrame);
    EXPECT_FALSE(fit.repaint());
    // needed 2400 + 16 and 1200 + 39: 506 and 169 output pixels too many, 253 and 85 image pixels.
    EXPECT_TRUE(Same(fit.frame, RECT{0, 10, 1201 - 253, 611 - 85}));
    EXPECT_EQ(FitWindow(fit.frame, z, SIZE{256, 256}, mt).action, Fit::Resize);
}

TEST(MagnifierFit, ClientAreaSetsTheFrameAndDraggingStopsAtTheImageEdge) {
    RECT out{};
    // 200 %: a client of 99 x 59 covers 50 x 30 image pixels from the inner corner (41, 31).
    ASSERT_TRUE(FrameForClient(RECT{40, 30, 60, 50}, SIZE{99, 59}, 0.5, &out));
    EXPECT_TRUE(Same(out, RECT{40, 30, 91, 61}));
    ASSERT_TRUE(FrameForClient(RECT{0, 0, 20, 20}, SIZE{9, 9}, 1.0, &out));
    EXPECT_TRUE(Same(out, RECT{0, 0, 11, 11}));

    const WindowMetrics mt{16, 39, 120, 30, 1910, 1070};
    const Zoom z = ZoomIn(Zoom{});
    // Inner left 901 of a 1000-pixel image: at most 99 image pixels, 198 output pixels.
    const RECT dragged = LimitDraggedRect(RECT{0, 0, 500, 300}, RECT{900, 0, 950, 50}, z, mt, 1000, 1000);
    EXPECT_EQ(dragged.right, 500 - static_cast<int>((901 + (500 - 16 + 1) * 0.5 - 1000) * 2));
    EXPECT_LE(901 + (dragged.right - mt.borderWidth + 1) * z.s, 1000.0 + 0.5);
    EXPECT_EQ(dragged.bottom, 300);  // 1 + 131 rows fit
}

TEST(MagnifierFit, PointsAndPaintedWidth) {
    const RECT frame{10, 20, 41, 51};  // inner 11 .. 40
    EXPECT_EQ(ToImage(POINT{0, 0}, frame, 0.5).x, 11);
    EXPECT_EQ(ToImage(POINT{7, 9}, frame, 0.5).x, 14);
    EXPECT_EQ(ToImage(POINT{7, 9}, frame, 0.5).y, 25);
    EXPECT_EQ(ToImage(POINT{7, 9}, frame, 2.0).x, 25);
    EXPECT_EQ(PaintedWidth(200, frame, 2.0), 60);  // the rest is hatched
    EXPECT_EQ(PaintedWidth(50, frame, 2.0), 50);
    EXPECT_EQ(PaintedWidth(200, frame, 1.0 / 3), 10);
}

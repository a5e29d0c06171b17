// Drawing vector layers into a bitmap and reading the pixels back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "VectorImage.h"
#include "VectorRecords.h"
#include "VectorTestView.h"
#include "WindowedTest.h"
#include "plat/ui/dc.h"

namespace {

// Paints vector layers into a memory bitmap and judges the result by reading pixels back. The
// fixture gives each test an image with one red layer; a test sets style and size, adds records
// and paints them on a fresh canvas. White pixels are untouched background, red comes from the
// layer colour and blue from the limit colour, so a pixel's colour tells which part of the drawing
// reached it. Printing runs through its own call with options for page direction and size factor.
constexpr COLORREF kWhite = 0xFFFFFF;
// A COLORREF holds red in its lowest byte and blue in its third, the reverse of the usual RRGGBB
// notation.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kGreen = 0x00FF00;

struct Canvas {
    Canvas(int w, int h) : width(w), height(h) {
        bitmap.CreateCompatibleBitmap(nullptr, w, h);
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, kWhite);
    }
    // The top byte is masked off so that the result can be compared with the 24-bit colour
    // constants.
    COLORREF at(int x, int y) { return dc.GetPixel(x, y) & 0xFFFFFF; }
    // Bounding box of the pixels of one colour; right and bottom inclusive; left -1 when none.
    RECT boxOf(COLORREF c) {
        RECT r{-1, -1, -1, -1};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y) == c) {
                    if (r.left < 0 || x < r.left) r.left = x;
                    if (x > r.right) r.right = x;
                    // Rows are scanned from the top, so the first hit settles the top edge and
                    // each later one may simply overwrite the bottom.
                    if (r.top < 0) r.top = y;
                    r.bottom = y;
                }
        return r;
    }
    int count(COLORREF c) {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += at(x, y) == c ? 1 : 0;
        return n;
    }
    int width, height;
    // Declared before the device context, so the context is destroyed first; GDI does not delete a
    // bitmap that is still selected into one.
    CBitmap bitmap;
    CDC dc;
};

class VectorPaint : public WindowedTest {
protected:
    void SetUp() override {
        WindowedTest::SetUp();
        ASSERT_EQ(image.Create(4096), 1);
        ASSERT_EQ(image.AddLayer(kRed), 1);
    }
    // Paints with layer -1, which names no single layer, a zero origin and the whole canvas as the
    // visible size.
    int paint(Canvas& c, double scale = 1.0) {
        return image.Paint(&c.dc, -1, nullptr, 0, 0, 0, 0, 0, c.width, c.height, scale);
    }
    VectorTestView view{200, 200};
    CVectorImage image{nullptr, &view};
};

TEST_F(VectorPaint, PointSymbolsBySizeAndStyle) {
    Point p{20, 30, nullptr};
    image.Add(0, p);
    Canvas none(60, 60);
    paint(none);  // the default style -1 draws no symbol
    EXPECT_EQ(none.count(kRed), 0);

    image.SetStyle(0, 0);
    image.SetSize(0, 1);
    Canvas square(60, 60);
    paint(square);
    // Size 1 reaches two pixels to each side of the point (20, 30), which gives 18 to 22 by 28 to
    // 32, or 5 * 5 = 25 pixels.
    const RECT r = square.boxOf(kRed);
    EXPECT_EQ(r.left, 18);
    EXPECT_EQ(r.right, 22);
    EXPECT_EQ(r.top, 28);
    EXPECT_EQ(r.bottom, 32);
    EXPECT_EQ(square.count(kRed), 25);

    // A cross in the colour, whatever the limit colour.
    image.SetStyle(0, 4);
    image.SetColorLimits(0, kBlue);
    Canvas cross(60, 60);
    paint(cross);
    EXPECT_EQ(cross.at(20, 30), kRed);
    EXPECT_EQ(cross.at(18, 30), kRed);
    EXPECT_EQ(cross.at(20, 28), kRed);
    // The arms run along the axes: the corner of the symbol's box stays white, which a diagonal
    // cross would paint.
    EXPECT_EQ(cross.at(18, 28), kWhite);
    EXPECT_EQ(cross.count(kBlue), 0);
}

TEST_F(VectorPaint, PointsOutsideTheVisibleSizeAreSkipped) {
    image.SetStyle(0, 0);
    image.SetSize(0, 1);
    Point p{58, 10, nullptr};
    image.Add(0, p);
    Canvas c(60, 60);
    // The visible width is 50 while the canvas has 60 columns, so the point at x = 58 would show
    // if the bitmap's edge were the only limit.
    image.Paint(&c.dc, -1, nullptr, 0, 0, 0, 0, 0, 50, 60, 1.0);
    EXPECT_EQ(c.count(kRed), 0);
}

TEST_F(VectorPaint, AffineTransformAndScalePlaceTheRecords) {
    // The test view's transform doubles coordinates, taking (10, 15) to (20, 30).
    view.affine = 1;
    image.SetStyle(0, 0);
    image.SetSize(0, -3);  // h = 0: one pixel
    Point p{10, 15, nullptr};
    image.Add(0, p);
    Canvas c(60, 60);
    paint(c, 1.0);
    EXPECT_EQ(c.at(20, 30), kRed);
    EXPECT_EQ(c.count(kRed), 1);
    Canvas half(60, 60);
    view.affine = 0;
    // Coordinates are divided by the scale, 10 / 0.5 = 20 and 15 / 0.5 = 30, so this path must hit
    // the same pixel without the transform.
    paint(half, 0.5);  // scale 0.5 shows the image twice as large
    EXPECT_EQ(half.at(20, 30), kRed);
}

TEST_F(VectorPaint, TwoRingPolygonIsOnePolyPolygonWithAHole) {
    image.SetStyle(0, -2);
    image.SetColorLimits(0, kBlue);
    // Outer square clockwise, inner square the other way round: a hole under winding fill.
    PolygonRecord p({{{10, 10}, {50, 10}, {50, 50}, {10, 50}}, {{20, 20}, {20, 40}, {40, 40}, {40, 20}}});
    // Both rings have to reach the device in one call. Between them the winding number is not zero
    // and the area is filled; inside the inner ring the opposite turns cancel to zero.
    image.Add(0, p.poly());
    Canvas filled(60, 60);
    paint(filled);
    EXPECT_EQ(filled.at(15, 30), kRed);
    EXPECT_EQ(filled.at(30, 30), kWhite);
    EXPECT_EQ(filled.at(10, 30), kBlue);

    image.SetStyle(0, -1);
    Canvas outline(60, 60);
    paint(outline);
    EXPECT_EQ(outline.at(15, 30), kWhite);
    EXPECT_EQ(outline.at(10, 30), kWhite);  // an open outline: the ring's closing edge is not drawn
    EXPECT_EQ(outline.at(50, 30), kBlue);
    // This pixel is on the inner ring's first edge, from (20, 20) to (20, 40), so it is drawn
    // although the ring is left open.
    EXPECT_EQ(outline.at(20, 30), kBlue);
    EXPECT_EQ(outline.count(kRed), 0);
}

TEST_F(VectorPaint, PolygonWhoseRingsExceedItsVerticesIsNotDrawn) {
    image.SetStyle(0, -2);
    PolygonRecord p({{{10, 10}, {50, 10}, {50, 50}}, {{20, 20}, {20, 40}, {40, 40}}});
    // The ring counts now add up to 3 + 5000 against six stored vertices; drawing by them would
    // read far past the record.
    p.poly().RingCounts()[1] = 5000;
    image.Add(0, p.poly());
    Canvas c(60, 60);
    // A record left out is no failure of the paint, so the result is still 1.
    EXPECT_EQ(paint(c), 1);
    EXPECT_EQ(c.count(kRed), 0);
}

TEST_F(VectorPaint, LongLinePiecesJoin) {
    image.SetStyle(0, PS_SOLID);
    image.SetSize(0, 1);
    // The line is drawn in pieces. Vertices 0 to 8191 lie on (5, 5) and the rest on (50, 5), so if
    // two pieces shared no vertex, the only visible stretch would be missing.
    std::vector<FloatPoint> v(20000, FloatPoint{5, 5});
    // The only move is from the last vertex of the first piece to the next one.
    for (size_t i = 8192; i < v.size(); ++i) v[i] = {50, 5};
    LineRecord l(v);
    image.Add(0, l.line());
    Canvas c(60, 20);
    paint(c);
    // Pixel 50 is left unchecked, because GDI lines exclude their end point.
    for (int x = 5; x < 50; ++x) EXPECT_EQ(c.at(x, 5), kRed) << x;
}

TEST_F(VectorPaint, PrintingOnAnUpwardPageNegatesYAndScalesSizes) {
    image.SetStyle(0, 2);  // rectangle
    image.SetSize(0, 3);   // h = 3, printed 6
    image.SetColorLimits(0, kBlue);
    Point p{30, 40, nullptr};
    image.Add(0, p);
    Canvas c(100, 100);
    c.dc.SetViewportOrg(0, 100);  // logical y -40 lands on device row 60
    // The first member, 0, makes Print negate y, so 40 becomes -40; the second doubles the symbol
    // size.
    PrintOptions options{0, 2.0};
    ASSERT_EQ(image.Print(&c.dc, -1, 0, 0, 0, 0, 100, 100, 1.0, &options), 1);
    // With h = 6 the left side is at 30 - 6 = 24. The other sides get a pixel of play for how a
    // rectangle's far edges are rounded.
    const RECT r = c.boxOf(kBlue);
    EXPECT_EQ(r.left, 24);
    EXPECT_GE(r.right, 36);
    EXPECT_LE(r.right, 37);
    EXPECT_LE(r.top, 53);  // logical -40 - 7 .. -40 + 6
    EXPECT_GE(r.bottom, 65);
    EXPECT_EQ(image.IsRedrawRequired(), 1);  // printing leaves the flag
}

TEST_F(VectorPaint, PrintedLinesAndCirclesGetScaledPens) {
    image.SetStyle(0, PS_SOLID);
    image.SetSize(0, 2);
    LineRecord l({{10, 50}, {90, 50}});
    image.Add(0, l.line());
    Canvas c(100, 100);
    // With 1 as the first member y keeps its sign, so the line is found around row 50 without
    // moving the viewport.
    PrintOptions options{1, 2.0};
    image.Print(&c.dc, -1, 0, 0, 0, 0, 100, 100, 1.0, &options);
    int rows = 0;
    for (int y = 40; y < 60; ++y) rows += c.at(50, y) == kRed ? 1 : 0;
    // Pen width 2 times the factor 2.0 gives four rows.
    EXPECT_EQ(rows, 4);
}

TEST_F(VectorPaint, CentredTransparentLabel) {
    image.SetTextAlign(0, 0x10005);
    image.SetColorBk(0, kGreen);
    LOGFONTA f{};
    f.lfHeight = -14;
    image.SetFont(0, &f);
    Text t{100, 50, "WWWW", 0, 'C', 0, nullptr};
    image.Add(0, t);
    Canvas c(200, 100);
    // The visible size of 60 x 20 ends well short of the anchor at (100, 50), yet the label must
    // appear: the limit that drops points does not drop it.
    image.Paint(&c.dc, -1, nullptr, 0, 0, 0, 0, 0, 60, 20, 1.0);
    const RECT r = c.boxOf(kRed);
    ASSERT_GE(r.left, 0);
    // The box measures the glyphs' ink, not the text cell, hence the tolerance.
    EXPECT_NEAR((r.left + r.right) / 2.0, 100, 3);
    EXPECT_NEAR((r.top + r.bottom) / 2.0, 50, 4);
    EXPECT_EQ(c.count(kGreen), 0);

    image.SetTextAlign(0, 0);  // opaque, left and top aligned below the anchor
    Canvas opaque(200, 100);
    image.Paint(&opaque.dc, -1, nullptr, 0, 0, 0, 0, 0, 60, 20, 1.0);
    EXPECT_GT(opaque.count(kGreen), 0);
    EXPECT_GE(opaque.boxOf(kRed).left, 100);
    EXPECT_GE(opaque.boxOf(kRed).top, 50);
}

TEST_F(VectorPaint, NumericFieldLabelIsCleanedBeforeDrawing) {
    const char field[] = "  12.500  ";
    Text numeric{10, 10, field, 10, 'N', 0, nullptr};
    image.Add(0, numeric);
    Canvas a(200, 60);
    image.Paint(&a.dc, -1, nullptr, 0, 0, 0, 0, 0, 200, 30, 1.0);
    ASSERT_EQ(image.AddLayer(kRed), 1);
    // Mode 0 for layer 0 hides the numeric label. If it were painted again, the two canvases could
    // match without the plain label being drawn at all.
    image.SetPaintMode(0, 0);
    Text plain{10, 10, "12.50", 0, 'C', 0, nullptr};
    image.Add(1, plain);
    Canvas b(200, 60);
    image.Paint(&b.dc, -1, nullptr, 0, 0, 0, 0, 0, 200, 30, 1.0);
    ASSERT_GT(a.count(kRed), 0);
    EXPECT_EQ(a.count(kRed), b.count(kRed));
    EXPECT_EQ(a.boxOf(kRed).right, b.boxOf(kRed).right);
}

TEST_F(VectorPaint, PaintWithoutDeviceOrOwnerKeepsTheRedrawFlag) {
    // A paint that drew nothing must leave the flag up, or the pending redraw would be lost.
    EXPECT_EQ(image.Paint(nullptr, -1, nullptr, 0, 0, 0, 0, 0, 10, 10, 1.0), 0);
    EXPECT_EQ(image.IsRedrawRequired(), 1);
    Canvas c(10, 10);
    EXPECT_EQ(paint(c), 1);
    EXPECT_EQ(image.IsRedrawRequired(), 0);
    CVectorImage closed(nullptr, nullptr);
    EXPECT_EQ(closed.Paint(&c.dc, -1, nullptr, 0, 0, 0, 0, 0, 10, 10, 1.0), 0);
    EXPECT_EQ(closed.Print(&c.dc, -1, 0, 0, 0, 0, 10, 10, 1.0, nullptr), 0);
}

}  // namespace

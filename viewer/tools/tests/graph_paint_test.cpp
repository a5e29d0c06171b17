// The graph window's picture, drawn without a window into a picture, its layout and the
// user's zoom, pan, read-out and legend actions, and the BMP it saves.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "GraphScale.h"
#include "GraphWnd.h"
#include "TempDir.h"
#include "ToolStrings.h"
#include "plat/ui/app.h"
#ifdef DARUR_HAVE_GDAL
#include <gdal.h>
#endif

namespace {

using Linear = CGraphWnd::SSingleDoubleLinearGraphData;

// Three curves: a ramp, a wave and a constant, 50 points each.
class ThreeCurves : public CGraphWnd::SGraphData {
public:
    ThreeCurves() { v_SetName("three"); }
    int v_iGetGraphCnt() override { return 3; }
    // The extents are fixed by hand and cover all three curves: the ramp runs from 0 to 49, the
    // wave stays between 10 and 30, and the constant is 40. The layout test below computes its
    // margins from the spans 49 and 51.
    double v_dGetMinXValue(int, bool) override { return 0; }
    double v_dGetMaxXValue(int, bool) override { return 49; }
    double v_dGetMinYValue(int, bool) override { return -1; }
    double v_dGetMaxYValue(int, bool) override { return 50; }
    int v_iGetValueCnt(int) override { return 50; }
    // x may be null, and then only Y is returned. The constant 40 is out of the wave's reach and
    // the ramp meets it only at x = 40, so in the middle of the plot the line stands alone.
    double v_dGetXYValue(int i, double* x, int g) override {
        if (x) *x = i;
        return g == 0 ? i : g == 1 ? 20 + 10 * std::sin(i / 4.0) : 40;
    }
    // A negative index yields the name of the whole set. Curve 2 answers with an empty name, so
    // the drawing also meets an unnamed curve.
    CString v_stGetGraphName(int g) override { return g == 2 ? CString() : CString(g < 0 ? "three" : "c"); }
    bool v_boolIsVisible(int g) override { return visible[g]; }
    void v_SwitchVisible(int g) override { visible[g] = !visible[g]; }
    // Public, so that a test can see a legend click arrive through v_SwitchVisible.
    bool visible[3] = {true, true, true};
};

// Draws the graph once, on construction. Later changes to the graph do not show in it, so a test
// makes a new Picture after a change it wants to see. Colours are COLORREF values with red in the
// low byte: 0x0000FF is red and 0xFF0000 is blue.
struct Picture {
    CBitmap bmp;
    bool ok = false;
    explicit Picture(CGraphWnd& g) { ok = g.RenderTo(bmp); }
    // The mask drops the top byte, so that pixels compare equal to plain 24-bit colours.
    COLORREF At(int x, int y) const { return bmp.GetPixel(x, y) & 0xFFFFFF; }
    // Counts pixels of exactly this colour. The right and bottom edges of r are excluded, as is
    // usual for a RECT.
    int Count(COLORREF c, const RECT& r) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += At(x, y) == c;
        return n;
    }
};

// Returns a graph that is laid out and ready to query or draw. Layout runs after the series is
// set, because the view range is derived from the series' extents. The flags keep their defaults,
// so tests that need others build the window themselves.
std::unique_ptr<CGraphWnd> Graph(CGraphWnd::SGraphData* s, int w, int h) {
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
    // function that returns one.
    EXPECT_TRUE(plat::ui::EnsureApplication());
    auto g = std::make_unique<CGraphWnd>();
    g->SetGraphData(s);
    g->Layout(w, h, nullptr);
    return g;
}

}  // namespace

TEST(GraphPainting, PlotRectangleMarginsAndFrame) {
    auto g = Graph(new ThreeCurves, 400, 300);
    const RECT p = g->PlotRect();
    EXPECT_EQ(p.left, 3);
    EXPECT_EQ(p.top, 24);
    EXPECT_EQ(p.bottom, 300 - 18 * 4);
    EXPECT_LT(p.right, 400 - 6);
    EXPECT_GT(p.right, 300);
    double v[4];
    g->GetViewRange(v);
    // The margin is worth 12 pixels of the span. In Y that is 51 * 12 / 300 = 2.04, so the view
    // ends at 52.04; in X it is 49 * 12 / 400 = 1.47, so the view starts at -1.47.
    const double mx = 49.0 * 12 / (p.right - p.left + 0.0), my = 51.0 * 12 / (300 - 0.0);
    // The layout measured the margins on the client size before it shrank the plot.
    EXPECT_NEAR(v[0], -49.0 * 12 / 400, 1e-9);
    EXPECT_NEAR(v[3], 50 + my, 1e-9);
    (void)mx;
    Picture pic(*g);
    ASSERT_TRUE(pic.ok);
    const int midY = (p.top + p.bottom) / 2;
    EXPECT_EQ(pic.At(p.left, midY + 3), 0x000000u);  // frame
    // Two pixels left of the frame is x = 1, still inside the window, where the background has to
    // be untouched.
    EXPECT_EQ(pic.At(p.left - 2, midY + 3), 0xFFFFFFu);
    EXPECT_EQ(pic.At(1, 1), 0xFFFFFFu);
}

// A long profile: its first tick sits close to the plot's left edge.
class LongProfile : public ThreeCurves {
public:
    // X runs over 301 points from 0 to 300, and Y swings by 400 around 700, so the extents 300 to
    // 1100 just hold the curve.
    double v_dGetMaxXValue(int, bool) override { return 300; }
    double v_dGetMinYValue(int, bool) override { return 300; }
    double v_dGetMaxYValue(int, bool) override { return 1100; }
    int v_iGetValueCnt(int) override { return 301; }
    int v_iGetGraphCnt() override { return 1; }
    double v_dGetXYValue(int i, double* x, int) override {
        if (x) *x = i;
        return 700 + 400 * std::sin(i / 20.0);
    }
};

// The tick labels under the plot lie inside the window: none is cut at its left edge.
TEST(GraphPainting, TickLabelsStayInsideTheWindow) {
    for (int width : {400, 700, 1000}) {
        auto g = Graph(new LongProfile, width, 400);
        // Layout sets a view range of its own, so the exact range has to be put in place
        // afterwards; the value 0 then falls on p.left. The arguments have the order of
        // GetViewRange: X minimum, X maximum, Y minimum, Y maximum.
        g->SetViewRange(0, 300, 300, 1100);  // a tick at the left edge of the plot
        const RECT p = g->PlotRect();
        Picture pic(*g);
        ASSERT_TRUE(pic.ok);
        // The text of a label cut by the window's edge touches its first column.
        const RECT edge{0, p.bottom + 2, 2, p.bottom + 16};
        // Two columns by 14 rows: all 28 pixels have to be white.
        EXPECT_EQ(pic.Count(0xFFFFFFu, edge), 2 * (edge.bottom - edge.top)) << width;
    }
}

TEST(GraphPainting, CurveColoursFollowTheTableAndLegendMarkersShowVisibility) {
    auto* s = new ThreeCurves;
    auto g = Graph(s, 400, 300);
    const RECT p = g->PlotRect();
    Picture pic(*g);
    EXPECT_GT(pic.Count(CGraphWnd::CurveColour(1), p), 100);  // the red wave
    EXPECT_GT(pic.Count(CGraphWnd::CurveColour(2), p), 100);  // the magenta line
    EXPECT_EQ(CGraphWnd::CurveColour(1), 0x0000FFu);
    // Index 7 shares its colour with index 2, so in a larger set a colour alone does not identify
    // a curve.
    EXPECT_EQ(CGraphWnd::CurveColour(7), CGraphWnd::CurveColour(2));
    // The magenta line lies at Y = 40.
    double v[4];
    g->GetViewRange(v);
    // The row is computed from the view range and not from the series' extents, since the layout's
    // margins widen the view.
    const int y40 = ValueToPixelY(40, p.top, p.bottom, v[2], v[3]);
    const int xm = (p.left + p.right) / 2;
    bool found = false;
    // One row of tolerance on either side, because the mapping yields whole rows.
    for (int dy = -1; dy <= 1; ++dy) found |= pic.At(xm, y40 + dy) == 0xFF00FFu;
    EXPECT_TRUE(found);
    // Legend markers, entries 14 pixels apart under the plot.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pic.At(9, p.bottom + 24 + 14 * i + 6), CGraphWnd::CurveColour(i) & 0xFFFFFF) << i;
    // A click on the second marker hides the curve and empties its marker.
    EXPECT_TRUE(g->LegendClick(CPoint(9, p.bottom + 24 + 14 + 6)));
    EXPECT_FALSE(s->visible[1]);
    // At x = 30 the click is past the marker, in the row of the first entry, and is not taken.
    EXPECT_FALSE(g->LegendClick(CPoint(30, p.bottom + 24 + 6)));
    // With p.bottom at 228 the three markers are hit at rows 258, 272 and 286. A fourth would be
    // at row 300, so this click meets no entry.
    EXPECT_FALSE(g->LegendClick(CPoint(9, p.bottom + 24 + 14 * 3 + 6)));
    Picture hidden(*g);
    EXPECT_EQ(hidden.At(9, p.bottom + 24 + 14 + 6), 0xFFFFFFu);
    // The check can ask for zero because nothing else in the plot is red.
    EXPECT_EQ(hidden.Count(0x0000FF, p), 0);
}

TEST(GraphPainting, StarModeOutsideThePointsDrawsOnlyTheDecorations) {
    const double y[] = {1, 3, 2, 5, 4};
    auto* s = Linear::FromFLOAT64(y, 5, "s");
    s->v_AddControlLine(true, 2.5, "", 0, 0);
    auto g = Graph(s, 300, 200);
    const RECT p = g->PlotRect();
    // The second argument selects the point: 3 is among the five, while 99 below is past them, and
    // then neither green nor blue may appear in the plot.
    g->SetDrawStarMode(1, 3);
    Picture star(*g);
    EXPECT_GT(star.Count(0x00FF00, p), 20);  // green rays
    EXPECT_GT(star.Count(0x0000FF, p), 20);  // red centre
    g->SetDrawStarMode(1, 99);
    Picture none(*g);
    EXPECT_EQ(none.Count(0x00FF00, p), 0);
    EXPECT_EQ(none.Count(0xFF0000, p), 0);
    // The control line is still drawn: two black pixel rows across the plot.
    double v[4];
    g->GetViewRange(v);
    const int yl = ValueToPixelY(2.5, p.top, p.bottom, v[2], v[3]);
    int black = 0;
    // A column counts when either of the two rows is black, so the test does not depend on both
    // rows being hit exactly.
    for (int x = p.left + 1; x < p.right; ++x) black += none.At(x, yl) == 0 || none.At(x, yl - 1) == 0;
    EXPECT_GT(black, (p.right - p.left) * 9 / 10);
    // Star and segment modes draw no legend.
    EXPECT_EQ(none.At(9, p.bottom + 24 + 6), 0xFFFFFFu);
}

TEST(GraphPainting, ControlPointLabelBoxPlacement) {
    const double y[] = {0, 10};
    // The two graphs differ in flag 0x100 alone, so a pixel that differs between their pictures
    // belongs to what this flag adds. The point (0.5, 5) is the middle of the curve from (0, 0) to
    // (1, 10).
    auto make = [&](DWORD flags) {
        auto* s = Linear::FromFLOAT64(y, 2, "");
        s->v_AddControlPoint(0.5, 5, "label", flags, 0);
        return Graph(s, 300, 200);
    };
    auto with = make(0x100 | 0x40), without = make(0x40);
    Picture a(*with), b(*without);
    const RECT p = with->PlotRect();
    double v[4];
    with->GetViewRange(v);
    const int px = ValueToPixelX(0.5, p.left, p.right, v[0], v[1]);
    const int py = ValueToPixelY(5, p.top, p.bottom, v[2], v[3]);
    // These starting values fail the checks below: with two equal pictures left stays 100000 and
    // bottom stays -1, so a box that is not drawn cannot pass.
    int left = 100000, bottom = -1;
    for (int yy = 0; yy < 200; ++yy)
        for (int xx = 0; xx < 300; ++xx)
            if (a.At(xx, yy) != b.At(xx, yy)) {
                left = std::min(left, xx);
                bottom = std::max(bottom, yy);
            }
    EXPECT_EQ(left, px - 2);  // the box starts 2 pixels left of the point
    // Rows grow downwards, so the last row that differs has to lie 3 to 5 rows above the point.
    EXPECT_LE(bottom, py - 3);
    EXPECT_GE(bottom, py - 5);
}

// A profile's X axis starts at the plot's left edge, three pixels inside the window: its
// first label shows whole, from the window's edge on, and each label stays under its tick.
TEST(GraphPainting, FirstXLabelLiesWholeInsideTheWindow) {
    for (const int width : {887, 420}) {
        SCOPED_TRACE(width);
        std::vector<double> y(23);
        // 23 values from -1900 to -1900 + 37 * 22 = -1086, at X = 0 to 22.
        for (size_t i = 0; i < y.size(); ++i) y[i] = -1900.0 + 37.0 * double(i);
        EXPECT_TRUE(plat::ui::EnsureApplication());
        auto g = std::make_unique<CGraphWnd>();
        // The flag has to be set before Layout, which derives the view range. With it X starts at
        // exactly 0, without the margin that ThreeCurves gets.
        g->SetFlags(GWF_INTEGER_X, GWF_INTEGER_X);
        g->SetGraphData(Linear::FromFLOAT64(y.data(), int(y.size()), "p"));
        g->Layout(width, 400, nullptr);
        double v[4];
        g->GetViewRange(v);
        // The checks that follow are about a label at the left edge and would say nothing for a
        // view that starts elsewhere, so the test ends here in that case.
        ASSERT_EQ(v[0], 0.0) << "a tick and its label at the left edge";
        Picture pic(*g);
        ASSERT_TRUE(pic.ok);
        const RECT p = g->PlotRect();
        // The columns of the label band under the plot that hold text, from the window's edge.
        const auto inked = [&](int x) {
            // Looks at the fifteen rows below the plot's bottom; one pixel that is not white is
            // enough.
            for (int yy = p.bottom + 1; yy < p.bottom + 16; ++yy)
                if (pic.At(x, yy) != 0xFFFFFF) return true;
            return false;
        };
        // The scan gives up after 40 columns, so a missing label ends in a failed assertion and
        // not in an endless loop.
        int first = 0;
        while (first < 40 && !inked(first)) ++first;
        ASSERT_LT(first, 40) << "the first label is drawn by its tick";
        EXPECT_GE(first, 1) << "nothing of it cut off by the window's edge";
        // Up to two blank columns are taken as the gap between characters; three in a row end the
        // label.
        int end = first;
        while (end < first + 40 && (inked(end) || inked(end + 1) || inked(end + 2))) ++end;
        EXPECT_LT(end, p.left + 40) << "one short label, by its tick";
    }
}

TEST(GraphLayout, IntegerXShowsAtMostOnePointPerPixel) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    std::vector<double> y(1000);
    // Neighbouring points differ with i % 7, so a read-out that is off by one point shows up in Y
    // as well as in X.
    for (int i = 0; i < 1000; ++i) y[i] = i % 7;
    auto g = std::make_unique<CGraphWnd>();
    g->SetFlags(GWF_INTEGER_X, GWF_INTEGER_X);
    g->SetGraphData(Linear::FromFLOAT64(y.data(), 1000, "p"));
    g->m_strXAxisName = "X";
    g->m_strYAxisName = "Z";
    g->Layout(500, 300, nullptr);
    double v[4];
    g->GetViewRange(v);
    EXPECT_EQ(v[0], 0.0);
    // There are 1000 points for 500 pixels of client width, so the first view is cut at 500 and
    // does not reach the last point.
    EXPECT_EQ(v[1], 500.0);
    const RECT p = g->PlotRect();
    // The read-out at integer X shows the value of the point under the cursor.
    // A pixel a little right of a point reads out that point, one a little left of the next
    // point reads out the next.
    int below = -1, above = -1;
    double xb = 0, xa = 0;
    // Finds one pixel just right of a point and one just left of a point. The bounds stay 0.05
    // clear of whole and half values, so that floating-point error cannot tip the rounding. The
    // scan needs the fraction of x to change from pixel to pixel, which it does as 500 units of X
    // are spread over a plot narrower than the window.
    for (int px = p.left + 50; px <= p.right; ++px) {
        const double x = PixelToValueX(px, p.left, p.right, v[0], v[1]);
        const double f = x - std::floor(x);
        if (below < 0 && f > 0.05 && f < 0.45) below = px, xb = x;
        if (above < 0 && f > 0.55 && f < 0.95) above = px, xa = x;
    }
    ASSERT_GE(below, 0);
    ASSERT_GE(above, 0);
    // The nearest point wins: x = 52.3 reads out point 52 with Z = 52 % 7 = 3, and x = 52.7 reads
    // out point 53 with Z = 4.
    const int ib = static_cast<int>(std::floor(xb)), ia = static_cast<int>(std::floor(xa)) + 1;
    CString xt, yt;
    g->ReadOut(CPoint(below, (p.top + p.bottom) / 2), xt, yt);
    EXPECT_EQ(xt.str(), "X=" + std::to_string(ib));
    EXPECT_EQ(yt.str(), "Z=" + std::to_string(ib % 7));
    // The cursor's height does not matter: at the top of the plot Z is still the value of the
    // point.
    g->ReadOut(CPoint(above, p.top), xt, yt);
    EXPECT_EQ(xt.str(), "X=" + std::to_string(ia));
    EXPECT_EQ(yt.str(), "Z=" + std::to_string(ia % 7));
    // Right of the plot both strings have to be cleared, although they still hold the text of the
    // call before.
    g->ReadOut(CPoint(p.right + 3, p.top), xt, yt);
    EXPECT_TRUE(xt.IsEmpty());
    EXPECT_TRUE(yt.IsEmpty());
}

TEST(GraphLayout, DecibelReadOutOfZeroIsZero) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    // The amplitudes are 0, 5 and 1, and the largest, 5, is the 0 dB reference. Zero has no
    // logarithm and is read out as 0 instead of minus infinity.
    const COMPLEX_FLOAT32 c[] = {{0, 0}, {3, 4}, {1, 0}};
    CString name = "d";
    auto g = std::make_unique<CGraphWnd>();
    g->SetFlags(GWF_INTEGER_X, GWF_INTEGER_X);
    g->SetGraphData(Linear::FromComplex(c, 3, CGraphWnd::kCompDecibel, name));
    g->Layout(300, 200, nullptr);
    const RECT p = g->PlotRect();
    double v[4];
    g->GetViewRange(v);
    CString xt, yt;
    g->ReadOut(CPoint(ValueToPixelX(0, p.left, p.right, v[0], v[1]), p.top + 5), xt, yt);
    EXPECT_EQ(yt, CString("Y=0"));
    g->ReadOut(CPoint(ValueToPixelX(2, p.left, p.right, v[0], v[1]), p.top + 5), xt, yt);
    // The value is -13.979; only the first eight characters are compared, so the number of further
    // digits does not matter.
    EXPECT_EQ(yt.str().substr(0, 8), "Y=-13.97");  // 20 log10(1 / 5)
    Picture pic(*g);
    EXPECT_TRUE(pic.ok);
}

TEST(GraphActions, WheelZoomKeepsTheValueUnderTheCursor) {
    const double y[] = {0, 100};
    auto g = Graph(Linear::FromFLOAT64(y, 2, ""), 400, 300);
    const RECT p = g->PlotRect();
    double v0[4], v[4];
    g->GetViewRange(v0);
    // A point away from the centre, so that a zoom about the middle of the plot would fail the
    // checks.
    const CPoint at(p.left + 100, p.top + 50);
    const double x = PixelToValueX(at.x, p.left, p.right, v0[0], v0[1]);
    const double yy = PixelToValueY(at.y, p.top, p.bottom, v0[2], v0[3]);
    // One notch of 120 halves both spans, so two of them leave a quarter.
    g->WheelZoom(120, at);
    g->WheelZoom(120, at);
    g->GetViewRange(v);
    EXPECT_NEAR(v[1] - v[0], (v0[1] - v0[0]) / 4, 1e-12);
    EXPECT_NEAR(v[3] - v[2], (v0[3] - v0[2]) / 4, 1e-12);
    EXPECT_NEAR(PixelToValueX(at.x, p.left, p.right, v[0], v[1]), x, 1e-9);
    EXPECT_NEAR(PixelToValueY(at.y, p.top, p.bottom, v[2], v[3]), yy, 1e-9);
    g->WheelZoom(0, at);
    double same[4];
    g->GetViewRange(same);
    EXPECT_EQ(same[0], v[0]);
    // Eighty more halvings would divide the span by about 1.2e24, but it has to stop at 1e-13. The
    // factor 0.999 leaves room for rounding.
    for (int i = 0; i < 80; ++i) g->WheelZoom(120, at);
    g->GetViewRange(v);
    EXPECT_GE(v[1] - v[0], 1e-13 * 0.999);
    // The limit does not block the way back: one notch out doubles the span again.
    g->WheelZoom(-120, at);
    g->GetViewRange(same);
    EXPECT_NEAR(same[1] - same[0], 2 * (v[1] - v[0]), 1e-20);
}

TEST(GraphActions, PanFitAndBand) {
    const double y[] = {0, 100};
    auto g = Graph(Linear::FromFLOAT64(y, 2, ""), 400, 300);
    const RECT p = g->PlotRect();
    double v0[4], v[4];
    g->GetViewRange(v0);
    g->PanBy(10, 0);  // dragged 10 pixels to the right
    g->GetViewRange(v);
    // Dragging the picture to the right brings smaller X values into view, so both ends drop by
    // the worth of 10 pixels and the span is kept.
    const double dx = 10 * (v0[1] - v0[0]) / (p.right - p.left);
    EXPECT_NEAR(v[0], v0[0] - dx, 1e-12);
    EXPECT_NEAR(v[1], v0[1] - dx, 1e-12);
    EXPECT_EQ(v[2], v0[2]);
    g->FitToWindow();  // the exact extents, without the layout's margins
    g->GetViewRange(v);
    EXPECT_EQ(v[0], 0.0);
    EXPECT_EQ(v[1], 1.0);
    EXPECT_EQ(v[2], 0.0);
    EXPECT_EQ(v[3], 100.0);
    // The band is the upper left quarter of the plot. Its top row gives the Y maximum and its
    // bottom row the minimum. The range 0 to 100 written out in the last check holds because
    // FitToWindow has just set it.
    g->ZoomToBand(RECT{p.left, p.top, (p.left + p.right) / 2, (p.top + p.bottom) / 2});
    g->GetViewRange(v);
    EXPECT_NEAR(v[0], 0.0, 1e-12);
    EXPECT_NEAR(v[3], 100.0, 1e-12);
    EXPECT_NEAR(v[2], PixelToValueY((p.top + p.bottom) / 2, p.top, p.bottom, 0, 100), 1e-12);
}

TEST(GraphActions, ZeroSizedPlotNeitherZoomsPansNorReadsOut) {
    const double y[] = {0, 100};
    // The plot's margins need more than 5 x 5 pixels, so no plot area is left.
    auto g = Graph(Linear::FromFLOAT64(y, 2, ""), 5, 5);
    double v0[4], v[4];
    g->GetViewRange(v0);
    g->WheelZoom(120, CPoint(2, 2));
    g->PanBy(3, 3);
    g->GetViewRange(v);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], v0[i]);
    // Equality alone would accept a range that was infinite before the zoom as well, so the values
    // are also tested for being finite.
    for (double d : v) EXPECT_TRUE(std::isfinite(d));
    CString xt, yt;
    g->ReadOut(CPoint(2, 2), xt, yt);
    EXPECT_TRUE(xt.IsEmpty());
    Picture pic(*g);
    EXPECT_TRUE(pic.ok);
    // Without a series: the empty 0..1 frame.
    CGraphWnd empty;
    empty.Layout(200, 100, nullptr);
    empty.GetViewRange(v);
    EXPECT_EQ(v[1], 1.0);
    Picture e(empty);
    EXPECT_TRUE(e.ok);
    EXPECT_FALSE(empty.LegendClick(CPoint(9, 80)));
}

TEST(GraphBitmap, RowsArePaddedAndGdalReadsThePicture) {
    TempDir dir;
    const double y[] = {0, 1, 0};
    auto narrow = Graph(Linear::FromFLOAT64(y, 3, ""), 3, 40);
    const std::string p3 = dir.File("narrow.bmp");
    ASSERT_EQ(narrow->SaveBitmap(p3.c_str()), 1);
    // A row of 3 pixels takes 9 bytes and is padded to a multiple of 4, that is 12. 40 rows make
    // 480 bytes, and with 54 bytes of headers the file has 534.
    EXPECT_EQ(std::filesystem::file_size(p3), 54u + 12u * 40u);
    std::ifstream f(p3, std::ios::binary);
    unsigned char h[54];
    f.read(reinterpret_cast<char*>(h), 54);
    EXPECT_EQ(h[0], 'B');
    EXPECT_EQ(h[1], 'M');
    // Offset 10 tells where the pixels start, right after headers of 14 + 40 bytes, and offset 28
    // holds the bits per pixel. Both fields are little-endian, so the low byte comes first.
    EXPECT_EQ(h[10], 54);
    EXPECT_EQ(h[28], 24);
    EXPECT_EQ(h[34] | h[35] << 8, 0);  // image size field 0

    auto g = Graph(new ThreeCurves, 160, 120);
    const std::string path = dir.File("g.bmp");
    ASSERT_EQ(g->SaveBitmap(path.c_str()), 1);
    // The directories do not exist, so the file cannot be created and the result is 0.
    EXPECT_EQ(g->SaveBitmap(dir.File("no/such/g.bmp").c_str()), 0);
#ifdef DARUR_HAVE_GDAL
    // The drivers have to be registered before GDALOpen can recognise a file.
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(GDALGetRasterXSize(ds), 160);
    EXPECT_EQ(GDALGetRasterYSize(ds), 120);
    ASSERT_EQ(GDALGetRasterCount(ds), 3);
    Picture pic(*g);
    std::vector<unsigned char> band[3];
    // GDAL counts bands from 1 and delivers them here as red, green and blue, although a BMP
    // stores blue first.
    for (int b = 0; b < 3; ++b) {
        band[b].resize(160 * 120);
        ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, b + 1), GF_Read, 0, 0, 160, 120, band[b].data(), 160, 120,
                               GDT_Byte, 0, 0),
                  CE_None);
    }
    // Mismatches are counted and checked once; a check per pixel could print 19200 failures.
    int differ = 0;
    for (int yy = 0; yy < 120; ++yy)
        for (int xx = 0; xx < 160; ++xx) {
            const COLORREF c = pic.At(xx, yy);
            const size_t i = static_cast<size_t>(yy) * 160 + xx;
            differ += band[0][i] != GetRValue(c) || band[1][i] != GetGValue(c) || band[2][i] != GetBValue(c);
        }
    EXPECT_EQ(differ, 0);
    GDALClose(ds);
#endif
}

TEST(GraphPainting, DecibelAxisDrawsItsZeroLineAtTheReferenceAmplitude) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    std::vector<COMPLEX_FLOAT32> c(64);
    // The real parts rise from 0.02 to 0.02 + 63 * 0.015 = 0.965 and the imaginary parts are 0, so
    // the largest amplitude is the last one.
    for (int i = 0; i < 64; ++i) c[static_cast<size_t>(i)] = COMPLEX_FLOAT32{0.02f + i * 0.015f, 0.0f};
    CString name = "db";
    auto g = std::make_unique<CGraphWnd>();
    g->SetGraphData(Linear::FromComplex(c.data(), 64, CGraphWnd::kCompDecibel, name));
    g->Layout(400, 300, nullptr);
    Picture pic(*g);
    const RECT p = g->PlotRect();
    double v[4];
    g->GetViewRange(v);
    const double r = g->GetGraphData()->v_dGetMaxYValue(-1);
    // 0 dB is the amplitude r itself: a grid line across the plot there.
    const int y0db = p.bottom - static_cast<int>(std::ceil((p.bottom - p.top) * (r - v[2]) / (v[3] - v[2])));
    // The count starts one column inside the plot, so that the black frame is not taken for a part
    // of the line.
    int black = 0;
    for (int x = p.left + 1; x < p.right; ++x) black += pic.At(x, y0db) == 0;
    EXPECT_GT(black, (p.right - p.left) * 8 / 10);
    // The same values on a linear axis have no line there.
    auto lin = std::make_unique<CGraphWnd>();
    std::vector<double> a(64);
    // With positive real parts and no imaginary ones, re is the amplitude itself, so both graphs
    // hold the same values.
    for (int i = 0; i < 64; ++i) a[static_cast<size_t>(i)] = c[static_cast<size_t>(i)].re;
    lin->SetGraphData(Linear::FromFLOAT64(a.data(), 64, "lin"));
    lin->Layout(400, 300, nullptr);
    Picture plain(*lin);
    int blackLinear = 0;
    // p and y0db come from the first graph. They fit here because both windows have the same size
    // and one curve.
    for (int x = p.left + 1; x < p.right; ++x) blackLinear += plain.At(x, y0db) == 0;
    EXPECT_LT(blackLinear, (p.right - p.left) / 2);
}

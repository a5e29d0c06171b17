// The image window's mouse tools, keys, status texts and coordinate conversions.
#include <cmath>
#include <cstring>

#include "ShapeManager.h"
#include "ShapeParam.h"
#include "ViewRectMessages.h"
#include "WindowFixture.h"

using namespace wintest;

namespace {

int Pattern(int x, int y) {
    return (x * 7 + y * 3) & 0xFF;
}

// A view with a subset origin, a reading step and a simple georeference: longitude x / 100,
// latitude y / 100 degrees of the pixel (x, y).
class MapView : public FakeView {
public:
    MapView(int w, int h, bool geo, int step = 1, int ox = 0, int oy = 0) : FakeView(1, w, h), m_geo(geo) {
        m_offsetStep = step;
        m_subsetX = ox;
        m_subsetY = oy;
    }
    int GeoTagExist(int) override { return m_geo ? 1 : 0; }
    int FileToMap(SPoint& p, int, bool) override {
        p = SPoint{p.x / 100.0, p.y / 100.0};
        return 1;
    }
    int ImageToMap(SPoint& p, int) override { return FileToMap(p, 0, false); }
    int MapToFile(SPoint& p, int, bool) override {
        p = SPoint{p.x * 100.0, p.y * 100.0};
        return 1;
    }
    void ShowProfile(int axis, int position) override {
        profiles.emplace_back(axis, position);
    }
    std::vector<std::pair<int, int>> profiles;

private:
    bool m_geo;
};

struct Tool : WindowRig {
    Tool() : WindowRig(100, 80) {}
    void Press(int type, CPoint p) {
        window.SetCursorType(type);
        window.OnLButtonDown(MK_LBUTTON, p);
    }
    int H() const { return window.HScrollInfo().nPos; }
    int V() const { return window.VScrollInfo().nPos; }
};

TEST(MouseTools, ZoomClickStepsAboutThePointAndABandZoomsToTheBand) {
    ByteImage img(400, 300, Pattern);
    Tool t;
    t.Load(img.MakeView());
    t.Press(3, CPoint(80, 60));
    EXPECT_EQ(t.parent.Count(viewmsg::kLButtonDown), 1);
    t.window.OnLButtonUp(0, CPoint(90, 70));  // a band of 10 x 10: a click
    EXPECT_DOUBLE_EQ(t.window.GetCurrentScaleDirect(), 2.0);
    // The clicked image point (80, 60), now at (160, 120), is at the window's centre.
    EXPECT_EQ(t.H(), 160 - t.window.ViewWidth() / 2);
    EXPECT_EQ(t.V(), 120 - t.window.ViewHeight() / 2);
    t.Press(2, CPoint(50, 40));
    t.window.OnLButtonUp(0, CPoint(50, 40));
    EXPECT_DOUBLE_EQ(t.window.GetCurrentScaleDirect(), 1.0);
    // A band 11 pixels wide fills the window with itself.
    t.window.SetHScroolPos(0);
    t.window.SetVScroolPos(0);
    t.Press(3, CPoint(20, 20));
    t.window.OnLButtonUp(0, CPoint(31, 25));
    EXPECT_GT(t.window.GetCurrentScaleDirect(), 4.0);
    EXPECT_NE(CWnd::GetCapture(), &t.window);
}

TEST(MouseTools, AoiToolsBuildTheirShapeAndReturnToThePointer) {
    ByteImage img(400, 300, Pattern);
    Tool t;
    t.Load(img.MakeView());
    CShapeManager* shapes = t.window.GetManager();
    ASSERT_NE(shapes, nullptr);
    const int before = shapes->NumEditableShape();
    t.Press(17, CPoint(20, 20));
    t.window.OnMouseMove(MK_LBUTTON, CPoint(40, 40));
    t.window.OnLButtonUp(0, CPoint(40, 40));
    EXPECT_EQ(t.window.GetCursorType(), 1);
    EXPECT_EQ(shapes->NumEditableShape(), before + 1);
    // The closed line collects vertices until the double click.
    t.Press(15, CPoint(10, 10));
    t.window.OnLButtonUp(0, CPoint(10, 10));
    EXPECT_EQ(t.window.GetCursorType(), 15);
    t.window.OnLButtonDown(MK_LBUTTON, CPoint(60, 10));
    t.window.OnLButtonUp(0, CPoint(60, 10));
    t.window.OnLButtonDown(MK_LBUTTON, CPoint(60, 50));
    t.window.OnLButtonDblClk(0, CPoint(60, 50));
    EXPECT_EQ(t.window.GetCursorType(), 1);
    EXPECT_GE(shapes->NumEditableShape(), 1);
}

TEST(MouseTools, ProfileAlongYShowsTheColumnAndDoesNothingElse) {
    Tool t;
    auto* v = new MapView(300, 200, false);
    t.Load(v);
    t.window.OnMouseMove(0, CPoint(37, 12));
    t.Press(5, CPoint(37, 12));
    ASSERT_EQ(v->profiles.size(), 1u);
    EXPECT_EQ(v->profiles[0], std::make_pair(0, 37));
    EXPECT_NE(CWnd::GetCapture(), &t.window);
    EXPECT_EQ(t.H(), 0);
    t.Press(4, CPoint(37, 12));
    EXPECT_EQ(v->profiles.back(), std::make_pair(1, 12));
}

TEST(MouseTools, HandDragStaysInsideTheScrollRange) {
    ByteImage img(400, 300, Pattern);
    Tool t;
    t.Load(img.MakeView());
    t.Press(13, CPoint(50, 40));
    t.window.OnMouseMove(MK_LBUTTON, CPoint(90, 70));  // would scroll before the image
    EXPECT_EQ(t.H(), 0);
    EXPECT_EQ(t.V(), 0);
    t.window.OnMouseMove(MK_LBUTTON, CPoint(50, 40));  // back: 40 right, 30 down over the image
    EXPECT_EQ(t.H(), 40);
    EXPECT_EQ(t.V(), 30);
    t.window.OnMouseMove(MK_LBUTTON, CPoint(-2000, -2000));
    EXPECT_LE(t.H(), t.window.HScrollInfo().nMax - t.window.ViewWidth());
    EXPECT_GE(t.H(), 40);
    t.window.OnLButtonUp(0, CPoint(-2000, -2000));
    EXPECT_NE(CWnd::GetCapture(), &t.window);
}

TEST(MouseTools, HandMovesInWholePixelsWhenMagnified) {
    ByteImage img(400, 300, Pattern);
    Tool t;
    t.Load(img.MakeView());
    t.window.SetScaleDirect(3);
    t.window.SetHScroolPos(30);
    t.Press(13, CPoint(7, 7));  // snapped to (6, 6)
    t.window.OnMouseMove(MK_LBUTTON, CPoint(8, 8));
    EXPECT_EQ(t.H(), 30);
    t.window.OnMouseMove(MK_LBUTTON, CPoint(10, 10));  // snapped to 9: one pixel of 3
    EXPECT_EQ(t.H(), 27);
    t.window.OnMouseMove(MK_LBUTTON, CPoint(11, 11));
    EXPECT_EQ(t.H(), 27);
}

TEST(Keys, PagesAndArrowsStopAtTheEnds) {
    ByteImage img(400, 300, Pattern);
    Tool t;
    t.Load(img.MakeView());
    const int last = t.window.VScrollInfo().nMax - static_cast<int>(t.window.VScrollInfo().nPage) + 1;
    for (int i = 0; i < 10; ++i) t.window.KeyDown(VK_NEXT);
    EXPECT_EQ(t.V(), last);
    t.window.KeyDown(VK_PRIOR);
    EXPECT_EQ(t.V(), std::max(0, last - static_cast<int>(t.window.VScrollInfo().nPage)));
    t.window.KeyDown(VK_END);
    EXPECT_EQ(t.H(), t.window.HScrollInfo().nMax - static_cast<int>(t.window.HScrollInfo().nPage) + 1);
    t.window.KeyDown(VK_HOME);
    EXPECT_EQ(t.H(), 0);
    t.window.KeyDown(VK_LEFT);
    EXPECT_EQ(t.H(), 0);
    t.window.KeyDown(VK_RIGHT);
    EXPECT_EQ(t.H(), 10);
    t.window.SetScaleDirect(2);
    t.window.KeyDown(VK_HOME);
    t.window.KeyDown(VK_RIGHT);
    EXPECT_EQ(t.H(), 20);
    t.window.KeyDown(VK_ADD);
    EXPECT_DOUBLE_EQ(t.window.GetCurrentScaleDirect(), 3.0);
}

TEST(StatusTexts, ScalePositionWithStepAndSubset) {
    Tool t;
    char s[64], p[64], v[64], g[64];
    std::strcpy(s, "x");
    t.window.GetStatusString(s, 64, p, 64, v, 64, g, 64);
    EXPECT_STREQ(s, "");  // no views: all empty
    t.Load(new MapView(300, 200, false));
    t.window.OnMouseMove(0, CPoint(10, 20));
    t.window.GetStatusString(s, 64, p, 64, v, 64, g, 64);
    EXPECT_STREQ(s, "100 %");
    EXPECT_STREQ(p, "10, 20");
    EXPECT_STREQ(g, "");  // no georeference
    t.window.CloseAllView();
    t.Load(new MapView(300, 200, false, 2, 100, 50));
    t.window.OnMouseMove(0, CPoint(10, 20));
    t.window.GetStatusString(s, 64, p, 64, v, 64, g, 64);
    EXPECT_STREQ(p, "10 (120), 20 (90)");
    t.window.SetScaleDirect(2);
    t.window.GetStatusString(s, 64, p, 64, v, 64, g, 64);
    EXPECT_STREQ(s, "200 %");
    EXPECT_STREQ(p, "5 (110), 10 (70)");
}

TEST(StatusTexts, MeasuringOneDegreeOfLatitude) {
    Tool t;
    t.Load(new MapView(300, 300, true));
    t.window.OnMouseMove(0, CPoint(0, 0));
    t.Press(12, CPoint(0, 0));
    t.window.OnMouseMove(MK_LBUTTON, CPoint(0, 100));  // latitude 1 degree further
    char s[64], p[64], v[64], g[256];
    t.window.GetStatusString(s, 64, p, 64, v, 64, g, 256);
    const std::string geo(g);
    EXPECT_NE(geo.find(" D=111,12000 km"), std::string::npos) << geo;
    t.window.OnLButtonUp(0, CPoint(0, 100));
    t.window.GetStatusString(s, 64, p, 64, v, 64, g, 256);
    EXPECT_EQ(std::string(g).find("D="), std::string::npos);
    char tiny[8];
    t.Press(12, CPoint(0, 0));
    t.window.OnMouseMove(MK_LBUTTON, CPoint(0, 100));
    t.window.GetStatusString(s, 64, p, 64, v, 64, tiny, 8);
    EXPECT_LT(std::strlen(tiny), 8u);
}

TEST(Coordinates, ConversionsNeedGeoreference) {
    Tool t;
    double lat = -1, lon = -1;
    EXPECT_EQ(t.window.XYToGrad(1, 1, lat, lon), 0);  // no view
    t.Load(new MapView(300, 200, false));
    EXPECT_EQ(t.window.XYToGrad(1, 1, lat, lon), 0);
    EXPECT_EQ(lat, -1);
    SPoint a{7, 7}, b{7, 7};
    EXPECT_EQ(t.window.GetViewRectCoord(a, b), 0);
    EXPECT_EQ(a.x, 7);
    t.window.CloseAllView();
    t.Load(new MapView(300, 200, true));
    t.window.SetHScroolPos(50);
    ASSERT_EQ(t.window.XYToGrad(10, 20, lat, lon), 1);
    EXPECT_DOUBLE_EQ(lon, 0.60);
    EXPECT_DOUBLE_EQ(lat, 0.20);
    int x = 0, y = 0;
    ASSERT_EQ(t.window.GradToXY(lat, lon, x, y), 1);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    // The extent is the image's, wherever the window is scrolled.
    ASSERT_EQ(t.window.GetViewRectCoord(a, b), 1);
    EXPECT_DOUBLE_EQ(a.x, 0.0);
    EXPECT_DOUBLE_EQ(a.y, 0.0);
    EXPECT_DOUBLE_EQ(b.x, 1.99);  // latitude of the last row
    EXPECT_DOUBLE_EQ(b.y, 2.99);  // longitude of the last column
}

TEST(Coordinates, AoiFiguresInMetres) {
    Tool t;
    t.Load(new MapView(300, 200, true));
    ShapeParam in(TypeEleptic, 1), out(TypeEleptic, 1);
    ElepticDescript e{100, 100, 40, 20, 0, 0};
    in.SetParameters(&e);
    ASSERT_EQ(t.window.TransvertToMeter(&in, &out), 1);
    ElepticDescript r{};
    ASSERT_EQ(out.GetParameters(&r), 1);
    EXPECT_DOUBLE_EQ(r.x, 1.0);  // centre latitude
    EXPECT_NEAR(r.width, 40 * 1111.95, 300);
    EXPECT_NEAR(r.area, M_PI * (r.width / 2) * (r.height / 2), 1e-6);
    ShapeParam line(TypeCurveLine, 1), lineOut(TypeCurveLine, 1);
    CurveLineDescrit c;
    for (SPoint p : {SPoint{0, 0}, SPoint{100, 0}, SPoint{100, 100}, SPoint{0, 100}}) c.vertices.Add(p);
    line.SetParameters(&c);
    ASSERT_EQ(t.window.TransvertToMeter(&line, &lineOut), 1);
    CurveLineDescrit lr;
    ASSERT_EQ(lineOut.GetParameters(&lr), 1);
    EXPECT_NEAR(lr.area, 1.2364e10, 0.0005e10);  // one degree square at the equator
    EXPECT_EQ(t.window.TransvertToMeter(nullptr, nullptr), 0);
}

TEST(MouseTools, RightButtonAsksTheParentForTheContextMenu) {
    Tool t;
    t.Load(new MapView(300, 200, false));
    t.window.OnRButtonDown(0, CPoint(5, 6));
    t.window.OnRButtonUp(0, CPoint(5, 6));
    EXPECT_EQ(t.parent.Count(viewmsg::kRButtonDown), 1);
    EXPECT_EQ(t.parent.Count(viewmsg::kContextMenu), 1);
}

}  // namespace

namespace {

// Pixels of a shot that differ from another shot of the same size.
std::vector<std::pair<int, int>> Differences(const Shot& a, const Shot& b) {
    std::vector<std::pair<int, int>> d;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
            if (a.At(x, y) != b.At(x, y)) d.emplace_back(x, y);
    return d;
}

TEST(MouseTools, TheZoomBandShowsWhileDraggedAndLeavesNothingBehind) {
    ByteImage img(400, 300, Pattern);
    for (int type : {2, 3}) {
        Tool t;
        t.Load(img.MakeView());
        WindowRig::Pump();
        const Shot plain = Render(t.window, 100, 80);
        t.Press(type, CPoint(60, 50));
        t.window.OnMouseMove(MK_LBUTTON, CPoint(20, 15));  // dragged up and left: inverted band
        const Shot dragged = Render(t.window, 100, 80);
        // The outline of (20, 15)-(60, 50) is inverted, and nothing else changed.
        const auto diff = Differences(plain, dragged);
        const size_t outline = 2 * (41 + 36) - 4;
        EXPECT_EQ(diff.size(), outline) << "type " << type;
        for (auto [x, y] : diff) {
            EXPECT_TRUE(x == 20 || x == 60 || y == 15 || y == 50) << x << "," << y;
            EXPECT_EQ(dragged.At(x, y), 0xFFFFFFu - plain.At(x, y));
        }
        EXPECT_EQ(dragged.At(40, 30), plain.At(40, 30));  // inside the band
        // Moving on redraws the band in its new place only.
        t.window.OnMouseMove(MK_LBUTTON, CPoint(70, 60));
        const Shot moved = Render(t.window, 100, 80);
        EXPECT_EQ(moved.At(20, 15), plain.At(20, 15));
        EXPECT_NE(moved.At(70, 60), plain.At(70, 60));
        // Released: a small band is a click; what shows then is what a full repaint draws.
        t.window.OnLButtonUp(0, CPoint(65, 55));
        EXPECT_FALSE(t.window.IsBandShown());
        const Shot after = Render(t.window, 100, 80);
        t.window.ClearRasterDataReady();
        t.window.Invalidate(TRUE);
        const Shot repaint = Render(t.window, 100, 80);
        EXPECT_TRUE(Differences(after, repaint).empty()) << "type " << type;
    }
}

}  // namespace

namespace {

TEST(MouseTools, TheMeasuringLineShowsWhileDraggedAndGoesWithTheRelease) {
    ByteImage img(400, 300, [](int, int) { return 90; });
    Tool t;
    t.Load(img.MakeView());
    WindowRig::Pump();
    const Shot plain = Render(t.window, 100, 80);
    t.Press(12, CPoint(10, 10));
    t.window.OnMouseMove(MK_LBUTTON, CPoint(70, 50));
    WindowRig::Pump();
    const Shot dragged = Render(t.window, 100, 80);
    // Somewhere along the line from (10, 10) to (70, 50) the picture changed.
    int changed = 0;
    for (int k = 0; k <= 60; ++k) {
        const int x = 10 + k, y = 10 + (k * 40) / 60;
        for (int dy = -1; dy <= 1; ++dy) changed += dragged.At(x, y + dy) != plain.At(x, y + dy);
    }
    EXPECT_GT(changed, 30);
    EXPECT_EQ(dragged.At(90, 10), plain.At(90, 10));  // far from it nothing changed
    t.window.OnLButtonUp(0, CPoint(70, 50));
    WindowRig::Pump();
    const Shot after = Render(t.window, 100, 80);
    EXPECT_TRUE(Differences(after, plain).empty());
}

}  // namespace

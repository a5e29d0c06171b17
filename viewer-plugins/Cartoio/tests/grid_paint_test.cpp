// The map layers on an image window: grid lines, points and shapefile outlines painted over a
// small georeferenced raster, checked pixel by pixel against positions worked out by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "MapGeo.h"
#include "MapManager.h"
#include "MapShp.h"
#include "ViewRaster.h"
#include "ViewRect.h"
#include "ViewVector.h"
#include "fixtures.h"
#include "plat/ui/app.h"
#include "plat/ui/dc.h"
#include "plat/ui/wnd.h"

namespace {

// Raster and window share this size, so a raster pixel is expected at the same column and row of
// the window.
constexpr int W = 120, H = 100;
constexpr double Lon0 = 10, Lat0 = 51, Step = 0.01;  // pixel (x, y): 10 + x/100 E, 51 - y/100 N

// A raw 8-bit raster of one grey value with a plain degree grid as georeference.
class GeoRaster : public CViewRaster {
public:
    int GeoTagExist(int channel) override { return channel == 0; }
    int FileToMap(SPoint& p, int channel, bool) override {
        if (channel != 0) return 0;
        p = {Lon0 + p.x * Step, Lat0 - p.y * Step};
        return 1;
    }
    int MapToFile(SPoint& p, int channel, bool) override {
        if (channel != 0) return 0;
        p = {(p.x - Lon0) / Step, (Lat0 - p.y) / Step};
        return 1;
    }
};

// Returns null if the view can't be created; otherwise the caller receives the pointer. The
// fixture passes it on to the window and does not delete it itself.
GeoRaster* MakeRaster(const std::string& path, uint8_t grey) {
    std::vector<uint8_t> px(size_t(W) * H, grey);
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before Create opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(px.data()), std::streamsize(px.size()));
    CreateViewStruct o;
    // Clears the options first, so fields and channels not set below are zero.
    std::memset(&o, 0, sizeof o);
    o.iWidth = W;
    o.iHeight = H;
    o.aiRawType[0] = 1;
    o.aiRawPixelStride[0] = 1;
    // One byte per pixel and no padding between rows, matching the W * H bytes written above.
    o.aiRawRowStride[0] = W;
    o.uOptions = 0x8;
    o.iStretchMode = 1;
    auto* v = new GeoRaster;
    if (v->Create(path.c_str(), &o) != 1) {
        delete v;
        return nullptr;
    }
    return v;
}

struct Parent : CWnd {};

// The window as it shows, blue green red per pixel.
struct Shot {
    // Bytes from one row to the next, taken from the bitmap because rows may be padded.
    int stride = 0;
    std::vector<uint8_t> bits;
    // x and y must lie inside a filled shot; they are not checked. The bytes are turned round, as
    // RGB takes red first.
    COLORREF At(int x, int y) const {
        const uint8_t* p = bits.data() + size_t(y) * stride + size_t(x) * 3;
        return RGB(p[2], p[1], p[0]);
    }
};

// With DARUR_SHOTS set, the shot as a 24-bit BMP in that folder.
void KeepShot(const Shot& s, const char* name) {
    const char* folder = std::getenv("DARUR_SHOTS");
    // Does nothing without a folder, or when Render could not make its bitmap.
    if (!folder || !*folder || s.bits.empty()) return;
    // BMP rows are padded to a multiple of 4 bytes: 120 pixels take 360 and need none, while 121
    // would take 363 and be rounded up to 364.
    const uint32_t rowBytes = uint32_t(W * 3 + 3) & ~3u, data = rowBytes * H;
    std::vector<uint8_t> file(54 + data, 0);
    // Writes the low n bytes of v, lowest first, whatever the byte order of the machine.
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) file[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    file[0] = 'B', file[1] = 'M';
    // The pixels start after 14 + 40 = 54 bytes of headers. The positive height means that rows
    // are stored from the bottom up.
    put(2, 54 + data, 4), put(10, 54, 4), put(14, 40, 4), put(18, W, 4), put(22, H, 4);
    put(26, 1, 2), put(28, 24, 2), put(34, data, 4);
    // Turns the picture over for that order: row 0 of the shot goes to stored row 99.
    for (int y = 0; y < H; ++y)
        std::memcpy(&file[54 + size_t(H - 1 - y) * rowBytes], &s.bits[size_t(y) * s.stride], size_t(W) * 3);
    // The language in the name keeps runs in different languages from overwriting each other's
    // pictures.
    const char* lang = std::getenv("DARUR_LANG");
    std::ofstream(std::string(folder) + "/" + name + "-" + (lang ? lang : "1033") + ".bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

class GridPaintTest : public ::testing::Test {
protected:
    TempDir dir;
    Parent parent;
    CViewRect window;
    // Takes the window's address, so it must be declared after window; it is also destroyed before
    // it.
    CMapManager manager{&window, 0, {}};
    GeoRaster* raster = nullptr;

    void SetUp() override {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        ASSERT_TRUE(parent.Create("DarurTestParent", "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, W, H), nullptr, 0));
        ASSERT_EQ(window.Create(&parent), 1);
        window.MoveWindow(0, 0, W, H);
        // The raster is black, so a pixel of another colour was painted by a layer.
        raster = MakeRaster(dir / "img.raw", 0);
        ASSERT_NE(nullptr, raster);
        ASSERT_EQ(0, window.LoadNewLayer(raster, nullptr, 0));
        Pump();
        ASSERT_EQ(0, window.GetActiveIndex());
    }
    void TearDown() override {
        // Undoes SetUp from the inside out: views, window, parent. The layers are locals of the
        // test bodies and are gone by now.
        window.CloseAllView();
        window.DestroyWindow();
        parent.DestroyWindow();
    }
    static void Pump() {
        // Several rounds, because handling one event may queue another.
        for (int i = 0; i < 3; ++i) plat::ui::ProcessEvents();
    }
    // Grid, points and labels get different pure colours, so that a pixel's colour tells which of
    // them painted it.
    GridSettings Settings() const {
        GridSettings s;
        s.GridActive = 1;
        s.PointActive = 1;
        s.StepGridCode = 1;  // 30'
        s.ColorGrid = RGB(255, 0, 0);
        s.ColorPointer = RGB(0, 255, 0);
        s.StylePointer = 2;  // square
        s.SizePointer = 3;
        // Labels without background, well away from their point.
        s.Transparent = 1;
        s.SizeX = 25;
        s.SizeY = 25;
        s.ColorText = RGB(0, 0, 255);
        return s;
    }
    Shot Render() {
        window.ClearRasterDataReady();
        CBitmap bmp;
        Shot s;
        // On failure the shot comes back empty, with no bits for At to read.
        if (!bmp.CreateDIBSection24(W, H)) return s;
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bmp);
        window.PrintClient(&dc);
        // Takes the bitmap out of the context before its pixels are read.
        dc.SelectObject(static_cast<CGdiObject*>(nullptr));
        s.stride = bmp.GetStride();
        // A copy is needed since the bitmap is destroyed on return.
        s.bits.assign(bmp.GetBits(), bmp.GetBits() + size_t(s.stride) * H);
        return s;
    }
};

TEST_F(GridPaintTest, GridLinesAndPointsArePaintedWhereTheirCoordinatesFall) {
    CMapGeo layer(&manager, raster);
    layer.Settings() = Settings();
    layer.SetPointListPath(dir / "Points.txt");
    // 50.8 N 10.3 E lies on pixel (30, 20).
    ASSERT_TRUE(WritePointList(dir / "Points.txt", {{"P", 50.8, 10.3}}));
    // The settings and the point file have to be in place before this call, which builds the image
    // from them.
    ASSERT_EQ(2, layer.LoadDefaultMap(nullptr));
    Pump();
    // The raster is view 0 and the grid is added above it as view 1.
    ASSERT_EQ(2, window.GetNumView());
    ASSERT_NE(nullptr, layer.VectorView());
    EXPECT_EQ(window.GetView(1), layer.VectorView());
    ASSERT_EQ(1, layer.ShowMap(1));
    EXPECT_EQ(1, layer.IsShowMap());

    const Shot s = Render();
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), black = 0;
    // Meridians 10.5 and 11 E at columns 50 and 100, the parallel 50.5 N at row 50.
    for (int y : {5, 35, 75, 95}) {
        EXPECT_EQ(red, s.At(50, y)) << y;
        EXPECT_EQ(red, s.At(100, y)) << y;
    }
    for (int x : {10, 70, 115}) EXPECT_EQ(red, s.At(x, 50)) << x;
    // Between the lines the raster shows through.
    for (auto [x, y] : {std::pair{25, 75}, {75, 25}, {75, 75}, {110, 90}, {49, 40}, {51, 40}, {75, 49}, {75, 51}})
        EXPECT_EQ(black, s.At(x, y)) << x << "," << y;
    // The point's symbol covers its pixel, and nothing far from it.
    EXPECT_EQ(green, s.At(30, 20));
    // Ten rows below the point, well outside a symbol of size 3.
    EXPECT_EQ(black, s.At(30, 30));

    // Hidden: the raster alone.
    ASSERT_EQ(1, layer.ShowMap(0));
    EXPECT_EQ(0, layer.IsShowMap());
    const Shot hidden = Render();
    EXPECT_EQ(black, hidden.At(50, 35));
    EXPECT_EQ(black, hidden.At(30, 20));
}

TEST_F(GridPaintTest, PaintModesSwitchGridAndPointsApart) {
    CMapGeo layer(&manager, raster);
    layer.Settings() = Settings();
    layer.SetPointListPath(dir / "Points.txt");
    ASSERT_TRUE(WritePointList(dir / "Points.txt", {{"P", 50.8, 10.3}}));
    ASSERT_EQ(2, layer.LoadDefaultMap(nullptr));
    Pump();
    layer.ShowMap(1);
    // The first argument switches the grid and the second the points. Nothing is reloaded between
    // the renders, so the image already built must be able to show either part alone.
    ASSERT_TRUE(layer.SetPaintModes(false, true));
    Shot s = Render();
    EXPECT_EQ(COLORREF(0), s.At(50, 35));
    EXPECT_EQ(RGB(0, 255, 0), s.At(30, 20));
    ASSERT_TRUE(layer.SetPaintModes(true, false));
    s = Render();
    EXPECT_EQ(RGB(255, 0, 0), s.At(50, 35));
    EXPECT_EQ(COLORREF(0), s.At(30, 20));
}

TEST_F(GridPaintTest, DestroyingTheGridTakesItsViewOffTheWindow) {
    CMapGeo layer(&manager, raster);
    layer.Settings() = Settings();
    // This file is never created: a missing point list must not keep the grid from being built.
    layer.SetPointListPath(dir / "none.txt");
    ASSERT_EQ(2, layer.LoadDefaultMap(nullptr));
    Pump();
    ASSERT_EQ(2, window.GetNumView());
    // A rebuild replaces the view rather than adding a second one.
    ASSERT_EQ(2, layer.LoadDefaultMap(nullptr));
    Pump();
    EXPECT_EQ(2, window.GetNumView());
    EXPECT_EQ(1, layer.DestroyMap());
    EXPECT_EQ(1, window.GetNumView());
    EXPECT_EQ(nullptr, layer.VectorView());
    EXPECT_EQ(0, layer.IsLoadMap());
    EXPECT_EQ(COLORREF(0), Render().At(50, 35));
}

TEST_F(GridPaintTest, AViewTheWindowClosedIsNotTouchedAgain) {
    // Held by pointer so that the destructor can be run at a chosen moment, while the window still
    // exists.
    auto layer = std::make_unique<CMapGeo>(&manager, raster);
    layer->Settings() = Settings();
    layer->SetPointListPath(dir / "none.txt");
    ASSERT_EQ(2, layer->LoadDefaultMap(nullptr));
    Pump();
    // The window drops the view without the layer being asked. The layer must notice this: the
    // calls below, and its destructor, would otherwise use a view that is gone.
    window.CloseView(1);
    EXPECT_EQ(nullptr, layer->VectorView());
    EXPECT_EQ(1, layer->ShowMap(1));
    EXPECT_EQ(1, layer->DestroyMap());
    // Only the raster is left, so DestroyMap has not closed some other view in place of its own.
    EXPECT_EQ(1, window.GetNumView());
    layer.reset();
}

// A square from 10.2025 to 10.6025 E and 50.3975 to 50.7975 N: columns and rows 20.25 to 60.25,
// drawn on pixels 20 and 60.
TEST_F(GridPaintTest, AShapefileLayerDrawsItsOutlineAndIsHandedOut) {
    // The ring is closed by repeating its first point and runs clockwise, as an outer ring does in
    // a shapefile. The quarter pixel in 20.25 and 60.25 keeps rounding errors from moving an edge
    // to the next pixel.
    ShapeBuilder(5).Poly(5, {{10.2025, 50.7975, 10.6025, 50.7975, 10.6025, 50.3975, 10.2025, 50.3975, 10.2025, 50.7975}}).Write(dir / "square");
    CMapShp layer(&manager, raster);
    ASSERT_EQ(1, layer.LoadMap((dir / "square.shp").c_str(), &window, nullptr));
    Pump();
    ASSERT_EQ(2, window.GetNumView());
    // A reference into the layer list, usable as long as the list is left alone; it is last used
    // before DestroyMap.
    MapTema& t = layer.Layers()[0];
    t.Style = -1;  // outline only
    t.ColorLimits = RGB(255, 255, 0);
    // The style and colour are set directly in the layer's record, so the layer is told to refresh
    // before the next render.
    layer.RefreshLayers();
    EXPECT_EQ(1, layer.IsShowMap());

    const COLORREF yellow = RGB(255, 255, 0), black = 0;
    Shot s = Render();
    // These positions avoid the corners at 20 and 60, where two edges meet and one could stand in
    // for the other.
    for (int v : {25, 40, 55}) {
        EXPECT_EQ(yellow, s.At(20, v)) << v;  // west edge
        EXPECT_EQ(yellow, s.At(60, v)) << v;  // east edge
        EXPECT_EQ(yellow, s.At(v, 20)) << v;  // north edge
        EXPECT_EQ(yellow, s.At(v, 60)) << v;  // south edge
    }
    // The middle stays black because there is no fill; the next two points lie 5 pixels outside
    // the edges.
    EXPECT_EQ(black, s.At(40, 40));
    EXPECT_EQ(black, s.At(15, 40));
    EXPECT_EQ(black, s.At(65, 40));

    CString name;
    CVectorImage* image = nullptr;
    // Index 0 succeeds and fills both arguments. The calls further down give -1 for an index past
    // the last layer and for a layer that is not active.
    ASSERT_EQ(1, layer.GetVectorMap(name, image, 0));
    EXPECT_EQ(t.image.get(), image);
    EXPECT_EQ(dir / "square.shp", std::string(static_cast<const char*>(name)));
    EXPECT_EQ(-1, layer.GetVectorMap(name, image, 1));

    ASSERT_EQ(1, layer.ShowMap(0));
    EXPECT_EQ(black, Render().At(20, 40));
    t.Active = 0;
    EXPECT_EQ(-1, layer.GetVectorMap(name, image, 0));
    EXPECT_EQ(1, layer.DestroyMap());
    EXPECT_EQ(1, window.GetNumView());
}

// Both formats on one window: the grid with a labelled point, and a shapefile layer.
TEST_F(GridPaintTest, GridPointsAndAShapefileLayerShowTogether) {
    CMapGeo grid(&manager, raster);
    grid.Settings() = Settings();
    std::strcpy(grid.Settings().Font.faceName, "DejaVu Sans");
    grid.Settings().Font.height = -11;
    grid.Settings().ColorText = RGB(255, 255, 255);
    // Smaller offsets than in Settings() put the white label close to its point.
    grid.Settings().SizeX = 4;
    grid.Settings().SizeY = 0;
    grid.SetPointListPath(dir / "Points.txt");
    ASSERT_TRUE(WritePointList(dir / "Points.txt", {{"Alpha", 50.7, 10.4}}));  // pixel (40, 30)
    ASSERT_EQ(2, grid.LoadDefaultMap(nullptr));
    ShapeBuilder(5).Poly(5, {{10.2025, 50.7975, 10.6025, 50.7975, 10.6025, 50.3975, 10.2025, 50.3975, 10.2025, 50.7975}})
        .Write(dir / "square");
    CMapShp shapes(&manager, raster);
    ASSERT_EQ(1, shapes.LoadMap((dir / "square.shp").c_str(), &window, nullptr));
    Pump();
    // The raster, the grid and the shapefile layer, in the order they were added.
    EXPECT_EQ(3, window.GetNumView());
    shapes.Layers()[0].Style = -1;
    shapes.Layers()[0].ColorLimits = RGB(255, 255, 0);
    shapes.RefreshLayers();
    grid.ShowMap(1);
    const Shot s = Render();
    KeepShot(s, "map_layers");
    // Each probe can be reached by one layer alone: column 100 is outside the square, row 40 of
    // its west edge is on no grid line, and the point lies in the unfilled inside.
    EXPECT_EQ(RGB(255, 0, 0), s.At(100, 75));   // meridian 11 E
    EXPECT_EQ(RGB(255, 255, 0), s.At(20, 40));  // the square's west edge
    EXPECT_EQ(RGB(0, 255, 0), s.At(40, 30));    // the point
    // Closing the grid leaves the shapefile layer on the window.
    grid.DestroyMap();
    EXPECT_EQ(2, window.GetNumView());
    const Shot after = Render();
    EXPECT_EQ(COLORREF(0), after.At(100, 75));
    EXPECT_EQ(RGB(255, 255, 0), after.At(20, 40));
}

}  // namespace

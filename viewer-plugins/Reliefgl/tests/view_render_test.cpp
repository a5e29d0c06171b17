// The relief view drawn by OpenGL and read back: background, palette and texture colours,
// cursor lines and picking. Skips where no OpenGL context can be had (no display).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "plat/ui/app.h"
#include "reliefgl/palette_state.h"
#include "view_fixture.h"
#include "Needs.h"

using namespace lib3d;

namespace {

constexpr unsigned long kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

// 11 x 11 grid: columns 0..4 at height 0, columns 5..10 at height 100.
std::vector<float> StepGrid() {
    std::vector<float> h(121);
    for (size_t r = 0; r < 11; ++r)
        for (size_t c = 0; c < 11; ++c) h[r * 11 + c] = c < 5 ? 0.0f : 100.0f;
    return h;
}

std::vector<unsigned long> SplitPalette(unsigned long low, unsigned long high) {
    std::vector<unsigned long> p(256, high);
    std::fill(p.begin(), p.begin() + 128, low);
    return p;
}

class ViewRender : public ViewFixture {
protected:
    // A 200 x 200 view looking straight down: the 11 x 11 grid covers pixels 50..150, one
    // node every 10 pixels, row 0 at the top and column 0 on the left, as an image shows.
    View* top_view(const std::vector<float>& heights) {
        View* v = make(heights, 11, 11, 200, 200);
        if (!v->has_context()) return nullptr;
        EXPECT_FALSE(v->has_surface());  // the constructor's grid waits for set_matrix
        v->set_matrix(heights, 11, 11);
        v->set_rotation(0, 0);
        return v;
    }
    std::vector<uint32_t> paint(View* v) {
        v->SendMessage(WM_PAINT);
        return frame(v);
    }
    std::vector<uint32_t> frame(View* v) {
        int w = 0, h = 0;
        auto pixels = v->last_frame(w, h);
        EXPECT_EQ(w, 200);
        EXPECT_EQ(h, 200);
        return pixels;
    }
    // Pixel at x (from the left) and y (from the top).
    static uint32_t at(const std::vector<uint32_t>& f, int x, int y) {
        const size_t i = size_t(y) * 200 + size_t(x);
        return i < f.size() ? f[i] : 0xDEADBEEF;
    }
    // Image row of a scene point at grid row r of the top view.
    static int row_of(double r) { return int(50 + 10 * r); }
    static int col_of(double c) { return int(50 + 10 * c); }
};

#define NEED_GL(v) DARUR_NEEDS_INSTALLED(v, "no OpenGL context (run under a display, e.g. Xvfb)")

}  // namespace

TEST_F(ViewRender, BackgroundIncludingBlack) {
    View* v = top_view(StepGrid());
    NEED_GL(v);
    EXPECT_EQ(at(paint(v), 2, 2), 0x7F7F7Fu);
    v->set_bgColor(0x1E140A);
    EXPECT_EQ(at(paint(v), 2, 2), 0x1E140Au);
    v->set_bgColor(0);
    EXPECT_EQ(at(paint(v), 2, 197), 0u);
}

TEST_F(ViewRender, PaletteColoursByHeight) {
    View* v = top_view(StepGrid());
    NEED_GL(v);
    v->set_palette(SplitPalette(kRed, kBlue));
    const auto f = paint(v);
    EXPECT_EQ(at(f, col_of(1.5), row_of(5.5)), kRed);
    EXPECT_EQ(at(f, col_of(8.5), row_of(5.5)), kBlue);
    EXPECT_EQ(at(f, col_of(8.5), row_of(11.5)), 0x7F7F7Fu);  // beyond the last row
}

// A raised 3 x 3 corner block at rows 0..2 and columns 0..2 (the north-west of the grid):
// seen from above it lies top left as in the image, turned half round bottom right. A
// mirrored surface would show it bottom left or top right, which no turn gives.
TEST_F(ViewRender, SurfaceIsTheGridTheRightWayRound) {
    std::vector<float> h(121, 0.0f);
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < 3; ++c) h[r * 11 + c] = 100.0f;
    View* v = top_view(h);
    NEED_GL(v);
    v->set_palette(SplitPalette(kBlue, kRed));
    struct Case {
        double azimuth;
        double c, r;  // grid position where the block shows
    } cases[] = {{0, 1, 1}, {180, 9, 9}};
    // The block's slopes are shaded: tell the colours by their stronger channel.
    auto red = [](uint32_t p) { return (p & 0xFF) > 128 && (p >> 16 & 0xFF) < 64; };
    auto blue = [](uint32_t p) { return (p >> 16 & 0xFF) > 128 && (p & 0xFF) < 64; };
    for (const auto& k : cases) {
        v->set_rotation(0, k.azimuth);
        const auto f = paint(v);
        SCOPED_TRACE(k.azimuth);
        EXPECT_TRUE(red(at(f, col_of(k.c), row_of(k.r))));
        EXPECT_TRUE(blue(at(f, col_of(10 - k.c), row_of(k.r))));
        EXPECT_TRUE(blue(at(f, col_of(k.c), row_of(10 - k.r))));
        EXPECT_TRUE(blue(at(f, col_of(10 - k.c), row_of(10 - k.r))));
    }
}

TEST_F(ViewRender, FlatGridDrawsPaletteEntryZero) {
    View* v = top_view(std::vector<float>(121, 7.0f));
    NEED_GL(v);
    std::vector<unsigned long> palette(256, kBlue);
    palette[0] = kRed;
    v->set_palette(palette);
    const auto f = paint(v);
    EXPECT_EQ(at(f, 100, 100), kRed);
    EXPECT_EQ(at(f, col_of(0.5), row_of(9.5)), kRed);
}

TEST_F(ViewRender, TextureShowsAtTheNextPaintAndOutranksThePalette) {
    View* v = top_view(StepGrid());
    NEED_GL(v);
    v->set_palette(SplitPalette(kRed, kBlue));
    const auto before = paint(v);
    v->set_color_matrix(std::vector<unsigned long>(121, kGreen));
    EXPECT_EQ(at(frame(v), col_of(1.5), row_of(5.5)), at(before, col_of(1.5), row_of(5.5)));
    EXPECT_EQ(at(paint(v), col_of(1.5), row_of(5.5)), kGreen);
    v->set_palette(SplitPalette(kBlue, kRed));
    const auto f = paint(v);
    EXPECT_EQ(at(f, col_of(1.5), row_of(5.5)), kGreen);
    EXPECT_EQ(at(f, col_of(8.5), row_of(5.5)), kGreen);

    // A texture of another size is not used: the palette colours the surface.
    v->set_color_matrix(std::vector<unsigned long>(50, kGreen));
    EXPECT_EQ(at(paint(v), col_of(1.5), row_of(5.5)), kBlue);
}

TEST_F(ViewRender, DeletedSurfaceDrawsNothingUntilTheNextGrid) {
    View* v = top_view(StepGrid());
    NEED_GL(v);
    v->set_palette(SplitPalette(kRed, kBlue));
    v->delete_surface();
    v->set_palette(SplitPalette(kGreen, kGreen));
    EXPECT_FALSE(v->has_surface());
    EXPECT_EQ(at(paint(v), col_of(1.5), row_of(5.5)), 0x7F7F7Fu);
    v->set_matrix(StepGrid(), 11, 11);
    EXPECT_EQ(at(paint(v), col_of(1.5), row_of(5.5)), kGreen);
}

TEST_F(ViewRender, CursorLineColoursFollowThePalettesFirstEntry) {
    std::vector<float> h(121, 0.0f);
    h[0] = 100;  // one high node in the corner: the lines float above the rest
    View* v = top_view(h);
    NEED_GL(v);
    v->set_palette(std::vector<unsigned long>(256, kWhite));
    v->set_cursor(5, 5);
    auto line = [&](const std::vector<uint32_t>& f, int x, int y) {
        // Lines are two pixels wide: one of the two pixels about the line's centre.
        const uint32_t a = at(f, x, y), b = at(f, x - 1, y), c = at(f, x, y - 1);
        return a == b || a == c ? a : (b == c ? b : a);
    };
    auto f = paint(v);
    EXPECT_EQ(line(f, col_of(5), row_of(8)), kGreen);  // along the cursor column
    EXPECT_EQ(line(f, col_of(8), row_of(5)), kBlue);   // along the cursor row
    EXPECT_EQ(v->cursor_height, 0.0f);

    v->set_palette(std::vector<unsigned long>(256, kRed));
    f = paint(v);
    EXPECT_EQ(line(f, col_of(5), row_of(8)), kWhite);
    EXPECT_EQ(line(f, col_of(8), row_of(5)), kWhite);

    v->set_palette({});  // no palette: coloured lines, no read of a missing entry
    f = paint(v);
    EXPECT_EQ(line(f, col_of(5), row_of(8)), kGreen);

    v->set_cursor(0, 0);
    paint(v);
    EXPECT_EQ(v->cursor_height, 100.0f);
}

TEST_F(ViewRender, PointerPressPicksTheNodeUnderIt) {
    View* v = top_view(StepGrid());
    NEED_GL(v);
    paint(v);
    std::vector<std::pair<size_t, size_t>> seen;
    v->set_cursor_notify([&](size_t x, size_t y) { seen.emplace_back(x, y); });
    v->set_manipulator_type(pointer);
    // Node (3, 7): client x 80, client y 120 (row 0 at the top).
    v->OnLButtonDown(0, CPoint(80, 120));
    size_t x, y;
    v->get_cursor(x, y);
    EXPECT_EQ(x, 3u);
    EXPECT_EQ(y, 7u);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::make_pair(size_t(3), size_t(7)));
    v->OnMouseMove(0, CPoint(140, 70));  // node (9, 2) while held
    v->get_cursor(x, y);
    EXPECT_EQ(x, 9u);
    EXPECT_EQ(y, 2u);
    v->OnLButtonUp(0, CPoint(140, 70));

    // Beyond the last row only the column changes.
    v->set_cursor(1, 1);
    v->OnLButtonDown(0, CPoint(80, 190));
    v->get_cursor(x, y);
    EXPECT_EQ(x, 3u);
    EXPECT_EQ(y, 1u);
}

TEST_F(ViewRender, PanAndZoomMoveThePicture) {
    View* v = top_view(std::vector<float>(121, 0.0f));
    NEED_GL(v);
    v->set_palette(std::vector<unsigned long>(256, kRed));
    auto f = paint(v);
    EXPECT_EQ(at(f, 45, 100), 0x7F7F7Fu);
    EXPECT_EQ(at(f, 55, 100), kRed);
    v->zoom(true);  // extent 1: the grid fills the view
    f = paint(v);
    EXPECT_EQ(at(f, 5, 100), kRed);
    EXPECT_EQ(at(f, 100, 5), kRed);
    v->zoom(false);
    v->set_pan(0.5, 0);  // half a scene unit is 50 pixels at extent 2
    f = paint(v);
    EXPECT_EQ(at(f, 95, 100), 0x7F7F7Fu);
    EXPECT_EQ(at(f, 105, 100), kRed);
    EXPECT_EQ(at(f, 195, 100), kRed);
}

TEST_F(ViewRender, LightDirectionAndIntensities) {
    View* v = top_view(std::vector<float>(121, 0.0f));
    NEED_GL(v);
    v->set_palette(std::vector<unsigned long>(256, kRed));
    auto red_at_centre = [&] { return int(at(paint(v), 100, 100) & 0xFF); };
    EXPECT_EQ(red_at_centre(), 255);  // light from above: ambient and diffuse saturate
    unsigned char rec[40] = {};
    auto put = [&](size_t offset, int32_t value) {
        std::memcpy(rec + offset, &value, sizeof value);
    };
    put(12, 0);
    put(16, 90);  // grazing light: no diffuse part on the flat grid
    put(24, 30);
    put(28, 70);
    put(32, 0);
    v->set_lightPos(rec);
    EXPECT_NEAR(red_at_centre(), 0.5 * 255, 1.5);  // the model's ambient 0.2 and the light's 0.3
    put(16, 60);                                   // cos 60 = 0.5 of the diffuse part
    v->set_lightPos(rec);
    EXPECT_NEAR(red_at_centre(), 0.85 * 255, 1.5);
}

TEST_F(ViewRender, ShownViewRepaintsOnChange) {
    View* v = top_view(StepGrid());
    NEED_GL(v);
    parent->ShowWindow(SW_SHOW);
    plat::ui::ProcessEvents(20);  // the window is exposed
    v->set_bgColor(0x00AA00);     // redraws at once
    EXPECT_EQ(at(frame(v), 2, 2), 0x00AA00u);
}

// With DARUR_SHOTS set, writes the default camera's picture of a hill in the Terrain colours
// (a PPM file) for a look by eye.
TEST_F(ViewRender, PictureForALook) {
    const char* shots = std::getenv("DARUR_SHOTS");
    if (!shots || !*shots) GTEST_SKIP() << "DARUR_SHOTS not set";
    const size_t w = 64, h = 48;
    std::vector<float> grid(w * h);
    for (size_t r = 0; r < h; ++r)
        for (size_t c = 0; c < w; ++c) {
            const double dx = double(c) - 30, dy = double(r) - 20;
            grid[r * w + c] = float(800 * std::exp(-(dx * dx + dy * dy) / 150.0) + 3 * double(c));
        }
    View* v = make(grid, w, h, 400, 300);
    NEED_GL(v->has_context());
    v->set_matrix(grid, w, h);
    reliefgl::PaletteState state;
    const reliefgl::ColourTable terrain =
        reliefgl::SourceScheme(state, reliefgl::kSchemeTerrain, 0);
    v->set_palette(std::vector<unsigned long>(terrain.begin(), terrain.end()));
    v->set_scaleZ(0.4f);
    v->set_cursor(30, 20);
    v->SendMessage(WM_PAINT);
    int fw = 0, fh = 0;
    const auto f = v->last_frame(fw, fh);
    std::ofstream out(std::string(shots) + "/relief_view.ppm", std::ios::binary);
    out << "P6\n" << fw << " " << fh << "\n255\n";
    for (uint32_t p : f) out << char(p & 0xFF) << char(p >> 8 & 0xFF) << char(p >> 16 & 0xFF);
    EXPECT_TRUE(out.good());
}

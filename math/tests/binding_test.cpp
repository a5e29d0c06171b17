#include "AutoBinding.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "binding_grid.h"

namespace {

constexpr double kPixel = 0.001;  // degrees

// Frame of a w x h north-up raster whose left-up pixel lies at (lat, lon).
FrameGeoCoordinatesTag Frame(double lat, double lon, int64_t w, int64_t h, double px = kPixel,
                             double py = kPixel) {
    FrameGeoCoordinatesTag t;
    const double right = lon + px * double(w - 1), down = lat - py * double(h - 1);
    t.leftUpLat = t.rightUpLat = lat;
    t.leftDownLat = t.rightDownLat = down;
    t.leftUpLon = t.leftDownLon = lon;
    t.rightUpLon = t.rightDownLon = right;
    return t;
}

void SetFrame(CMemoryMapRDP& m, const FrameGeoCoordinatesTag& t) {
    m.SetTag(0, kTagFrameGeo, sizeof t, &t);
}

// Scene value at ground pixel (x, y): a fixed random texture.
struct Scene {
    explicit Scene(int64_t w, int64_t h) : width(w), values(size_t(w * h)) {
        std::mt19937 gen(11);
        std::uniform_real_distribution<float> u(0, 100);
        for (float& v : values) v = u(gen);
    }
    float At(int64_t x, int64_t y) const { return values[size_t(y * width + x)]; }
    int64_t width;
    std::vector<float> values;
};

// A w x h float raster (type 7) of the scene from ground pixel (x0, y0).
void Cut(CMemoryMapRDP& m, const Scene& scene, int64_t x0, int64_t y0, int64_t w, int64_t h) {
    ASSERT_EQ(m.bCreateDataOfType(w, h, 7, 5), 1);
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < w; ++x)
            static_cast<float*>(m.pGetRow(y))[x] = scene.At(x0 + x, y0 + y);
}

TEST(AutomaticBinding, FindsOffsetOfOverlappingRasters)
{
    const Scene scene(400, 300);
    // Second raster starts at ground pixel (30, 20) of the first; its frame is off by
    // (3, -2) pixels, which the correlation must see through.
    CMemoryMapRDP first, second;
    Cut(first, scene, 0, 0, 300, 240);
    Cut(second, scene, 30, 20, 200, 160);
    SetFrame(first, Frame(50.0, 10.0, 300, 240));
    SetFrame(second, Frame(50.0 - (20 - 2) * kPixel, 10.0 + (30 + 3) * kPixel, 200, 160));
    for (int threads : {1, 4}) {
        int dx = 99, dy = 99;
        ASSERT_EQ(iAutomaticBinding(first, second, 40, 40, 50, 50, 12, 12, threads, dx, dy), 0);
        EXPECT_EQ(dx, -30);
        EXPECT_EQ(dy, -20);
    }
}

TEST(AutomaticBinding, RefusedFramesAndSettings)
{
    const Scene scene(200, 200);
    CMemoryMapRDP first, second;
    Cut(first, scene, 0, 0, 128, 128);
    Cut(second, scene, 0, 0, 100, 100);
    int dx = 7, dy = 8;
    EXPECT_EQ(iAutomaticBinding(first, second, 40, 40, 20, 20, 12, 12, 1, dx, dy), 10);
    SetFrame(first, Frame(50, 10, 128, 128));
    EXPECT_EQ(iAutomaticBinding(first, second, 40, 40, 20, 20, 12, 12, 1, dx, dy), 10);
    FrameGeoCoordinatesTag tilted = Frame(50, 10, 100, 100);
    tilted.rightUpLat += 1e-12;
    SetFrame(second, tilted);
    EXPECT_EQ(iAutomaticBinding(first, second, 40, 40, 20, 20, 12, 12, 1, dx, dy), 20);

    struct Size {
        double px, py;
        int code;
    };
    // Refused or accepted pixel sizes; a code 1 means the run went on to the patches.
    for (const Size s : {Size{kPixel * 1.02, kPixel, 1}, Size{kPixel * 0.98, kPixel * 1.02, 1},
                         Size{kPixel * 1.04, kPixel, 30}, Size{kPixel, kPixel * 0.96, 30},
                         Size{0, kPixel, 30}}) {
        CMemoryMapRDP flat;
        ASSERT_EQ(flat.bCreateDataOfType(100, 100, 7, 5), 1);  // all 0: nothing to accept
        SetFrame(flat, Frame(50, 10, 100, 100, s.px, s.py));
        EXPECT_EQ(iAutomaticBinding(first, flat, 40, 40, 20, 20, 12, 12, 1, dx, dy), s.code)
            << s.px << " " << s.py;
    }

    SetFrame(second, Frame(50, 10, 100, 100));
    struct Settings {
        int pw, ph, sx, sy, mx, my;
    };
    for (const Settings s : {Settings{40, 40, 0, 20, 12, 12}, Settings{40, 40, 20, -1, 12, 12},
                             Settings{101, 40, 20, 20, 0, 12}, Settings{40, 0, 20, 20, 12, 12},
                             Settings{20, 40, 20, 20, 5, 12},  // side 30: below the transform
                             Settings{40, 40, 20, 20, -1, 12}}) {
        EXPECT_EQ(iAutomaticBinding(first, second, s.pw, s.ph, s.sx, s.sy, s.mx, s.my, 1, dx, dy),
                  40);
    }
    CMemoryMapRDP thin;  // one column: no pixel size
    Cut(thin, scene, 0, 0, 1, 100);
    SetFrame(thin, Frame(50, 10, 1, 100));
    EXPECT_EQ(iAutomaticBinding(first, thin, 1, 40, 20, 20, 32, 12, 1, dx, dy), 40);
    EXPECT_EQ(dx, 7);
    EXPECT_EQ(dy, 8);
}

TEST(AutomaticBinding, PatchGrid)
{
    using V = std::vector<int64_t>;
    EXPECT_EQ(BindingGridStarts(40, 40, 10), V{0});               // one patch
    EXPECT_EQ(BindingGridStarts(100, 40, 20), (V{0, 20, 40, 60}));  // step divides: no extra
    EXPECT_EQ(BindingGridStarts(100, 40, 25), (V{0, 25, 50, 60}));  // one flush with the end
    EXPECT_EQ(BindingGridStarts(100, 40, 100), (V{0, 60}));
}

TEST(StatBinding, VotesTiesAndCopies)
{
    BStatBinding ballot;
    int dx = 5, dy = 6;
    EXPECT_EQ(ballot.iGetOffset(dx, dy), 1);
    ballot.AddValue(1, 2, 2, 3);
    ballot.AddValue(-4, 0, 2, 3);
    EXPECT_EQ(ballot.iGetOffset(dx, dy), 2);
    EXPECT_EQ(dx, 5);
    EXPECT_EQ(dy, 6);
    ballot.AddValue(-4, 0, 1.5f, 9);
    EXPECT_EQ(ballot.tried, 3);
    ASSERT_EQ(ballot.blocks.size(), 2u);
    EXPECT_EQ(ballot.blocks[1]->ratios, (std::vector<float>{2, 3, 1.5f, 9}));
    EXPECT_EQ(ballot.iGetOffset(dx, dy), 0);
    EXPECT_EQ(dx, -4);
    EXPECT_EQ(dy, 0);

    BStatBinding copy(ballot);
    ASSERT_EQ(copy.blocks.size(), 2u);
    EXPECT_NE(copy.blocks[0].get(), ballot.blocks[0].get());
    ballot.Clear();
    EXPECT_EQ(ballot.tried, 0);
    EXPECT_EQ(copy.iGetOffset(dx, dy), 0);
    EXPECT_EQ(copy.tried, 3);
}

}  // namespace

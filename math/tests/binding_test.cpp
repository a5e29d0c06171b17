#include "AutoBinding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Samples.h"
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

// White noise blurred by `passes` box filters of radius r (wrapping at the edges).
Scene SmoothedNoise(int64_t w, int64_t h, unsigned seed, int r, int passes) {
    Scene s(w, h);
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(0, 100);
    for (float& v : s.values) v = u(gen);
    std::vector<float> tmp(s.values.size());
    for (int p = 0; p < passes; ++p)
        for (int axis = 0; axis < 2; ++axis) {
            for (int64_t y = 0; y < h; ++y)
                for (int64_t x = 0; x < w; ++x) {
                    double sum = 0;
                    for (int k = -r; k <= r; ++k) {
                        const int64_t xx = axis ? x : (x + k + w) % w,
                                      yy = axis ? (y + k + h) % h : y;
                        sum += s.values[size_t(yy * w + xx)];
                    }
                    tmp[size_t(y * w + x)] = float(sum / (2 * r + 1));
                }
            s.values.swap(tmp);
        }
    return s;
}

// A smooth field: a sum of broad Gaussian hills.
Scene SmoothField(int64_t w, int64_t h, unsigned seed) {
    Scene s(w, h);
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> px(0, double(w)), py(0, double(h)), a(-50, 50),
        sigma(12, 40);
    struct Hill {
        double x, y, a, s;
    };
    std::vector<Hill> hills(40);
    for (Hill& hill : hills) hill = {px(gen), py(gen), a(gen), sigma(gen)};
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < w; ++x) {
            double v = 0;
            for (const Hill& hill : hills)
                v +=
                    hill.a * std::exp(-((x - hill.x) * (x - hill.x) + (y - hill.y) * (y - hill.y)) /
                                      (2 * hill.s * hill.s));
            s.values[size_t(y * w + x)] = float(v);
        }
    return s;
}

// The SRTM tile of the samples (1201 x 1201 big-endian 16-bit heights), voids filled with
// the last height before them in the row; an empty scene when the file is missing.
Scene SrtmTile() {
    const std::string path = SamplePath("srtm_hgt/N43E007.hgt");
    std::ifstream in(path, std::ios::binary);
    const int64_t side = 1201;
    std::vector<unsigned char> raw(size_t(side * side * 2));
    if (!in.read(reinterpret_cast<char*>(raw.data()), std::streamsize(raw.size())))
        return Scene(0, 0);
    Scene s(side, side);
    for (int64_t y = 0; y < side; ++y) {
        float last = 0;
        for (int64_t x = 0; x < side; ++x) {
            const size_t i = size_t(y * side + x);
            const auto v = int16_t(uint16_t(raw[2 * i] << 8 | raw[2 * i + 1]));
            if (v != -32768) last = v;
            s.values[i] = last;
        }
    }
    return s;
}

// A w x h float raster (type 7) of the scene from ground pixel (x0, y0).
void Cut(CMemoryMapRDP& m, const Scene& scene, int64_t x0, int64_t y0, int64_t w, int64_t h) {
    ASSERT_EQ(m.bCreateDataOfType(w, h, 7, 5), 1);
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < w; ++x)
            static_cast<float*>(m.pGetRow(y))[x] = scene.At(x0 + x, y0 + y);
}

TEST(AutomaticBinding, FindsOffsetOfOverlappingRasters) {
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

// The first raster is the scene from (x1, y1), 300 x 240; the second from (x1 + 30, y1 + 20),
// 200 x 160, its frame off by (3, -2) pixels.
int BindCuts(const Scene& a, const Scene& b, int64_t x1, int64_t y1, int& dx, int& dy,
             int threads = 1) {
    CMemoryMapRDP first, second;
    Cut(first, a, x1, y1, 300, 240);
    Cut(second, b, x1 + 30, y1 + 20, 200, 160);
    SetFrame(first, Frame(50.0, 10.0, 300, 240));
    SetFrame(second, Frame(50.0 - (20 - 2) * kPixel, 10.0 + (30 + 3) * kPixel, 200, 160));
    return iAutomaticBinding(first, second, 40, 40, 50, 50, 12, 12, threads, dx, dy);
}

// A field of waves: a sum of plane waves of 8 to 30 pixels' length in random directions.
Scene Waves(int64_t w, int64_t h, unsigned seed) {
    Scene s(w, h);
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> angle(0, 2 * M_PI), length(8, 30), phase(0, 2 * M_PI);
    struct Wave {
        double kx, ky, p;
    };
    std::vector<Wave> waves(6);
    for (Wave& wave : waves) {
        const double a = angle(gen), k = 2 * M_PI / length(gen);
        wave = {k * std::cos(a), k * std::sin(a), phase(gen)};
    }
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < w; ++x) {
            double v = 0;
            for (const Wave& wave : waves) v += 10 * std::sin(wave.kx * x + wave.ky * y + wave.p);
            s.values[size_t(y * w + x)] = float(v);
        }
    return s;
}

// Scenes that are not white noise: the offset is found.
TEST(AutomaticBinding, FindsOffsetOfTexturedAndSmoothScenes) {
    struct Case {
        const char* name;
        Scene scene;
    };
    const Case cases[] = {
        {"smoothed noise", SmoothedNoise(400, 300, 5, 2, 2)},
        {"strongly smoothed noise", SmoothedNoise(400, 300, 6, 4, 3)},
        {"noise on a slope",
         [] {
             Scene s = SmoothedNoise(400, 300, 8, 1, 1);
             for (int64_t y = 0; y < 300; ++y)
                 for (int64_t x = 0; x < 400; ++x)
                     s.values[size_t(y * 400 + x)] += float(x + 2 * y);
             return s;
         }()},
    };
    for (const Case& c : cases) {
        int dx = 99, dy = 99;
        EXPECT_EQ(BindCuts(c.scene, c.scene, 0, 0, dx, dy), 0) << c.name;
        EXPECT_EQ(dx, -30) << c.name;
        EXPECT_EQ(dy, -20) << c.name;
    }
}

// Broad hills hold too little detail in a patch to place it, and a few overlaid waves
// repeat nearly everywhere: the run fails rather than report an offset, and never a wrong
// one. A flat raster gives no vote at all.
TEST(AutomaticBinding, FeaturelessOrRepetitiveSceneFails) {
    const Scene hills = SmoothField(400, 300, 9), waves = Waves(400, 300, 3);
    int dx = 99, dy = 99;
    EXPECT_NE(BindCuts(hills, hills, 0, 0, dx, dy), 0);
    EXPECT_NE(BindCuts(waves, waves, 0, 0, dx, dy), 0);
    EXPECT_EQ(dx, 99);
    CMemoryMapRDP first, flat;
    Cut(first, hills, 0, 0, 300, 240);
    ASSERT_EQ(flat.bCreateDataOfType(200, 160, 7, 5), 1);
    for (int64_t y = 0; y < 160; ++y)
        for (int64_t x = 0; x < 200; ++x) static_cast<float*>(flat.pGetRow(y))[x] = 42;
    SetFrame(first, Frame(50.0, 10.0, 300, 240));
    SetFrame(flat, Frame(50.0 - 18 * kPixel, 10.0 + 33 * kPixel, 200, 160));
    EXPECT_EQ(iAutomaticBinding(first, flat, 40, 40, 50, 50, 12, 12, 1, dx, dy), 1);
}

TEST(AutomaticBinding, FindsOffsetOfRealTerrain) {
    const Scene tile = SrtmTile();
    if (tile.values.empty()) GTEST_SKIP() << "sample srtm_hgt/N43E007.hgt is not available";
    // Mountains in the north-west of the tile, and the coast with the sea beside it.
    for (const auto& [x1, y1] : {std::pair<int64_t, int64_t>{100, 0}, {300, 250}, {700, 20}}) {
        int dx = 99, dy = 99;
        EXPECT_EQ(BindCuts(tile, tile, x1, y1, dx, dy, x1 == 300 ? 4 : 1), 0) << x1 << "," << y1;
        EXPECT_EQ(dx, -30) << x1 << "," << y1;
        EXPECT_EQ(dy, -20) << x1 << "," << y1;
    }
}

// Images of different scenes have no consistent offset: a failure, not an offset.
TEST(AutomaticBinding, UnrelatedImagesFail) {
    const Scene noiseA(400, 300), smoothA = SmoothedNoise(400, 300, 5, 2, 2);
    const Scene smoothB = SmoothedNoise(400, 300, 77, 2, 2), fieldA = SmoothField(400, 300, 9),
                fieldB = SmoothField(400, 300, 21), wavesA = Waves(400, 300, 3),
                wavesB = Waves(400, 300, 4);
    struct Case {
        const char* name;
        const Scene& a;
        const Scene& b;
    };
    const Case cases[] = {
        {"smoothed noise", smoothA, smoothB},
        {"noise and smoothed noise", noiseA, smoothB},
        {"smooth fields", fieldA, fieldB},
        {"waves", wavesA, wavesB},
        {"waves and smoothed noise", wavesA, smoothA},
    };
    for (const Case& c : cases) {
        int dx = 99, dy = 99;
        EXPECT_NE(BindCuts(c.a, c.b, 0, 0, dx, dy), 0) << c.name;
        EXPECT_EQ(dx, 99) << c.name;
        EXPECT_EQ(dy, 99) << c.name;
    }
}

TEST(AutomaticBinding, UnrelatedTerrainFails) {
    const Scene tile = SrtmTile();
    if (tile.values.empty()) GTEST_SKIP() << "sample srtm_hgt/N43E007.hgt is not available";
    int dx = 99, dy = 99;
    EXPECT_NE(BindCuts(tile, SmoothedNoise(1201, 1201, 77, 2, 2), 100, 0, dx, dy), 0);
    CMemoryMapRDP first, second;  // two parts of the tile far apart
    Cut(first, tile, 100, 0, 300, 240);
    Cut(second, tile, 700, 20, 200, 160);
    SetFrame(first, Frame(50.0, 10.0, 300, 240));
    SetFrame(second, Frame(50.0 - 18 * kPixel, 10.0 + 33 * kPixel, 200, 160));
    EXPECT_NE(iAutomaticBinding(first, second, 40, 40, 50, 50, 12, 12, 1, dx, dy), 0);
    EXPECT_EQ(dx, 99);
    EXPECT_EQ(dy, 99);
}

TEST(AutomaticBinding, RefusedFramesAndSettings) {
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
    for (const Size s :
         {Size{kPixel * 1.02, kPixel, 1}, Size{kPixel * 0.98, kPixel * 1.02, 1},
          Size{kPixel * 1.04, kPixel, 30}, Size{kPixel, kPixel * 0.96, 30}, Size{0, kPixel, 30}}) {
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

TEST(AutomaticBinding, PatchGrid) {
    using V = std::vector<int64_t>;
    EXPECT_EQ(BindingGridStarts(40, 40, 10), V{0});                 // one patch
    EXPECT_EQ(BindingGridStarts(100, 40, 20), (V{0, 20, 40, 60}));  // step divides: no extra
    EXPECT_EQ(BindingGridStarts(100, 40, 25), (V{0, 25, 50, 60}));  // one flush with the end
    EXPECT_EQ(BindingGridStarts(100, 40, 100), (V{0, 60}));
}

TEST(StatBinding, VotesTiesAndCopies) {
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

    // The leader needs more than half of the votes.
    BStatBinding split = ballot;
    split.AddValue(8, 8, 2, 3);
    split.AddValue(7, 7, 2, 3);
    EXPECT_EQ(split.iGetOffset(dx, dy), 3);  // 2 of 5
    split.AddValue(-4, 0, 2, 3);
    split.AddValue(-4, 0, 2, 3);
    EXPECT_EQ(split.iGetOffset(dx, dy), 0);  // 4 of 7
    // One vote stands alone only when one patch was tried.
    BStatBinding single;
    single.AddValue(3, 4, 2, 2);
    EXPECT_EQ(single.iGetOffset(dx, dy), 0);
    EXPECT_EQ(dx, 3);
    ++single.tried;  // a rejected patch
    dx = 5;
    EXPECT_EQ(single.iGetOffset(dx, dy), 3);
    EXPECT_EQ(dx, 5);

    BStatBinding copy(ballot);
    ASSERT_EQ(copy.blocks.size(), 2u);
    EXPECT_NE(copy.blocks[0].get(), ballot.blocks[0].get());
    ballot.Clear();
    EXPECT_EQ(ballot.tried, 0);
    EXPECT_EQ(copy.iGetOffset(dx, dy), 0);
    EXPECT_EQ(copy.tried, 3);
}

}  // namespace

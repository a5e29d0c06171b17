// Burning a vector image's lines and points into an 8-bit raster, per layer and for all.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RasterData.h"

#if __has_include("VectorImage.h")
#include "VectorImage.h"

namespace {

// A line record followed by its vertices, as the vector image stores it.
void AddLine(CVectorImage& image, int layer, std::initializer_list<float> xy) {
    std::vector<unsigned char> record(sizeof(Line) + xy.size() * sizeof(float));
    auto* line = reinterpret_cast<Line*>(record.data());
    line->n = static_cast<int32_t>(xy.size() / 2);
    line->spare = 0;
    line->next = nullptr;
    std::memcpy(line->Vertices(), std::data(xy), xy.size() * sizeof(float));
    ASSERT_EQ(image.Add(layer, *line), 1);
}

void AddPoint(CVectorImage& image, int layer, float x, float y) {
    Point p{x, y, nullptr};
    ASSERT_EQ(image.Add(layer, p), 1);
}

struct Scene {
    CVectorImage image{nullptr, nullptr};
    Scene() {
        image.Create(1 << 16);
        image.AddLayer(0xFF);
        image.AddLayer(0xFF00);
        // Layer 0: a polyline (2, 1) -> (6, 1) -> (6, 4).
        AddLine(image, 0, {2, 1, 6, 1, 6, 4});
        // Layer 1: points inside (coordinates truncated) and outside.
        AddPoint(image, 1, 8.7f, 5.2f);
        AddPoint(image, 1, -0.5f, 3.9f);
        AddPoint(image, 1, 10.0f, 2.0f);
        AddPoint(image, 1, 3.0f, -2.0f);
        AddPoint(image, 1, 1e30f, 1e30f);
        // Layer 1: a line that leaves the raster on both sides.
        AddLine(image, 1, {-5, 7, 30, 7});
    }
};

std::vector<unsigned char> Burn(CVectorImage& image, int layer) {
    std::vector<unsigned char> r(10 * 8, 0);
    EXPECT_EQ(VectorToRaster(r.data(), 10, 8, &image, layer), 1);
    return r;
}

}  // namespace

TEST(VectorToRaster, LayersBurnTheirIndexPlusOne) {
    Scene s;
    const auto all = Burn(s.image, -1);
    const auto first = Burn(s.image, 0);
    const auto second = Burn(s.image, 1);
    std::vector<unsigned char> expectFirst(80, 0), expectSecond(80, 0);
    // Each segment walks from one step after its end vertex to its start vertex, so the
    // polyline's last vertex (6, 4) is not set.
    for (int x = 2; x <= 6; ++x) expectFirst[1 * 10 + x] = 1;
    for (int y = 2; y <= 3; ++y) expectFirst[y * 10 + 6] = 1;
    expectSecond[5 * 10 + 8] = 2;
    expectSecond[3 * 10 + 0] = 2;
    for (int x = 0; x < 10; ++x) expectSecond[7 * 10 + x] = 2;
    EXPECT_EQ(first, expectFirst);
    EXPECT_EQ(second, expectSecond);
    std::vector<unsigned char> expectAll = expectFirst;
    for (int i = 0; i < 80; ++i)
        if (expectSecond[i]) expectAll[i] = expectSecond[i];
    EXPECT_EQ(all, expectAll);
    // A layer the image does not have burns nothing; no buffer is a failure.
    EXPECT_EQ(Burn(s.image, 2), std::vector<unsigned char>(80, 0));
    EXPECT_EQ(VectorToRaster(nullptr, 10, 8, &s.image, -1), 0);
}
#else
TEST(VectorToRaster, SkippedWithoutTheVectorImage) { GTEST_SKIP() << "the vector image is not part of this build"; }
#endif

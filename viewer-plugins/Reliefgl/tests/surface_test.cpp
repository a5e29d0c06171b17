// Compiling the grid into quad strips: vertex order, normals, colours and the guards.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "reliefgl/surface.h"

using namespace lib3d;

TEST(Surface, StripsOfRowPairsWithForwardDifferenceNormals) {
    // 3 x 3 grid: row 0 = 0 1 3, row 1 = 0 2 5, row 2 = 1 1 1
    const std::vector<float> h = {0, 1, 3, 0, 2, 5, 1, 1, 1};
    const auto strips = compile_surface(h, 3, 3, {}, {}, 0, 5);
    ASSERT_EQ(strips.size(), 2u);
    ASSERT_EQ(strips[0].size(), 6u);
    const SurfaceVertex& a = strips[0][0];  // node (0, 1)
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 1);
    EXPECT_EQ(a.z, 0);
    ASSERT_TRUE(a.sets_normal);
    EXPECT_EQ(a.nx, -2);  // -(h(1,1) - h(0,1))
    EXPECT_EQ(a.ny, -1);  // -(h(0,2) - h(0,1))
    EXPECT_EQ(a.nz, 1);
    const SurfaceVertex& b = strips[0][1];  // node (0, 0)
    EXPECT_EQ(b.y, 0);
    ASSERT_TRUE(b.sets_normal);
    EXPECT_EQ(b.nx, -1);
    EXPECT_EQ(b.ny, 0);
    EXPECT_FALSE(a.coloured);
    // The last column keeps the normal of the vertex before it.
    EXPECT_FALSE(strips[0][4].sets_normal);
    EXPECT_FALSE(strips[0][5].sets_normal);
    // In the last row pair the lower (last-row) vertices set no normal; the upper ones do.
    for (size_t v = 0; v < strips[1].size(); v += 2) EXPECT_FALSE(strips[1][v].sets_normal) << v;
    EXPECT_TRUE(strips[1][1].sets_normal);
    EXPECT_EQ(strips[1][5].z, 5);
}

TEST(Surface, OneRowAndOneColumnGrids) {
    EXPECT_TRUE(compile_surface({1, 2, 3}, 3, 1, {}, {}, 1, 3).empty());
    const auto column = compile_surface({1, 2, 3}, 1, 3, {}, {}, 1, 3);
    ASSERT_EQ(column.size(), 2u);
    for (const auto& s : column) {
        EXPECT_EQ(s.size(), 2u);
        for (const auto& v : s) EXPECT_FALSE(v.sets_normal);
    }
    EXPECT_TRUE(compile_surface({}, 0, 0, {}, {}, 0, 0).empty());
    EXPECT_TRUE(compile_surface({1, 2, 3}, 2, 2, {}, {}, 1, 3).empty());  // short grid
}

TEST(Surface, PaletteIndexByNormalisedHeight) {
    std::vector<unsigned long> palette(256);
    for (unsigned long i = 0; i < 256; ++i) palette[i] = i << 16 | 7;
    const std::vector<float> h = {-5, 0, 15, 10};
    const auto strips = compile_surface(h, 2, 2, {}, palette, -5, 15);
    ASSERT_EQ(strips.size(), 1u);
    auto index = [&](size_t v) { return strips[0][v].b; };
    EXPECT_EQ(index(0), 255);  // node (0, 1), the highest
    EXPECT_EQ(index(1), 0);    // node (0, 0), the lowest
    EXPECT_EQ(index(2), 191);  // node (1, 1): 15 / 20 * 255 = 191.25
    EXPECT_EQ(index(3), 63);   // node (1, 0): 5 / 20 * 255 = 63.75
    EXPECT_EQ(strips[0][1].r, 7);

    EXPECT_EQ(palette_index(3, 3, 3, 256), 0u);  // flat grid
    EXPECT_EQ(palette_index(std::numeric_limits<float>::quiet_NaN(), 0, 1, 256), 0u);
    EXPECT_EQ(palette_index(1, 0, 1, 1), 0u);
}

TEST(Surface, TextureWinsOnlyWhenItCoversTheGrid) {
    const std::vector<float> h = {0, 1, 2, 3};
    const std::vector<unsigned long> palette(256, 0x0000FF);
    const auto textured =
        compile_surface(h, 2, 2, {0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00}, palette, 0, 3);
    EXPECT_EQ(textured[0][0].g, 255);
    EXPECT_EQ(textured[0][0].r, 0);
    const auto short_texture = compile_surface(h, 2, 2, {0x00FF00, 0x00FF00}, palette, 0, 3);
    EXPECT_EQ(short_texture[0][0].r, 255);
    EXPECT_EQ(short_texture[0][0].g, 0);
}

TEST(Surface, HeightRange) {
    float lo = 0, hi = 0;
    EXPECT_FALSE(height_range({}, lo, hi));
    ASSERT_TRUE(height_range({3, -2, 8, 8, -2}, lo, hi));
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 8);
}

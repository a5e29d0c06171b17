/*
 * Runs rotation, scaling, weighting, grey conversion, sign alternation and half-plane resets on
 * images of a few pixels and compares the results with values worked out by hand. Small helpers
 * create a raster, fill it through its row pointers and read pixels back. Rasters are local to a
 * test or helper, so no state passes between tests. Refused calls are checked mainly by their
 * return codes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ImageOps.h"
#include "MemoryMapRDP.h"

namespace {

// A failed ASSERT leaves only this helper, not the test that called it, and the macro needs a void
// function; the image therefore comes back through img.
void Floats(CMemoryMapRDP& img, int w, int h, float (*f)(int, int)) {
    ASSERT_EQ(img.bCreateDataOfType(w, h, 7, 5), 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) static_cast<float*>(img.pGetRow(y))[x] = f(x, y);
}
float At(const CMemoryMapRDP& img, int x, int y) {
    return static_cast<float*>(img.pGetRow(y))[x];
}

TEST(ImageOps, RotationByZeroAndByPi) {
    CMemoryMapRDP src, dst;
    Floats(src, 5, 5, [](int x, int y) { return static_cast<float>(10 * y + x); });
    ASSERT_EQ(dst.iRotate(src, 1.3, 3.7, 0.0), 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(At(dst, x, y), At(src, x, y));
    // A half turn about (2, 2) sends (x, y) to (4 - x, 4 - y), so pixel (0, 0) expects 44. M_PI is
    // rounded, which puts the sampled positions slightly off whole pixels; hence the tolerance,
    // while angle 0 is compared exactly.
    ASSERT_EQ(dst.iRotate(src, 2.0, 2.0, M_PI), 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_NEAR(At(dst, x, y), At(src, 4 - x, 4 - y), 1e-4);
    EXPECT_EQ(dst.iGetType(), 7);
}

TEST(ImageOps, RotationRefusals) {
    CMemoryMapRDP src, dst, bytes, empty;
    Floats(src, 4, 5, [](int, int) { return 1.0f; });
    EXPECT_EQ(dst.iRotate(src, 0, 0, 1), 1);
    ASSERT_EQ(bytes.bCreateDataOfType(4, 4, 1, 5), 1);
    EXPECT_EQ(dst.iRotate(bytes, 0, 0, 1), 1);
    EXPECT_EQ(dst.iRotateAndScale(empty, 0, 0, 1, 2), 1);
    EXPECT_EQ(dst.ppGetData(), nullptr);
}

TEST(ImageOps, NeighboursOutsideCountAsZero) {
    CMemoryMapRDP src, dst;
    Floats(src, 4, 4, [](int x, int y) { return x == 0 && y == 2 ? 8.0f : 0.0f; });
    // A shift by -0.5 columns: destination (0, 2) samples (-0.5, 2).
    ASSERT_EQ(dst.iRotateAndScale(src, -1.0, 2.0, 0.0, 0.5), 0);
    // Columns -1 and 0 weigh one half each: 0.5 * 0 + 0.5 * 8 = 4.
    EXPECT_FLOAT_EQ(At(dst, 0, 2), 4.0f);
}

TEST(ImageOps, ScaleTwoEnlargesTheCentre) {
    CMemoryMapRDP src, dst;
    Floats(src, 9, 9, [](int x, int y) { return static_cast<float>(100 * y + x); });
    ASSERT_EQ(dst.iRotateAndScale(src, 4, 4, 0, 0.5), 0);  // sources closer to the centre
    // The factor multiplies the distance from the centre: 4 + (0 - 4) * 0.5 = 2, so (0, 0) reads
    // source (2, 2), which holds 202. With factor 2 below, column 3 reads column 4 - 2 = 2 and
    // gives 402.
    EXPECT_FLOAT_EQ(At(dst, 0, 0), 202.0f);
    EXPECT_FLOAT_EQ(At(dst, 8, 8), 606.0f);
    ASSERT_EQ(dst.iRotateAndScale(src, 4, 4, 0, 2), 0);
    EXPECT_FLOAT_EQ(At(dst, 4, 4), 404.0f);
    EXPECT_FLOAT_EQ(At(dst, 3, 4), 402.0f);
}

TEST(ImageOps, CosineWeighting) {
    CMemoryMapRDP img;
    Floats(img, 3, 3, [](int, int) { return 1.0f; });
    ASSERT_EQ(img.iHFilterFloat(), 0);
    EXPECT_NEAR(At(img, 1, 1), 0.0f, 1e-6);
    for (auto [x, y] : {std::pair{0, 0}, {2, 2}, {1, 0}, {0, 1}, {2, 1}})
        EXPECT_NEAR(At(img, x, y), 2.0f, 1e-6);
    CMemoryMapRDP bytes;
    ASSERT_EQ(bytes.bCreateDataOfType(3, 3, 1, 5), 1);
    EXPECT_EQ(bytes.iHFilterFloat(), 1);
    CMemoryMapRDP line;
    Floats(line, 3, 1, [](int, int) { return 1.0f; });
    ASSERT_EQ(line.iHFilterFloat(), 0);
    EXPECT_NEAR(At(line, 1, 0), 0.0f, 1e-6);
    EXPECT_NEAR(At(line, 0, 0), 2.0f, 1e-6);
}

void Plane(CMemoryMapRDP& p, int w, int h, uint8_t v) {
    ASSERT_EQ(p.bCreateDataOfType(w, h, 1, 5), 1);
    for (int y = 0; y < h; ++y) std::memset(p.pGetRow(y), v, static_cast<size_t>(w));
}

TEST(ImageOps, GreyConversion) {
    CMemoryMapRDP r, g, b, out;
    // Red alone must give 127 within 1, which pins its weight to about one half (126/255 to
    // 128/255), and white must come out as the full 255.
    struct Case {
        uint8_t r, g, b;
        float grey, tolerance;
    } cases[] = {{255, 255, 255, 255.0f, 1e-3f}, {0, 0, 0, 0.0f, 0.0f}, {255, 0, 0, 127.0f, 1.0f}};
    for (const Case& c : cases) {
        Plane(r, 3, 2, c.r);
        Plane(g, 3, 2, c.g);
        Plane(b, 3, 2, c.b);
        ASSERT_EQ(out.iConvRBR2GreyFloat(r, g, b), 0);
        EXPECT_EQ(out.iGetType(), 7);
        EXPECT_NEAR(At(out, 2, 1), c.grey, c.tolerance);
    }
}

TEST(ImageOps, GreyConversionChecksAndCommonTags) {
    CMemoryMapRDP r, g, b, out, empty, floats;
    Plane(r, 2, 2, 1);
    Plane(g, 2, 2, 2);
    Plane(b, 2, 2, 3);
    // The arrays differ in the last element only. Tag 400 is equal in all three planes and is
    // carried over; tag 401 has equal sizes but another value in b, so it must be dropped.
    const int32_t same[3] = {12, 1, 5}, other[3] = {12, 1, 6};
    for (CMemoryMapRDP* p : {&r, &g, &b}) p->SetTag(0, 400, sizeof same, same);
    r.SetTag(0, 401, sizeof same, same);
    g.SetTag(0, 401, sizeof same, same);
    b.SetTag(0, 401, sizeof other, other);
    ASSERT_EQ(out.iConvRBR2GreyFloat(r, g, b), 0);
    int32_t t[3];
    EXPECT_EQ(out.GetTag(0, 400, sizeof t, t), 1);
    EXPECT_EQ(out.GetTag(0, 401, sizeof t, t), 0);
    EXPECT_EQ(out.iConvRBR2GreyFloat(r, empty, b), 1);
    Floats(floats, 2, 2, [](int, int) { return 0.0f; });
    EXPECT_EQ(out.iConvRBR2GreyFloat(r, g, floats), 2);
    CMemoryMapRDP wide;
    Plane(wide, 3, 2, 0);
    EXPECT_EQ(out.iConvRBR2GreyFloat(r, wide, b), 3);
}

TEST(ImageOps, Checkerboard) {
    CMemoryMapRDP img;
    Floats(img, 2, 2, [](int, int) { return 1.0f; });
    // The sign changes where x + y is even, so (0, 0) flips and (1, 0) stays; a second pass
    // restores the image.
    img.MulM1_pow_x_add_y_Float();
    EXPECT_EQ(At(img, 0, 0), -1.0f);
    EXPECT_EQ(At(img, 1, 0), 1.0f);
    EXPECT_EQ(At(img, 0, 1), 1.0f);
    EXPECT_EQ(At(img, 1, 1), -1.0f);
    img.MulM1_pow_x_add_y_Float();
    EXPECT_EQ(At(img, 0, 0), 1.0f);
    img.MulM1_pow_x_add_y_CFloat();  // wrong type: nothing
    EXPECT_EQ(At(img, 0, 0), 1.0f);
    CMemoryMapRDP c;
    ASSERT_EQ(c.bCreateDataOfType(2, 1, 9, 5), 1);
    float* p = static_cast<float*>(c.pGetRow(0));
    p[0] = 1, p[1] = -2, p[2] = 3, p[3] = 4;
    c.MulM1_pow_x_add_y_CFloat();
    EXPECT_EQ(p[0], -1);
    EXPECT_EQ(p[1], 2);
    EXPECT_EQ(p[2], 3);
}

// Starts from an image of ones, so a zero marks a reset pixel, and returns the zeroed indices
// along row 2, or along column 2 when rows is set.
std::vector<int> Zeroed(double a, double b, double c, int mode, bool rows) {
    CMemoryMapRDP img;
    Floats(img, 5, 5, [](int, int) { return 1.0f; });
    img.ResetHalfPlane(a, b, c, mode);
    std::vector<int> z;
    for (int k = 0; k < 5; ++k) {
        const float v = rows ? At(img, 2, k) : At(img, k, 2);
        if (v == 0.0f) z.push_back(k);
    }
    return z;
}

TEST(ImageOps, HalfPlanes) {
    EXPECT_EQ(Zeroed(1, 0, -2.5, 0, false), (std::vector<int>{3, 4}));
    EXPECT_EQ(Zeroed(1, 0, -2.5, 3, false), (std::vector<int>{0, 1, 2}));
    // Column 2 lies exactly on the line x - 2 = 0: mode 0 (above zero) keeps it, mode 1 (zero or
    // above) clears it and mode 2 (below zero) keeps it. An unknown mode such as 7 changes
    // nothing.
    EXPECT_EQ(Zeroed(1, 0, -2, 0, false), (std::vector<int>{3, 4}));
    EXPECT_EQ(Zeroed(1, 0, -2, 1, false), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(Zeroed(1, 0, -2, 2, false), (std::vector<int>{0, 1}));
    EXPECT_EQ(Zeroed(-1, 0, 2, 0, false), (std::vector<int>{0, 1}));  // reflected by a < 0
    EXPECT_EQ(Zeroed(1, 0, 10, 0, false), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Zeroed(1, 0, -10, 0, false), (std::vector<int>{}));
    EXPECT_EQ(Zeroed(0, 1, -1, 1, true), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Zeroed(0, -1, 1, 1, true), (std::vector<int>{0, 1}));
    EXPECT_EQ(Zeroed(1, 0, -2, 7, false), (std::vector<int>{}));
    // A diagonal x + y - 4 > 0 on row 2 zeroes columns 3 and 4.
    EXPECT_EQ(Zeroed(1, 1, -4, 0, false), (std::vector<int>{3, 4}));
}

}  // namespace

// In-memory image makers: type checks, required tags, binary coverage and the target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "GeoReferenceData.h"
#include "MemoryMapRDP.h"
#include "RowResample.h"
#include "image_scene.h"

namespace {

struct Memory : Scene {
    CMemoryMapRDP in, out;

    // The scene input in memory: background, 5 x 5 target, tag 2 with the given minimum.
    void Fill(int type, double background, double peak, double minimum, bool withCorners = true) {
        in.bCreateDataOfType(kInW, kInH, type, 5);
        for (int y = 0; y < kInH; ++y)
            for (int x = 0; x < kInW; ++x) {
                const bool t = std::abs(y - kTargetLine) <= 2 && std::abs(x - kTargetPixel) <= 2;
                StorePixel(in.pGetRow(y), x, type, t ? peak : background);
            }
        StatsTag s;
        s.min = minimum;
        s.max = peak;
        in.SetTag(0, 2, sizeof s, &s);
        if (withCorners) {
            GeoCoordTag c;
            in.SetTag(0, kGeoCoordTagId, 72, &c);
        }
        out.bCreateDataOfType(kOutN, kOutN, type, 5);
    }
    std::vector<double> Values(int type) const {
        std::vector<double> v(kOutN * kOutN);
        pixtype::Visit(type, [&](auto k) {
            for (int y = 0; y < kOutN; ++y)
                for (int x = 0; x < kOutN; ++x)
                    v[y * kOutN + x] = pixtype::Value<decltype(k)>(
                        static_cast<const unsigned char*>(out.pGetRow(y)), x);
        });
        return v;
    }
};

}  // namespace

TEST_F(Memory, TypeChecksComeFirst) {
    TransformMatrix m{1, 0, 0, 1, 0, 0};
    struct Case {
        int in, out, dem, aux, expected;
    } cases[] = {
        {4, 3, 0, 0, -20}, {4, 4, 4, 0, -30},  {4, 4, 7, 3, -40},
        {9, 9, 0, 0, -1},  {13, 13, 0, 0, -1},
    };
    for (const Case& c : cases) {
        CMemoryMapRDP a, b, d, x;
        a.bCreateDataOfType(4, 4, c.in, 5);
        b.bCreateDataOfType(4, 4, c.out, 5);
        if (c.dem) d.bCreateDataOfType(4, 4, c.dem, 5);
        if (c.aux) x.bCreateDataOfType(4, 4, c.aux, 5);
        CMemoryMapRDP* dem = c.dem ? &d : nullptr;
        CMemoryMapRDP* aux = c.aux ? &x : nullptr;
        EXPECT_EQ(model.iMakeImageRealToReal(a, dem, b, aux, files, m, m, 1, 1, 0, 0, 1, 0, 0, 0, 0,
                                             0, 0, nullptr, nullptr, 1),
                  c.expected);
        EXPECT_EQ(model.iMakeImage(a, dem, b, aux, files, &corners, nullptr, 2, false), c.expected);
    }
}

TEST_F(Memory, ParallelMakerNeedsStatisticsAndCorners) {
    Fill(4, 10, 1000, 10, false);
    EXPECT_EQ(model.iMakeImage(in, nullptr, out, nullptr, files, &corners, nullptr, 2, false), 40);
    CMemoryMapRDP bare;
    bare.bCreateDataOfType(kInW, kInH, 4, 5);
    EXPECT_EQ(model.iMakeImage(bare, nullptr, out, nullptr, files, &corners, nullptr, 2, true), 20);
    EXPECT_FALSE(std::filesystem::exists(files.output));
}

TEST_F(Memory, ParallelMakerPlacesTheTargetAndWritesItsFile) {
    Fill(7, 10, 1000, 10);
    ASSERT_EQ(model.iMakeImage(in, nullptr, out, nullptr, files, &corners, nullptr, 4, false), 0);
    double c, r, ec, er;
    Expected(kTargetLine, kTargetPixel, &ec, &er);
    ASSERT_TRUE(Centroid(Values(7), kOutN, 500, &c, &r));
    EXPECT_NEAR(c, ec, 1.0);
    EXPECT_NEAR(r, er, 1.0);
    int w, h;
    const std::vector<double> onDisk = ReadAll(files.output, &w, &h);
    EXPECT_EQ(w, kOutN);
    EXPECT_EQ(onDisk, Values(7));
    EXPECT_EQ(GetSizeTag(files.output.c_str(), 0, kDatumParamTagId), 136);
}

TEST_F(Memory, BinaryCoverageValues) {
    for (double minimum : {0.0, 3.0}) {
        SCOPED_TRACE(minimum);
        Fill(1, 0, 1, minimum);
        ASSERT_EQ(model.iMakeImage(in, nullptr, out, nullptr, files, &corners, nullptr, 2, true),
                  0);
        const std::vector<double> v = Values(1);
        const int ones = static_cast<int>(std::count(v.begin(), v.end(), 1.0));
        if (minimum == 0) {
            EXPECT_GT(ones, 0);
            for (double x : v) EXPECT_TRUE(x == 0 || x == 1);
        } else {
            for (double x : v) EXPECT_EQ(x, 3);
        }
    }
}

TEST_F(Memory, SequentialMakerAgreesWithTheParallelOne) {
    Fill(4, 10, 1000, 10);
    ASSERT_EQ(model.Make_Image(in, nullptr, out, nullptr, files, &corners, nullptr, nullptr, 1), 1);
    const std::vector<double> seq = Values(4);
    int32_t t0[6];
    ASSERT_EQ(out.GetTag(0, 0, 24, t0), 1);
    EXPECT_EQ(t0[1], kOutN);
    EXPECT_EQ(t0[3], 4);
    ASSERT_EQ(model.iMakeImage(in, nullptr, out, nullptr, files, &corners, nullptr, 2, false), 0);
    const std::vector<double> par = Values(4);
    int differ = 0;
    for (size_t i = 0; i < seq.size(); ++i) differ += std::fabs(seq[i] - par[i]) > 2;
    EXPECT_LT(differ, 5);
    EXPECT_EQ(*std::min_element(seq.begin(), seq.end()), 10);
}

TEST(RowResampleFamily, HalfSampleShiftAndBoxAverage) {
    const uint8_t src[12] = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22};
    double dst[6];
    g_afunRowResample[0](dst, src, 5, 1.0);
    for (int k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(dst[k], (src[k] + src[k + 1]) / 2.0);
    g_afunRowResample[0](dst, src, 2, 2.0);
    EXPECT_DOUBLE_EQ(dst[0], (0 + 2 + 4) / 3.0);
    EXPECT_DOUBLE_EQ(dst[1], (4 + 6 + 8) / 3.0);
    // A fractional step: the weights add up to step + 1 (a constant row stays constant).
    const float flat[20] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    double d2[5];
    ASSERT_LE(RowResampleSourceCount(5, 2.5), 20);
    g_afunRowResample[6](d2, flat, 5, 2.5);
    for (double v : d2) EXPECT_NEAR(v, 5, 1e-12);
    const double lin[4] = {0, 1, 2, 3};
    double d3[4] = {-1, -1, -1, -1};
    RowResample(d3, lin, 0, 0.5);
    EXPECT_EQ(d3[0], -1);
    RowResample(d3, lin, 4, 0.5);
    EXPECT_DOUBLE_EQ(d3[0], 0.25);
    EXPECT_DOUBLE_EQ(d3[3], 1.75);
    EXPECT_EQ(RowInterpolateLinear(d3, lin, 4, 0.5), lin + 3);
}

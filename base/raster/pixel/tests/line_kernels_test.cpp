#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "LineKernels.h"
#include "RDPPixelTypes.h"
#include "sample_bytes.h"

using namespace testing_samples;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using Bytes = std::vector<unsigned char>;

TEST(LineKernels, StretchEveryRealType) {
    // (v - 50) * scale: 0 -> below 0, 127 * 2 -> 154, 127 * 4 -> clamped; truncation.
    struct Case {
        double scale;
        Bytes expected;
    };
    const Case cases[] = {
        {2.0, {0, 0, 100, 154, 10}},
        {4.0, {0, 0, 200, 255, 20}},
        {0.99, {0, 0, 49, 76, 4}},
    };
    for (int code : kRealCodes) {
        const auto src = Samples(code, {0, 50, 100, 127, 55});
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "code " << code << " scale " << c.scale);
            Bytes dst(6, 0xAA);
            g_afunReadLineToByte[code - 1](dst.data(), src.data(), 5, 50.0, c.scale);
            EXPECT_EQ(Bytes(dst.begin(), dst.begin() + 5), c.expected);
            EXPECT_EQ(dst[5], 0xAA);

            Bytes dst2(5, 0);
            std::array<uint32_t, 256> hist{};
            hist[0] = 10;
            g_afunReadLineToByteAndAddHist[code - 1](dst2.data(), hist.data(), src.data(), 5, 50.0,
                                                     c.scale);
            EXPECT_EQ(dst2, c.expected);
            std::array<uint32_t, 256> expectHist{};
            expectHist[0] = 10;
            for (auto b : c.expected) ++expectHist[b];
            EXPECT_EQ(hist, expectHist);
        }
    }
}

TEST(LineKernels, StretchEdges) {
    const auto u8 = Samples(1, {0, 100, 200});
    Bytes dst(3);
    g_afunReadLineToByte[0](dst.data(), u8.data(), 3, 100, 2.0);
    EXPECT_EQ(dst, (Bytes{0, 0, 200}));
    g_afunReadLineToByte[0](dst.data(), u8.data(), 3, 100, 3.0);
    EXPECT_EQ(dst, (Bytes{0, 0, 255}));

    for (int code : {7, 8}) {
        const auto f = Samples(code, {kNaN, kInf, -kInf, 254.9});
        std::array<uint32_t, 256> hist{};
        Bytes out(4, 7);
        g_afunReadLineToByteAndAddHist[code - 1](out.data(), hist.data(), f.data(), 4, 0, 1);
        EXPECT_EQ(out, (Bytes{0, 255, 0, 254})) << code;
        EXPECT_EQ(hist[0], 2u);
        EXPECT_EQ(hist[255], 1u);
    }

    // A maximum that the scale product leaves just below 255.
    const double M = 1978.0 / 7.0;
    const auto m = Samples(8, {M});
    unsigned char b = 0;
    g_afunReadLineToByte[7](&b, m.data(), 1, 0.0, 255.0 / M);
    EXPECT_EQ(b, 254);

    Bytes untouched(2, 3);
    g_afunReadLineToByte[0](untouched.data(), u8.data(), 0, 0, 1);
    g_afunReadLineToByte[0](untouched.data(), u8.data(), -1, 0, 1);
    EXPECT_EQ(untouched, (Bytes{3, 3}));
}

TEST(LineKernels, StretchEveryComplexTypeByComponent) {
    // Pixel (3, 4), scale 10: amplitude 50, phase 9.27, real 30, imaginary 40.
    const Bytes expected[4] = {{50}, {9}, {30}, {40}};
    for (int code : kComplexCodes) {
        const auto src = Samples(code, {3, 4});
        for (int comp = 0; comp < 4; ++comp) {
            SCOPED_TRACE(testing::Message() << "code " << code << " component " << comp);
            Bytes dst(1, 0xAA);
            g_afunReadLineComplexToByte[code - 9](dst.data(), src.data(), 1, comp, 0.0, 10.0);
            EXPECT_EQ(dst, expected[comp]);
            std::array<uint32_t, 256> hist{};
            g_afunReadLineComplexToByteAndAddHist[code - 9](dst.data(), hist.data(), src.data(), 1,
                                                            comp, 0.0, 10.0);
            EXPECT_EQ(dst, expected[comp]);
            EXPECT_EQ(hist[expected[comp][0]], 1u);
        }
        // Unknown component codes write and count nothing.
        Bytes dst(1, 0xAA);
        std::array<uint32_t, 256> hist{};
        g_afunReadLineComplexToByteAndAddHist[code - 9](dst.data(), hist.data(), src.data(), 1, 4,
                                                        0.0, 10.0);
        g_afunReadLineComplexToByte[code - 9](dst.data(), src.data(), 1, -1, 0.0, 10.0);
        EXPECT_EQ(dst[0], 0xAA);
        EXPECT_EQ(hist, (std::array<uint32_t, 256>{}));
    }
}

TEST(LineKernels, PhaseComponent) {
    // Phase scaled by 255 / 2pi: 0 -> 0, pi -> 127, 3pi/2 -> 191.
    const double scale = 255.0 / (2 * kPi);
    for (int code : kSignedComplexCodes) {
        const auto src = Samples(code, {0, 0, -1, 0, 0, -1});
        Bytes dst(3);
        g_afunReadLineComplexToByte[code - 9](dst.data(), src.data(), 3, 1, 0.0, scale);
        EXPECT_EQ(dst, (Bytes{0, 127, 191})) << code;
    }
    // A negative zero imaginary part with a negative real part is pi, not -pi.
    for (int code : {9, 10}) {
        const auto src = Samples(code, {-1, -0.0});
        unsigned char b = 0;
        g_afunReadLineComplexToByte[code - 9](&b, src.data(), 1, 1, 0.0, scale);
        EXPECT_EQ(b, 127) << code;
        double lo = 0, hi = 0;
        g_afunCalkMinMaxComplex[code - 9](src.data(), 1, 1, lo, hi);
        EXPECT_DOUBLE_EQ(lo, kPi) << code;
    }
    // Unsigned components: phase within [0, pi/2].
    for (int code : {11, 13, 15}) {
        const auto src = Samples(code, {0, 200, 200, 0, 5, 5});
        double lo = -1, hi = -1;
        g_afunCalkMinMaxComplex[code - 9](src.data(), 3, 1, lo, hi);
        EXPECT_DOUBLE_EQ(lo, 0.0);
        EXPECT_DOUBLE_EQ(hi, kPi / 2);
    }
}

TEST(LineKernels, MinMaxEveryRealType) {
    for (int code : kRealCodes) {
        SCOPED_TRACE(code);
        const auto src = Samples(code, {5, 7, 2, 9, 3});
        double lo = 0, hi = 0;
        g_afunCalkMinMax[code - 1](src.data(), 5, lo, hi);
        EXPECT_EQ(lo, 2);
        EXPECT_EQ(hi, 9);
        g_afunCalkMinMax[code - 1](src.data() + GetSize(code), 1, lo, hi);
        EXPECT_EQ(lo, 7);
        EXPECT_EQ(hi, 7);
        // An empty line reads nothing and leaves the results.
        lo = -11, hi = 11;
        g_afunCalkMinMax[code - 1](nullptr, 0, lo, hi);
        g_afunCalkMinMax[code - 1](nullptr, -2, lo, hi);
        EXPECT_EQ(lo, -11);
        EXPECT_EQ(hi, 11);
    }
    const auto s8 = Samples(2, {-5, 7, -9});
    double lo = 0, hi = 0;
    g_afunCalkMinMax[1](s8.data(), 3, lo, hi);
    EXPECT_EQ(lo, -9);
    EXPECT_EQ(hi, 7);

    const auto u32 = Samples(5, {4000000000.0, 1});
    g_afunCalkMinMax[4](u32.data(), 2, lo, hi);
    EXPECT_EQ(hi, 4000000000.0);
}

TEST(LineKernels, MinMaxNaN) {
    for (int code : {7, 8}) {
        const auto later = Samples(code, {1, kNaN, 3});
        double lo = 0, hi = 0;
        g_afunCalkMinMax[code - 1](later.data(), 3, lo, hi);
        EXPECT_EQ(lo, 1);
        EXPECT_EQ(hi, 3);
        const auto first = Samples(code, {kNaN, 1, 3});
        g_afunCalkMinMax[code - 1](first.data(), 3, lo, hi);
        EXPECT_TRUE(std::isnan(lo));
        EXPECT_TRUE(std::isnan(hi));
    }
}

TEST(LineKernels, MinMaxEveryComplexType) {
    // Pixels (3, 4) and (6, 8).
    const double expected[4][2] = {
        {5, 10}, {std::atan2(4.0, 3.0), std::atan2(4.0, 3.0)}, {3, 6}, {4, 8}};
    for (int code : kComplexCodes) {
        const auto src = Samples(code, {3, 4, 6, 8});
        for (int comp = 0; comp < 4; ++comp) {
            SCOPED_TRACE(testing::Message() << "code " << code << " component " << comp);
            double lo = 0, hi = 0;
            g_afunCalkMinMaxComplex[code - 9](src.data(), 2, comp, lo, hi);
            EXPECT_DOUBLE_EQ(lo, expected[comp][0]);
            EXPECT_DOUBLE_EQ(hi, expected[comp][1]);
        }
        double lo = -1, hi = -1;
        g_afunCalkMinMaxComplex[code - 9](src.data(), 2, 4, lo, hi);
        g_afunCalkMinMaxComplex[code - 9](nullptr, 0, 0, lo, hi);
        EXPECT_EQ(lo, -1);
        EXPECT_EQ(hi, -1);
    }
}

TEST(LineKernels, HistogramBins) {
    // 256 bins, minimum 0, scale 1: -3 and 0 in bin 0, 255.5 and 1000 in bin 255.
    for (int code : {4, 6, 7, 8}) {
        const auto src = Samples(code, {-3, 0, code >= 7 ? 255.5 : 255, 1000, 17});
        std::vector<int64_t> hist(258, 0);
        g_afunCalkHist[code - 1](hist.data() + 1, 256, src.data(), 5, 0.0, 1.0);
        EXPECT_EQ(hist[1 + 0], 2) << code;
        EXPECT_EQ(hist[1 + 255], 2) << code;
        EXPECT_EQ(hist[1 + 17], 1) << code;
        EXPECT_EQ(hist[0], 0);
        EXPECT_EQ(hist[257], 0);
    }
    // Every real type, 10 bins over 0 .. 100.
    for (int code : kRealCodes) {
        const auto src = Samples(code, {0, 9, 10, 99, 100, 55});
        std::vector<int64_t> hist(10, 0);
        g_afunCalkHist[code - 1](hist.data(), 10, src.data(), 6, 0.0, 0.1);
        EXPECT_EQ(hist, (std::vector<int64_t>{2, 1, 0, 0, 0, 1, 0, 0, 0, 2})) << code;
    }
    // NaN has no bin; no bins, nothing counted.
    const auto nan = Samples(8, {kNaN, 1});
    std::vector<int64_t> hist(4, 0);
    g_afunCalkHist[7](hist.data(), 4, nan.data(), 2, 0.0, 1.0);
    EXPECT_EQ(hist, (std::vector<int64_t>{0, 1, 0, 0}));
    g_afunCalkHist[7](hist.data(), 0, nan.data(), 2, 0.0, 1.0);
    g_afunCalkHist[7](hist.data(), 4, nan.data(), 0, 0.0, 1.0);
    EXPECT_EQ(hist, (std::vector<int64_t>{0, 1, 0, 0}));
}

TEST(LineKernels, ComplexAmplitudeHistogramFollowsTheRealTable) {
    EXPECT_EQ(g_afunCalkHistComplexAmpl, g_afunCalkHist + 8);
    for (int code : kComplexCodes) {
        const auto src = Samples(code, {3, 4});
        std::vector<int64_t> hist(256, 0);
        g_afunCalkHist[code - 1](hist.data(), 256, src.data(), 1, 0.0, 1.0);
        g_afunCalkHistComplexAmpl[code - 9](hist.data(), 256, src.data(), 1, 0.0, 1.0);
        EXPECT_EQ(hist[5], 2) << code;
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "LineDoubleConvert.h"
#include "RDPPixelTypes.h"
#include "sample_bytes.h"

using namespace testing_samples;

namespace {

constexpr double kPi = std::numbers::pi;

// Values every real type holds exactly.
TEST(LineToDouble, EveryTypeConvertsExactly) {
    for (int code = 1; code <= 16; ++code) {
        SCOPED_TRACE(code);
        const bool cplx = IsRDPTypeComplex(code);
        const bool sgn = GetRDPTypeComponent(code) % 2 == 0 || GetRDPTypeComponent(code) >= 6;
        const std::vector<double> values = {0, 1, sgn ? -7.0 : 200.0, 127};
        auto bytes = Samples(code, {values[0], values[1], values[2], values[3]});
        const int pixels = cplx ? 2 : 4;
        std::vector<double> out(6, -99);
        ConvertLineToDouble(bytes.data(), pixels, code, out.data());
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], values[i]) << i;
        EXPECT_EQ(out[4], -99);

        // Amplitude row: one double per pixel.
        std::vector<double> ampl(5, -99);
        ConvertLineToDoubleAmpl(bytes.data(), 4, code, ampl.data());
        if (cplx) {
            EXPECT_EQ(ampl[0], 1.0);
            EXPECT_DOUBLE_EQ(ampl[1], std::hypot(values[2], 127.0));
            EXPECT_EQ(ampl[2], -99);
        } else {
            for (int i = 0; i < 4; ++i) EXPECT_EQ(ampl[i], values[i]) << i;
        }
    }
}

TEST(LineToDouble, UnsignedAndComplexEdges) {
    auto u32 = Samples(5, {4294967295.0});
    double d = 0;
    ConvertLineToDouble(u32.data(), 1, 5, &d);
    EXPECT_EQ(d, 4294967295.0);

    auto c15 = Samples(15, {1, 2});
    double pair[2] = {};
    ConvertLineToDouble(c15.data(), 1, 15, pair);
    EXPECT_EQ(pair[0], 1.0);
    EXPECT_EQ(pair[1], 2.0);

    auto c13 = Samples(13, {3, 4, 6, 8});
    double ampl[3] = {0, 0, -1};
    ConvertLineToDoubleAmpl(c13.data(), 4, 13, ampl);
    EXPECT_EQ(ampl[0], 5.0);
    EXPECT_EQ(ampl[1], 10.0);
    EXPECT_EQ(ampl[2], -1);
}

TEST(LineToDouble, UnknownCodesAndEmptyCountsWriteNothing) {
    unsigned char src[32] = {1, 2, 3};
    double out[4] = {-5, -5, -5, -5};
    for (int code : {0, 17, 18, -1}) {
        ConvertLineToDouble(src, 2, code, out);
        ConvertLineToDoubleAmpl(src, 2, code, out);
    }
    ConvertLineToDouble(src, 0, 1, out);
    ConvertLineToDouble(src, -3, 1, out);
    for (double v : out) EXPECT_EQ(v, -5);
}

struct StoreCase {
    int code;
    double value;
    uint64_t bits;
};

// Truncation toward zero, low bytes kept.
const StoreCase kStores[] = {
    {1, 255.9, 255},
    {1, 256.0, 0},
    {1, -1.0, 255},
    {1, 0.99, 0},
    {2, -1.9, 0xFF},
    {2, 130.0, 130},
    {2, -128.0, 0x80},
    {3, 65536.0, 0},
    {3, -3.7, 0xFFFD},
    {3, 65535.9, 65535},
    {4, -3.7, 0xFFFD},
    {4, 32768.0, 0x8000},
    {5, 4294967295.0, 0xFFFFFFFF},
    {5, -1.0, 0xFFFFFFFF},
    {5, 4294967296.5, 0},
    {6, -3.7, 0xFFFFFFFD},
    {6, 2147483647.0, 0x7FFFFFFF},
    {7, 1.5, 0x3FC00000},
    {7, -2.0, 0xC0000000},
    {8, 0.1, 0x3FB999999999999A},
};

TEST(LineFromDouble, TruncatesAndKeepsLowBytes) {
    for (const auto& c : kStores) {
        const int size = GetSize(c.code);
        std::vector<unsigned char> dst(static_cast<size_t>(size) + 1, 0xEE);
        double v = c.value;
        ConvertLineFromDouble(c.code, dst.data(), &v, 1, size, 8);
        EXPECT_EQ(Bits(dst.data(), size), c.bits) << "code " << c.code << " value " << c.value;
        EXPECT_EQ(dst[static_cast<size_t>(size)], 0xEE) << c.code;

        // The polar kernels of real codes store by the same rule.
        std::vector<unsigned char> polar(static_cast<size_t>(size), 0);
        g_afunFromDoublePolar[c.code - 1](polar.data(), &v, 1);
        EXPECT_EQ(Bits(polar.data(), size), c.bits) << "polar code " << c.code;
    }
}

TEST(LineFromDouble, StepsInBytes) {
    // Source doubles 16 bytes apart, destination every other byte.
    double src[6] = {1, -1, 2, -1, 3, -1};
    unsigned char dst[6] = {9, 9, 9, 9, 9, 9};
    ConvertLineFromDouble(1, dst, src, 3, 2, 16);
    EXPECT_EQ(std::vector<unsigned char>(dst, dst + 6),
              (std::vector<unsigned char>{1, 9, 2, 9, 3, 9}));

    for (int code : {0, 9, 16, 17}) {
        ConvertLineFromDouble(code, dst, src, 3, 1, 8);
    }
    EXPECT_EQ(dst[1], 9);
}

TEST(FromDoublePolar, ComplexCodes) {
    // (A, phi) = (7.9, 0) and (7.9, pi): cos pi is -1, sin pi a tiny positive value.
    const double polar[4] = {7.9, 0.0, 7.9, kPi};
    for (int code : kComplexCodes) {
        SCOPED_TRACE(code);
        const int size = GetSize(code);
        const int comp = GetRDPTypeComponent(code);
        std::vector<unsigned char> dst(static_cast<size_t>(2 * size), 0);
        g_afunFromDoublePolar[code - 1](dst.data(), polar, 2);
        std::vector<double> back(4);
        ConvertLineToDouble(dst.data(), 2, code, back.data());
        const bool floating = comp >= 7;
        EXPECT_EQ(back[0], floating ? (comp == 7 ? double(7.9f) : 7.9) : 7.0);
        EXPECT_EQ(back[1], 0.0);
        if (floating) {
            EXPECT_EQ(back[2], comp == 7 ? double(-7.9f) : -7.9);
        } else {
            // -7 truncated; unsigned components keep its low bits.
            const double wrapped[] = {0, 249, -7, 65529, -7, 4294967289.0, -7};
            EXPECT_EQ(back[2], wrapped[comp]);
        }
        EXPECT_LT(std::fabs(back[3]), 1e-14);
    }

    const double quarter[2] = {2.0, kPi / 2};
    float c9[2] = {};
    g_afunFromDoublePolar[8](c9, quarter, 1);
    EXPECT_NE(c9[0], 0.0f);
    EXPECT_LT(std::fabs(c9[0]), 1e-15f);
    EXPECT_EQ(c9[1], 2.0f);
}

TEST(FromDoublePolar, CodesOfOneStoreRuleShareAKernel) {
    EXPECT_EQ(g_afunFromDoublePolar[0], g_afunFromDoublePolar[1]);
    EXPECT_EQ(g_afunFromDoublePolar[2], g_afunFromDoublePolar[3]);
    EXPECT_EQ(g_afunFromDoublePolar[10], g_afunFromDoublePolar[11]);
    EXPECT_EQ(g_afunFromDoublePolar[12], g_afunFromDoublePolar[13]);
    EXPECT_NE(g_afunFromDoublePolar[4], g_afunFromDoublePolar[5]);
    for (int i = 0; i < 16; ++i) EXPECT_NE(g_afunFromDoublePolar[i], nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_NE(g_afunToDoubleAmpl[i], nullptr);
}

TEST(PhaseAtColumns, PhaseOfChosenPixelsIntoOddSlots) {
    for (int code = 1; code <= 8; ++code) EXPECT_EQ(g_afunPhaseAtColumns[code - 1], nullptr);
    for (int code : kSignedComplexCodes) {
        SCOPED_TRACE(code);
        auto row = Samples(code, {-1, 0, 0, -1, 3, 3});
        const int columns[3] = {2, 0, 1};
        double out[6] = {-1, -1, -1, -1, -1, -1};
        g_afunPhaseAtColumns[code - 1](out, row.data(), 3, columns);
        EXPECT_DOUBLE_EQ(out[1], kPi / 4);
        EXPECT_DOUBLE_EQ(out[3], kPi);
        EXPECT_DOUBLE_EQ(out[5], 1.5 * kPi);
        EXPECT_EQ(out[0], -1);
        EXPECT_EQ(out[2], -1);
        EXPECT_EQ(out[4], -1);
    }
    auto u8 = Samples(11, {0, 200});
    const int col = 0;
    double out[2] = {};
    g_afunPhaseAtColumns[10](out, u8.data(), 1, &col);
    EXPECT_DOUBLE_EQ(out[1], kPi / 2);
}

}  // namespace

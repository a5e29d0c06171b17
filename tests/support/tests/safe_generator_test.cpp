// The generator's measurement files and speckle: a streamed file holds the bytes of the one
// built in memory, and speckle has the moments of fully developed speckle whatever order its
// pixels are asked in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "SafeGenerator.h"
#include "TempDir.h"

namespace {

TEST(SafeGenerator, StreamedMeasurementHoldsTheBytesBuiltInMemory) {
    TempDir dir;
    struct Case {
        int width, height, bps, format, compression;
        bool bigEndian;
    };
    const Case cases[] = {{37, 5, 4, 5, 1, false}, {37, 5, 4, 5, 1, true}, {64, 9, 2, 1, 32773, false},
                          {3, 1, 2, 1, 1, true}, {8, 3, 2, 1, 32773, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.compression << " "
                                        << c.bigEndian);
        const auto row = [&](int r, uint8_t* out) {
            // Runs (PackBits packs them) broken by a counter.
            for (int i = 0; i < c.width * c.bps; ++i) out[i] = uint8_t(i % 7 == 0 ? r * 31 + i : r);
        };
        const auto want = safegen::TiffBytes(c.width, c.height, c.bps, c.format, c.compression,
                                             c.bigEndian, row);
        const std::string path = dir.File("m.tiff");
        ASSERT_TRUE(safegen::WriteTiff(path, c.width, c.height, c.bps, c.format, c.compression,
                                       c.bigEndian, row));
        const std::vector<uint8_t> got = ReadBytes(path);
        ASSERT_EQ(got, want);
        // The header names the directory at the end, which counts the entries written.
        const auto u32 = [&](size_t at) {
            uint32_t v = 0;
            for (int k = 0; k < 4; ++k)
                v |= uint32_t(got[at + size_t(k)]) << (c.bigEndian ? 24 - 8 * k : 8 * k);
            return v;
        };
        const uint32_t dirAt = u32(4);
        ASSERT_EQ(dirAt % 2, 0u);
        const unsigned entries = c.bigEndian ? got[dirAt] << 8 | got[dirAt + 1] : got[dirAt + 1] << 8 | got[dirAt];
        EXPECT_EQ(size_t(dirAt) + 2 + entries * 12 + 4, got.size());
    }
}

TEST(SafeGenerator, SpeckleIsAFunctionOfSeedRowAndColumnAlone) {
    const safegen::Speckle a{5, 100.0}, b{5, 100.0}, other{6, 100.0};
    int same = 0;
    for (int r = 40; r >= 0; --r)
        for (int c = 0; c < 40; ++c) {
            double i1, q1, i2, q2, i3, q3;
            a.Parts(r, c, i1, q1);
            b.Parts(r, c, i2, q2);
            other.Parts(r, c, i3, q3);
            ASSERT_EQ(i1, i2);
            ASSERT_EQ(q1, q2);
            same += i1 == i3;
            // Row and column do not trade places.
            if (r != c) {
                double i4, q4;
                a.Parts(c, r, i4, q4);
                ASSERT_NE(i1, i4);
            }
        }
    EXPECT_EQ(same, 0);
}

// Moments over 512 x 512 pixels against those of circular complex Gaussian parts of deviation
// sigma: mean 0 and variance sigma^2 per part, parts and neighbours uncorrelated, amplitude
// mean sigma sqrt(pi / 2), intensity exponential (P(I > 2 sigma^2) = 1 / e). Bounds of five
// standard errors.
TEST(SafeGenerator, SpeckleHasTheMomentsOfFullyDevelopedSpeckle) {
    const double sigma = 80.0;
    const safegen::Speckle s{11, sigma};
    const int side = 512;
    const double n = double(side) * side;
    double si = 0, sq = 0, sii = 0, sqq = 0, siq = 0, sNext = 0, amp = 0, above = 0;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            double i, q, iNext, qNext;
            s.Parts(r, c, i, q);
            s.Parts(r, c + 1, iNext, qNext);
            si += i, sq += q, sii += i * i, sqq += q * q, siq += i * q, sNext += i * iNext;
            const double a = s.Amplitude(r, c);
            ASSERT_NEAR(a, std::hypot(i, q), 1e-9 * a);
            amp += a;
            above += a * a > 2 * sigma * sigma;
        }
    const double v = sigma * sigma, se = 5 / std::sqrt(n);
    EXPECT_NEAR(si / n / sigma, 0, se);
    EXPECT_NEAR(sq / n / sigma, 0, se);
    EXPECT_NEAR(sii / n / v, 1, se * std::sqrt(2.0));
    EXPECT_NEAR(sqq / n / v, 1, se * std::sqrt(2.0));
    EXPECT_NEAR(siq / n / v, 0, se);
    EXPECT_NEAR(sNext / n / v, 0, se);
    EXPECT_NEAR(amp / n / (sigma * std::sqrt(M_PI / 2)), 1, se * 0.53);
    EXPECT_NEAR(above / n, std::exp(-1.0), se * 0.49);
}

TEST(SafeGenerator, SpeckleSamplesRoundAndHoldToSixteenBits) {
    const safegen::Speckle s{2, 90.0};
    for (int c = 0; c < 200; ++c) {
        double i, q;
        s.Parts(3, c, i, q);
        const uint32_t v = s.Complex16(3, c);
        EXPECT_EQ(int16_t(v & 0xFFFF), std::nearbyint(i));
        EXPECT_EQ(int16_t(v >> 16), std::nearbyint(q));
        EXPECT_EQ(s.Amplitude16(3, c), std::nearbyint(s.Amplitude(3, c)));
    }
    // Parts far past the type: held at its limits, never wrapped.
    const safegen::Speckle loud{2, 1e6};
    bool low = false, high = false, full = false;
    for (int c = 0; c < 200; ++c) {
        const uint32_t v = loud.Complex16(0, c);
        const int16_t i = int16_t(v & 0xFFFF);
        low |= i == -32768, high |= i == 32767;
        full |= loud.Amplitude16(0, c) == 65535;
        ASSERT_LE(loud.Amplitude16(0, c), 65535u);
    }
    EXPECT_TRUE(low && high && full);
}

}  // namespace

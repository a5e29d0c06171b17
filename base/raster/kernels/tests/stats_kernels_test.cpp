/*
 * Checks the statistics, histogram and row reduction kernels against sums done directly in the
 * tests or by hand, for pixel types 1 to 16 and different thread counts. A test builds a
 * kt::Raster, takes a fresh Records and passes both to RasterStatsCalc, which fills extremes,
 * mean, deviation and, if asked, the histogram; complex types add phase and real/imaginary
 * records. Complex pixels are measured by their amplitude. Further tests cover empty areas, NaN
 * pixels, constant rasters, progress steps, cancellation through a thrown CRDPExcept pointer and
 * the alignment of AlignedArray. RasterStatsCalc takes exclusive column and row ends, while
 * RasterCalcHist takes inclusive corners.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numeric>

#include "KernelTables.h"
#include "MemoryMapRDP.h"
#include "RasterStats.h"
#include "kernel_test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A new record has min DBL_MAX, max -DBL_MAX and stats_ready 0. Refused calls must leave it so,
// and the tests below rely on these values to detect a stray write. Each run takes a new object so
// that no result carries over.
struct Records {
    StatsTag stats, phase;
    RealImagMinMaxTag reIm;
    Records() { RasterInitStatsRecords(stats, phase, reIm); }
};

// 5 x 4 raster of small values every type can hold: real pixels v, complex (3v, 4v) with
// amplitude 5v, v = (x + 2y) % 7.
kt::Raster MakeRamp(int type) {
    kt::Raster r(type, 5, 4);
    for (int64_t y = 0; y < r.height; ++y)
        for (int64_t x = 0; x < r.width; ++x) {
            // The greatest v is 6, which gives complex parts 18 and 24 and amplitude 30, small
            // enough for 8-bit components.
            const double v = static_cast<double>((x + 2 * y) % 7);
            if (r.Complex())
                r.Set(x, y, 3 * v, 4 * v);
            else
                r.Set(x, y, v);
        }
    return r;
}

class EveryType : public ::testing::TestWithParam<int> {};

TEST_P(EveryType, StatisticsMatchDirectSumsWithOneAndSeveralThreads) {
    const int type = GetParam();
    kt::Raster r = MakeRamp(type);
    double sum = 0, sum2 = 0, lo = 1e300, hi = -1e300, phSum = 0;
    for (int64_t y = 0; y < r.height; ++y)
        for (int64_t x = 0; x < r.width; ++x) {
            // The value measured is the amplitude; for a real pixel it is the value itself, since
            // the ramp has no negatives.
            const double v = std::hypot(r.Re(x, y), r.Im(x, y));
            sum += v;
            sum2 += v * v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            double p = std::atan2(r.Im(x, y), r.Re(x, y));
            // atan2 returns -pi..pi, whereas the phase record counts from 0 to 2 pi, so negative
            // angles are moved up by a full turn.
            if (p < 0) p += 2 * kPi;
            phSum += p;
        }
    const double n = 20, mean = sum / n;
    // Eight threads are more than the four rows, so the result must also hold when some threads
    // find no work.
    for (int threads : {1, 3, 8}) {
        Records rec;
        ASSERT_EQ(RasterStatsCalc(r.rows.data(), type, 0, 5, 0, 4, threads, 1, nullptr, rec.stats,
                                  rec.phase, rec.reIm),
                  1);
        EXPECT_EQ(rec.stats.stats_ready, 1);
        EXPECT_DOUBLE_EQ(rec.stats.min, lo);
        EXPECT_DOUBLE_EQ(rec.stats.max, hi);
        EXPECT_NEAR(rec.stats.mean, mean, 1e-9);
        // The deviation divides by n, not by n - 1.
        EXPECT_NEAR(rec.stats.dev, std::sqrt(sum2 / n - mean * mean), 1e-9);
        EXPECT_EQ(
            std::accumulate(std::begin(rec.stats.histogram), std::end(rec.stats.histogram), 0u),
            20u);
        // v = 6 occurs at (4, 1), (2, 2) and (0, 3). The maximum must fall in the last bin, not
        // one past it.
        EXPECT_EQ(rec.stats.histogram[255], 3u) << "three pixels hold the maximum";
        if (r.Complex()) {
            EXPECT_EQ(rec.phase.stats_ready, 1);
            // The maximum of the phase record is the end of the fixed range 0..2 pi, not the
            // greatest phase found, which is atan2(4, 3) here.
            EXPECT_DOUBLE_EQ(rec.phase.max, 2 * kPi);
            EXPECT_NEAR(rec.phase.mean, phSum / n, 1e-9);
            EXPECT_EQ(
                std::accumulate(std::begin(rec.phase.histogram), std::end(rec.phase.histogram), 0u),
                20u);
            EXPECT_DOUBLE_EQ(rec.reIm.real_min, 0);
            // The parts are tracked apart from the amplitude: 3 * 6 = 18 here and 4 * 6 = 24 for
            // the imaginary one.
            EXPECT_DOUBLE_EQ(rec.reIm.real_max, 18);
            EXPECT_DOUBLE_EQ(rec.reIm.imag_max, 24);
        } else {
            EXPECT_EQ(rec.phase.stats_ready, 0) << "real types leave the phase record alone";
            EXPECT_EQ(rec.reIm.real_min, DBL_MAX);
        }
    }
}

TEST_P(EveryType, WindowCoversOnlyItsColumnsAndRows) {
    const int type = GetParam();
    kt::Raster r = MakeRamp(type);
    Records rec;
    // columns 1..2, rows 2..3: v = 5, 6, 0, 1
    ASSERT_EQ(RasterStatsCalc(r.rows.data(), type, 1, 3, 2, 4, 2, 0, nullptr, rec.stats, rec.phase,
                              rec.reIm),
              1);
    // The four v sum to 12, so their mean is 3; complex pixels (3v, 4v) multiply that by 5.
    const double k = r.Complex() ? 5 : 1;
    EXPECT_DOUBLE_EQ(rec.stats.min, 0);
    EXPECT_DOUBLE_EQ(rec.stats.max, 6 * k);
    EXPECT_NEAR(rec.stats.mean, 3 * k, 1e-9);
    EXPECT_EQ(std::accumulate(std::begin(rec.stats.histogram), std::end(rec.stats.histogram), 0u),
              0u)
        << "no histogram asked";
}

TEST_P(EveryType, RowDegradeAveragesOverlappingCellsAndCountsEveryPixel) {
    const int type = GetParam();
    kt::Raster r(type, 5, 1);
    const double v[5] = {1, 2, 4, 8, 16};
    for (int x = 0; x < 5; ++x) {
        if (r.Complex())
            r.Set(x, 0, 0, v[x]);
        else
            r.Set(x, 0, v[x]);
    }
    double out[4] = {-1, -1, -1, -1};
    int64_t hist[4] = {0, 0, 0, 0};
    // With factor 2 an output spans three pixels and is divided by 2 + 1. Output 0 takes pixels
    // 0..2 and output 1 starts at 2, so pixel 2 counts in both averages but once in the histogram.
    CMemoryMapRDP::g_afunHistAndRowDegrade[type - 1](out, r.rows[0], 2, 5, 2.0, hist, 4, 0.0, 0.25);
    // Complex rows write their amplitudes to every other double and leave the slot between for the
    // imaginary part.
    const int o = r.Complex() ? 2 : 1;
    EXPECT_DOUBLE_EQ(out[0], (1 + 2 + 4) / 3.0);
    EXPECT_DOUBLE_EQ(out[o], (4 + 8 + 16) / 3.0);
    if (r.Complex()) {
        EXPECT_EQ(out[1], -1) << "imaginary slots untouched";
    }
    // bins (v * 0.25): 0, 0, 1, 2, 4 -> last
    EXPECT_EQ(hist[0], 2);
    EXPECT_EQ(hist[1], 1);
    EXPECT_EQ(hist[2], 1);
    EXPECT_EQ(hist[3], 1);
}

// The bins of the reduction at their edges, each value met in every lane and in the tail:
// below the first bin, on an edge, just under the top, on it and beyond, infinite and NaN.
TEST(RowDegradeBins, EdgesAndSpecialValuesInEveryPosition) {
    struct Case {
        double v;
        int bin;  // bin (v - 1) x 0.5 of 4
    };
    // Traced through (v - 1) * 0.5: 0 gives -0.5 and goes to bin 0, 6.99 gives 2.995 and is cut to
    // 2, 100 gives 49.5 and stops at bin 3. NaN compares false with both limits and so ends in bin
    // 0.
    const Case cases[] = {{0, 0},        {1, 0},  {2.9, 0}, {3, 1},      {6.99, 2},
                          {7, 3},        {100, 3}, {INFINITY, 3}, {NAN, 0}};
    constexpr int kCases = sizeof cases / sizeof cases[0];
    // Rotating the nine cases by one per pass puts each of them at each position of the row once.
    for (int shift = 0; shift < kCases; ++shift) {
        SCOPED_TRACE(shift);
        kt::Raster r(RDP_CFLOAT32, kCases, 1);
        int64_t want[4] = {0, 0, 0, 0};
        for (int x = 0; x < kCases; ++x) {
            const Case& c = cases[(x + shift) % kCases];
            // No case is negative, so with imaginary part 0 the amplitude equals v.
            r.Set(x, 0, c.v, 0);
            ++want[c.bin];
        }
        double out[4];
        int64_t hist[4] = {0, 0, 0, 0};
        // Two outputs at factor 2 average no further than pixel 4, yet the histogram must count
        // all nine pixels of the row.
        CMemoryMapRDP::g_afunHistAndRowDegrade[RDP_CFLOAT32 - 1](out, r.rows[0], 2, kCases, 2.0,
                                                                 hist, 4, 1.0, 0.5);
        for (int b = 0; b < 4; ++b) EXPECT_EQ(hist[b], want[b]) << b;
    }
}

TEST_P(EveryType, ConstantRasterCountsEveryPixelInBinZero) {
    const int type = GetParam();
    kt::Raster r(type, 3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) r.Set(x, y, 7, 0);
    for (int threads : {1, 4}) {
        Records rec;
        ASSERT_EQ(RasterStatsCalc(r.rows.data(), type, 0, 3, 0, 3, threads, 1, nullptr, rec.stats,
                                  rec.phase, rec.reIm),
                  1);
        EXPECT_EQ(rec.stats.min, rec.stats.max);
        EXPECT_EQ(rec.stats.dev, 0);
        // With equal limits there is no range to divide by, so the pixels are counted in bin 0
        // instead.
        EXPECT_EQ(rec.stats.histogram[0], 9u);
        // The bins start at 5 to show that RasterCalcHist overwrites what the array held instead
        // of adding to it.
        std::vector<int64_t> h(16, 5);
        // Corners (0, 0) and (2, 2) are inclusive, so they cover all 3 x 3 pixels.
        RasterCalcHist(r.rows.data(), type, h.data(), 16, 7, 7, 0, 0, 2, 2, threads);
        EXPECT_EQ(h[0], 9);
        EXPECT_EQ(std::accumulate(h.begin(), h.end(), int64_t{0}), 9);
    }
}

// Range excludes its end, so this runs types 1 to 16.
INSTANTIATE_TEST_SUITE_P(Types, EveryType, ::testing::Range(1, 17));

TEST(RasterStats, TwoByTwoByteRaster) {
    kt::Raster r(1, 2, 2);
    r.Set(0, 0, 0);
    r.Set(1, 0, 0);
    r.Set(0, 1, 255);
    r.Set(1, 1, 255);
    Records rec;
    ASSERT_EQ(RasterStatsCalc(r.rows.data(), 1, 0, 2, 0, 2, 1, 1, nullptr, rec.stats, rec.phase,
                              rec.reIm),
              1);
    EXPECT_EQ(rec.stats.min, 0);
    EXPECT_EQ(rec.stats.max, 255);
    // 510 / 4 = 127.5, and as each pixel lies 127.5 from the mean, the deviation is the same
    // number.
    EXPECT_EQ(rec.stats.mean, 127.5);
    EXPECT_EQ(rec.stats.dev, 127.5);
    EXPECT_EQ(rec.stats.histogram[0], 2u);
    EXPECT_EQ(rec.stats.histogram[255], 2u);
}

TEST(RasterStats, ComplexPixelBelowTheRealAxis) {
    for (int type : {9, 10, 12, 14, 16}) {
        kt::Raster r(type, 1, 1);
        // The pixel (0, -1) has angle -pi / 2, which must be stored as 1.5 pi.
        r.Set(0, 0, 0, -1);
        Records rec;
        ASSERT_EQ(RasterStatsCalc(r.rows.data(), type, 0, 1, 0, 1, 1, 0, nullptr, rec.stats,
                                  rec.phase, rec.reIm),
                  1)
            << type;
        EXPECT_EQ(rec.stats.min, 1);
        EXPECT_EQ(rec.stats.max, 1);
        EXPECT_EQ(rec.stats.dev, 0);
        EXPECT_EQ(rec.stats.mean, 1);
        EXPECT_DOUBLE_EQ(rec.phase.mean, 1.5 * kPi);
        // 1.5 pi * 255 / (2 pi) = 191.25, so bin 191. The phase histogram is filled although the
        // call passed 0 for the histogram flag.
        EXPECT_EQ(rec.phase.histogram[191], 1u);
        EXPECT_EQ(rec.reIm.real_min, 0);
        EXPECT_EQ(rec.reIm.real_max, 0);
        EXPECT_EQ(rec.reIm.imag_min, -1);
        EXPECT_EQ(rec.reIm.imag_max, -1);
    }
}

TEST(RasterStats, RefusesBadTypesAndEmptyAreas) {
    kt::Raster r(1, 2, 2);
    // One below the valid range, one above it and a negative, since the type serves as an index
    // into kernel tables counted from 1.
    for (int type : {0, 17, -3}) {
        Records rec;
        EXPECT_EQ(RasterStatsCalc(r.rows.data(), type, 0, 2, 0, 2, 1, 1, nullptr, rec.stats,
                                  rec.phase, rec.reIm),
                  0);
        EXPECT_EQ(rec.stats.min, DBL_MAX);
    }
    Records rec;
    // Columns 1 to 1 with an exclusive end make an empty area, although it has two rows.
    EXPECT_EQ(RasterStatsCalc(r.rows.data(), 1, 1, 1, 0, 2, 4, 1, nullptr, rec.stats, rec.phase,
                              rec.reIm),
              0);
    EXPECT_EQ(rec.stats.stats_ready, 0);
    EXPECT_EQ(rec.stats.min, DBL_MAX) << "an empty area is not divided by zero";
}

TEST(RasterHist, LimitationScalesTheLargestBinToTheLimit) {
    int64_t src[4] = {2000000000, 3, 1000000001, 0};
    unsigned dst[4] = {};
    // The largest bin is twice the limit, so all bins are halved and cut to whole numbers: 3
    // becomes 1, and 1000000001 becomes 500000000.
    RasterHistLimitation(dst, src, 4, kRasterHistLimit);
    EXPECT_EQ(dst[0], 1000000000u);
    EXPECT_EQ(dst[1], 1u);
    EXPECT_EQ(dst[2], 500000000u);
    EXPECT_EQ(dst[3], 0u);

    // Two parts of three bins each, as two threads would leave them. The sums stay below the limit
    // and are therefore not scaled.
    int64_t parts[6] = {1, 2, 3, 10, 20, 30};
    unsigned sum[3] = {};
    RasterHistSumAndLimitation(sum, parts, 2, 3, kRasterHistLimit);
    EXPECT_EQ(sum[0], 11u);
    EXPECT_EQ(sum[2], 33u);
    EXPECT_EQ(parts[1], 22) << "the sum is left in the first part";
}

TEST(RasterHist, SixtyFourBitHistogramAgreesAcrossThreadsAndClampsTheMaximum) {
    kt::Raster r(7, 40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) r.Set(x, y, (x * 7 + y * 3) % 50);
    std::vector<int64_t> one(10), many(10);
    // The largest pixel value equals the upper limit 49, so 49 * 10 / 49 = 10 must be pulled back
    // to bin 9 or the total would miss pixels.
    RasterCalcHist(r.rows.data(), 7, one.data(), 10, 0, 49, 0, 0, 39, 29, 1);
    RasterCalcHist(r.rows.data(), 7, many.data(), 10, 0, 49, 0, 0, 39, 29, 6);
    EXPECT_EQ(one, many);
    EXPECT_EQ(std::accumulate(one.begin(), one.end(), int64_t{0}), 1200);
    // inclusive corners: one pixel
    std::vector<int64_t> px(10);
    RasterCalcHist(r.rows.data(), 7, px.data(), 10, 0, 49, 3, 4, 3, 4, 2);
    EXPECT_EQ(std::accumulate(px.begin(), px.end(), int64_t{0}), 1);
    // minimum above maximum and an inverted rectangle give zeros
    RasterCalcHist(r.rows.data(), 7, px.data(), 10, 5, 1, 0, 0, 39, 29, 2);
    // px still held one count from the call before, so a total of 0 shows that the bins are
    // cleared even when nothing is counted.
    EXPECT_EQ(std::accumulate(px.begin(), px.end(), int64_t{0}), 0);
    StatsTag s;
    s.min = 0;
    s.max = 49;
    // The right and bottom corners (4, 4) lie before the left and top ones (5, 5), so the
    // rectangle is empty.
    RasterCalcHist(r.rows.data(), 7, s, 5, 5, 4, 4, 3);
    EXPECT_EQ(std::accumulate(std::begin(s.histogram), std::end(s.histogram), 0u), 0u);
}

TEST(KernelProgress, OneRowOnFourThreadsStillEndsAtTheMaximum) {
    kt::Raster r(3, 4, 1);
    kt::RecordingMeter meter;
    Records rec;
    // One row for four threads leaves less than a full step per thread, the case where a progress
    // bar could stop short of its end.
    RasterStatsCalc(r.rows.data(), 3, 0, 4, 0, 1, 4, 0, &meter, rec.stats, rec.phase, rec.reIm);
    EXPECT_EQ(meter.lo, 0);
    EXPECT_EQ(meter.hi, 1) << "0 rows per step plus one";
    EXPECT_EQ(meter.step, 1);
    // Must come before the next two checks, because front() and back() of an empty vector are
    // undefined.
    ASSERT_FALSE(meter.positions.empty());
    EXPECT_EQ(meter.positions.front(), 0);
    EXPECT_EQ(meter.positions.back(), 1);
    // At least two captions are recorded: the kernel's own and the one put back at the end.
    ASSERT_GE(meter.texts.size(), 2u);
    EXPECT_EQ(meter.texts.front(), "Statistician calculation");
    EXPECT_EQ(meter.m_text, "before") << "text restored";
}

TEST(KernelProgress, StepsOfThreadZeroFollowTheStepRule) {
    kt::Raster r(1, 3, 1000);
    kt::RecordingMeter meter;
    Records rec;
    RasterStatsCalc(r.rows.data(), 1, 0, 3, 0, 1000, 4, 0, &meter, rec.stats, rec.phase, rec.reIm);
    // s = 1000 / 100 / 4 = 2; thread 0 owns rows 0..249: 125 steps; range 1000 / 8 + 1
    EXPECT_EQ(meter.hi, 126);
    // Steps are counted on thread 0 alone: its 250 rows at 2 rows a step make 125, one less than
    // the upper bound.
    EXPECT_EQ(meter.steps, 125);
}

TEST(KernelProgress, CancellationLeavesTheParallelKernelAsCodeEleven) {
    // With four threads the cancellation must still reach the calling thread as the same exception
    // as with one.
    for (int threads : {1, 4}) {
        kt::Raster r(9, 8, 400);
        kt::RecordingMeter meter;
        meter.cancelAt = 3;
        Records rec;
        try {
            RasterStatsCalc(r.rows.data(), 9, 0, 8, 0, 400, threads, 1, &meter, rec.stats,
                            rec.phase, rec.reIm);
            FAIL() << "no cancellation";
        } catch (CRDPExcept* e) {
            EXPECT_EQ(e->Code(), kRdpCancel);
            e->Delete();
        }
        // A cancelled run must not mark its partial results as ready, and the caption must be
        // restored on the exception path as well.
        EXPECT_EQ(rec.stats.stats_ready, 0);
        EXPECT_EQ(meter.m_text, "before");
    }
}

TEST(AlignedArray, AlignsAndZeroes) {
    for (int pow : {2, 5, 6, 10}) {
        // The second argument is the exponent of the alignment: 5 stands for 2^5 = 32 bytes.
        AlignedArray a(77, pow);
        ASSERT_NE(a.data(), nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a.data()) % (uintptr_t{1} << pow), 0u);
        for (int i = 0; i < 77; ++i) EXPECT_EQ(a[i], 0);
        a[76] = 1;  // the last element lies inside the block (ASan checks)
    }
    // No elements means no block, so data() is null and must not be dereferenced.
    AlignedArray none(0, 5);
    EXPECT_EQ(none.data(), nullptr);
    // For exponent 11 the test asks just for a block, not for its alignment.
    AlignedArray plain(3, 11);
    EXPECT_NE(plain.data(), nullptr);
}

}  // namespace

namespace {

// 6 x 4 pixels (x + 6y) / 4 - 2 with NaN at (3, 0), (0, 2) and (5, 3): gdalinfo -stats of the
// same float32 pixels gives STATISTICS_MEAN 0.83333333333333, STATISTICS_STDDEV 1.6767551808502.
kt::Raster WithNaN(int type) {
    kt::Raster r(type, 6, 4);
    const double nan = std::nan("");
    for (int64_t y = 0; y < r.height; ++y)
        for (int64_t x = 0; x < r.width; ++x) {
            // The holes fall in three different rows, so with several threads more than one part
            // of the image can contain a NaN.
            const bool hole = (x == 3 && y == 0) || (x == 0 && y == 2) || (x == 5 && y == 3);
            r.Set(x, y, hole ? nan : (x + 6 * y) * 0.25 - 2);
        }
    return r;
}

}  // namespace

TEST(RasterStatistics, NaNPixelsAreLeftOutOfMeanAndDeviation) {
    for (const int type : {7, 8})
        for (const int threads : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", " << threads << " threads");
            kt::Raster r = WithNaN(type);
            Records rec;
            ASSERT_EQ(RasterStatsCalc(r.rows.data(), type, 0, 6, 0, 4, threads, 1, nullptr,
                                      rec.stats, rec.phase, rec.reIm),
                      1);
            EXPECT_EQ(rec.stats.stats_ready, 1);
            EXPECT_EQ(rec.stats.min, -2.0);
            // Pixel (5, 3) would be 3.75 but is a hole, so the maximum is its left neighbour's
            // 3.5.
            EXPECT_EQ(rec.stats.max, 3.5);
            // The 21 remaining pixels sum to 17.5, and 17.5 / 21 = 0.8333. Dividing by all 24
            // would give 0.729, so the count must leave out the holes as well.
            EXPECT_NEAR(rec.stats.mean, 0.83333333333333, 1e-13);
            EXPECT_NEAR(rec.stats.dev, 1.6767551808502, 1e-12);
        }
}

TEST(RasterStatistics, ConstantRastersHaveTheirValueAsMeanAndNoDeviation) {
    // The values include 0.1f, whose repeated sums round, and 3e9, which is beyond the signed
    // 32-bit range.
    for (const double v : {1.0, double(0.1f), -1234.5, 3e9})
        for (const int type : {7, 8, 9, 10, 5}) {
            // Type 5 holds unsigned whole numbers, so it takes part with 1.0 and 3e9 alone.
            if (type == 5 && (v < 0 || v != std::trunc(v))) continue;
            SCOPED_TRACE(testing::Message() << v << ", type " << type);
            kt::Raster r(type, 37, 23);
            for (int64_t y = 0; y < r.height; ++y)
                for (int64_t x = 0; x < r.width; ++x) r.Set(x, y, v, 0);
            Records rec;
            ASSERT_EQ(RasterStatsCalc(r.rows.data(), type, 0, 37, 0, 23, 3, 1, nullptr, rec.stats,
                                      rec.phase, rec.reIm),
                      1);
            const double value = type == 7 || type == 9 ? double(float(v)) : v;
            EXPECT_EQ(rec.stats.mean, type >= 9 ? std::fabs(value) : value);  // amplitude
            // Exactly 0 is demanded over 851 pixels. A plain sqrt(sum2 / n - mean * mean) could
            // leave a small rounding residue, or NaN if the difference fell below zero.
            EXPECT_EQ(rec.stats.dev, 0.0);
            if (type >= 9) {
                // The phase is constant too: 0 for positive values and pi for -1234.5.
                EXPECT_EQ(rec.phase.dev, 0.0);
            }
        }
}

// A NaN first pixel is left out of the extremes as any other NaN pixel. The 6 x 4 pixels
// (x + 6y) / 4 - 2 with NaN at (0, 0), (3, 1) and (5, 3): gdalinfo -stats of the same float32
// pixels gives STATISTICS_MINIMUM -1.75, STATISTICS_MAXIMUM 3.5, STATISTICS_MEAN
// 0.9047619047619 and STATISTICS_STDDEV 1.6173835986603. A raster of NaN only keeps the
// extremes of a new record and no ready statistics.
TEST(RasterStatistics, NaNFirstPixelIsLeftOutOfTheExtremes) {
    const double nan = std::nan("");
    for (const int type : {7, 8, 9, 10})
        for (const int threads : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", " << threads << " threads");
            const bool complex = type >= 9;
            // A NaN at (0, 0) matters because comparisons with NaN are false: extremes seeded from
            // the first pixel would never be replaced.
            kt::Raster r(type, 6, 4);
            for (int64_t y = 0; y < r.height; ++y)
                for (int64_t x = 0; x < r.width; ++x) {
                    const bool hole =
                        (x == 0 && y == 0) || (x == 3 && y == 1) || (x == 5 && y == 3);
                    const double v = (x + 6 * y) * 0.25 - 2;
                    // Complex: (v, 0) so that the amplitude is |v|; the hole NaN in re only.
                    r.Set(x, y, hole ? nan : v, complex ? (hole ? 1.0 : 0.0) : 0.0);
                }
            Records rec;
            ASSERT_EQ(RasterStatsCalc(r.rows.data(), type, 0, 6, 0, 4, threads, 1, nullptr,
                                      rec.stats, rec.phase, rec.reIm),
                      1);
            EXPECT_EQ(rec.stats.stats_ready, 1);
            if (complex) {
                // The amplitude is |v|, and v = 0 occurs at (2, 1).
                EXPECT_EQ(rec.stats.min, 0.0);
                EXPECT_EQ(rec.stats.max, 3.5);
                // Pixel (0, 0) would hold -2 but is a hole, so the smallest real part is -1.75 at
                // (1, 0).
                EXPECT_EQ(rec.reIm.real_min, -1.75);
                EXPECT_EQ(rec.reIm.real_max, 3.5);
                EXPECT_EQ(rec.reIm.imag_min, 0.0);
                // The 1.0 comes from the holes: their imaginary part is a number and still counts,
                // although the NaN real part keeps the pixel out of the amplitude.
                EXPECT_EQ(rec.reIm.imag_max, 1.0);
            } else {
                EXPECT_EQ(rec.stats.min, -1.75);
                EXPECT_EQ(rec.stats.max, 3.5);
                // The 21 remaining pixels sum to 19, and 19 / 21 = 0.90476.
                EXPECT_NEAR(rec.stats.mean, 0.9047619047619, 1e-12);
                EXPECT_NEAR(rec.stats.dev, 1.6173835986603, 1e-12);
            }

            kt::Raster all(type, 5, 3);
            for (int64_t y = 0; y < all.height; ++y)
                for (int64_t x = 0; x < all.width; ++x) all.Set(x, y, nan, nan);
            Records none;
            RasterStatsCalc(all.rows.data(), type, 0, 5, 0, 3, threads, 1, nullptr, none.stats,
                            none.phase, none.reIm);
            // No pixel counts, so there is no mean to compute; the record must stay as new, not
            // hold 0 / 0 marked as ready.
            EXPECT_EQ(none.stats.stats_ready, 0);
            EXPECT_EQ(none.stats.min, DBL_MAX);
            EXPECT_EQ(none.stats.max, -DBL_MAX);
        }
}

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "ComplexStatistics.h"
#include "raster_stats_support.h"

using namespace stats_fixture;

// The binary128 arctangent of libquadmath (declared here: clang does not ship its header).
extern "C" __float128 atan2q(__float128, __float128);

namespace {

struct Records {
    StatsTag ampl, phase, real, imag;
    RealImagMinMaxTag reIm;
    int64_t counts[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

int Calc(const std::string& path, const Image& img, Records& r, int a, int p, int re, int im,
         bool withOptional = true) {
    return CalcStatisticsOfComplexImage(
        path.c_str(), img.Stride(), img.bpp, 0, img.type, img.w, img.h, 0, 1, a, p, re, im, &r.ampl,
        withOptional ? &r.phase : nullptr, withOptional ? &r.real : nullptr,
        withOptional ? &r.imag : nullptr, &r.reIm, nullptr, nullptr, nullptr, nullptr, 0,
        &r.counts[0], &r.counts[1], &r.counts[2], &r.counts[3], &r.counts[4], &r.counts[5],
        &r.counts[6], &r.counts[7]);
}

int64_t CountOf(const Image& img, int comp, double v) {
    int64_t n = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) n += Pattern(img.type, x, y, comp) == v;
    return n;
}

TEST(ComplexStatistics, FourQuantitiesOfEveryComplexType) {
    TempDir dir;
    for (int type = 9; type <= 16; ++type) {
        SCOPED_TRACE(type);
        Image img(type, 12, 9, [&](int x, int y, int c) { return Pattern(type, x, y, c); });
        const std::string path = dir.Write("c.raw", img.bytes);
        Records r;
        ASSERT_EQ(Calc(path, img, r, 1, 1, 1, 1), 1);
        Reference ref(img);
        ExpectSameStats(r.ampl, ref.stats, true);
        EXPECT_NEAR(r.phase.mean, ref.phase.mean, 1e-6);
        EXPECT_EQ(r.phase.stats_ready, 1);
        EXPECT_EQ(r.real.min, ref.reIm.real_min);
        EXPECT_EQ(r.real.max, ref.reIm.real_max);
        EXPECT_EQ(r.imag.min, ref.reIm.imag_min);
        EXPECT_EQ(r.imag.max, ref.reIm.imag_max);
        EXPECT_EQ(r.reIm.real_max, ref.reIm.real_max);
        EXPECT_EQ(r.counts[4], CountOf(img, 0, r.real.min));
        EXPECT_EQ(r.counts[5], CountOf(img, 0, r.real.max));
        EXPECT_EQ(r.counts[6], CountOf(img, 1, r.imag.min));
        EXPECT_EQ(r.counts[7], CountOf(img, 1, r.imag.max));
        // Real parts spread between the record's extremes: the maximum alone in bin 255.
        EXPECT_EQ(r.real.histogram[255], static_cast<uint32_t>(r.counts[5]));
        EXPECT_EQ(r.real.histogram[0], static_cast<uint32_t>(r.counts[4]));
        EXPECT_EQ(r.imag.histogram[255], static_cast<uint32_t>(r.counts[7]));
    }
}

TEST(ComplexStatistics, OnlyTheRequestedHistogramIsTouched) {
    TempDir dir;
    Image img(14, 7, 5, [](int x, int y, int c) { return c ? y : x * 3; });
    const std::string path = dir.Write("r.raw", img.bytes);
    Records r;
    r.ampl.histogram[7] = r.phase.histogram[7] = r.imag.histogram[7] = 99;
    ASSERT_EQ(Calc(path, img, r, 0, 0, 1, 0), 1);
    EXPECT_EQ(r.ampl.histogram[7], 99u);
    EXPECT_EQ(r.phase.histogram[7], 99u);
    EXPECT_EQ(r.imag.histogram[7], 99u);
    EXPECT_EQ(r.real.histogram[0], 5u);    // x = 0
    EXPECT_EQ(r.real.histogram[255], 5u);  // x = 6
    EXPECT_EQ(r.real.histogram[127], 5u);  // x = 3: (9 - 0) * 255 / 18
}

TEST(ComplexStatistics, RealRasters) {
    TempDir dir;
    Image img(3, 6, 4, [](int x, int y, int) { return x + y; });
    const std::string path = dir.Write("v.raw", img.bytes);
    {
        // With the phase histogram asked for, only the value histogram is made.
        Records r;
        r.real.histogram[0] = 42;
        ASSERT_EQ(Calc(path, img, r, 1, 1, 1, 1), 1);
        ExpectSameStats(r.ampl, Reference(img).stats, true);
        EXPECT_EQ(r.real.histogram[0], 42u);
        for (uint32_t b : r.phase.histogram) EXPECT_EQ(b, 0u);
        // The phase, real and imaginary records are empty and not ready.
        for (const StatsTag* s : {&r.phase, &r.real, &r.imag}) {
            EXPECT_EQ(s->min, DBL_MAX);
            EXPECT_EQ(s->stats_ready, 0);
        }
        EXPECT_EQ(r.reIm.real_max, 8);  // the values serve as the real part
    }
    {
        // The real histogram alone: its empty range puts every pixel into bin 0.
        Records r;
        ASSERT_EQ(Calc(path, img, r, 0, 0, 1, 0), 1);
        EXPECT_EQ(r.real.histogram[0], 24u);
    }
}

TEST(ComplexStatistics, NullRecordsAreSkipped) {
    TempDir dir;
    Image img(9, 4, 4, [](int x, int y, int c) { return c ? x : y + 1; });
    const std::string path = dir.Write("n.raw", img.bytes);
    Records r;
    ASSERT_EQ(Calc(path, img, r, 1, 1, 1, 1, false), 1);
    EXPECT_EQ(r.ampl.max, std::sqrt(9.0 + 16.0));
    EXPECT_EQ(r.reIm.imag_max, 3);
    EXPECT_EQ(r.counts[2], 4);  // phase 0 in column 0: counts come without their records
}

TEST(ComplexStatistics, MissingAndShortFilesFail) {
    SilentBoxes silent;
    TempDir dir;
    Image img(10, 5, 5, [](int x, int, int) { return x; });
    Records r;
    EXPECT_EQ(Calc(dir.File("none"), img, r, 1, 1, 1, 1), 0);
    std::vector<unsigned char> cut(img.bytes.begin(), img.bytes.end() - 8);
    EXPECT_EQ(Calc(dir.Write("s.raw", cut), img, r, 1, 1, 1, 1), 0);
    EXPECT_EQ(r.ampl.min, DBL_MAX);
    EXPECT_EQ(r.phase.stats_ready, 0);
}

// The phase of the file passes on rasters of random pixels: extremes, their counts and the
// histogram equal a scan of the exact rule (for float pixels the correctly rounded float of
// atan2, from binary128; for int16 pixels atan2 in double), the mean that of exact sums.
struct PhaseCase {
    int type;
    // The pixels at the extremes: float pairs whose atan2 lies within 1e-10 units in the last
    // place of a float rounding boundary (atan2f rounds them the wrong way).
    double re, im;
};

class PhaseExtremes : public ::testing::TestWithParam<PhaseCase> {};

double RulePhase(int type, double re, double im) {
    if (type == 9) {
        const float f = static_cast<float>(atan2q(static_cast<float>(im), static_cast<float>(re)));
        const double w = f;
        return w < 0 ? w + 6.283185307179586 : w;
    }
    const double a = std::atan2(im, re);
    return a < 0 ? a + 6.283185307179586 : a;
}

TEST_P(PhaseExtremes, EqualAScanOfTheExactRule) {
    const PhaseCase c = GetParam();
    const int w = 211, h = 37;
    // Random pixels with phases between 0.05 and 2 pi - 0.05, and the extremes: the pair at
    // phase about 0.02 and its mirror at 2 pi - 0.02, each a few times.
    std::mt19937_64 rng(c.type);
    std::uniform_real_distribution<double> u(-30000.0, 30000.0);
    std::vector<double> re, im;
    for (int i = 0; i < w * h; ++i) {
        double a, b;
        do {
            a = std::round(u(rng));
            b = std::round(u(rng));
        } while (a == 0 || std::fabs(std::atan2(b, a)) < 0.05);
        re.push_back(a);
        im.push_back(b);
    }
    for (int k : {5, 900, 901, 4000}) re[k] = c.re, im[k] = c.im;
    for (int k : {17, 2048, 7000}) re[k] = c.re, im[k] = -c.im;
    Image img(c.type, w, h, [&](int x, int y, int comp) {
        const size_t i = static_cast<size_t>(y) * w + x;
        return comp ? im[i] : re[i];
    });
    TempDir dir;
    const std::string path = dir.Write("p.raw", img.bytes);
    Records r;
    ASSERT_EQ(Calc(path, img, r, 1, 1, 0, 0), 1);

    double mn = DBL_MAX, mx = -DBL_MAX;
    int64_t nMin = 0, nMax = 0;
    uint32_t bins[256] = {};
    __float128 sum = 0;
    for (size_t i = 0; i < re.size(); ++i) {
        const double p = RulePhase(c.type, re[i], im[i]);
        if (p < mn) mn = p, nMin = 0;
        if (p == mn) ++nMin;
        if (p > mx) mx = p, nMax = 0;
        if (p == mx) ++nMax;
        sum += p;
        // The histogram of the display conversion: the phase in double precision.
        ++bins[std::min(255, static_cast<int>(RulePhase(14, re[i], im[i]) * 40.58451048843331))];
    }
    EXPECT_EQ(r.phase.min, mn);
    EXPECT_EQ(r.phase.max, mx);
    EXPECT_EQ(r.counts[2], nMin);
    EXPECT_EQ(r.counts[3], nMax);
    EXPECT_EQ(nMin, 4);
    EXPECT_EQ(nMax, 3);
    EXPECT_TRUE(std::equal(std::begin(bins), std::end(bins), std::begin(r.phase.histogram)));
    const double mean = static_cast<double>(sum / static_cast<double>(re.size()));
    EXPECT_NEAR(r.phase.mean, mean, 1e-12 * mean);
}

INSTANTIATE_TEST_SUITE_P(
    Types, PhaseExtremes,
    ::testing::Values(PhaseCase{9, 3781601.0, 75364.0}, PhaseCase{9, 12069105.0, 355768.0},
                      PhaseCase{14, 30000.0, 599.0}));

}  // namespace

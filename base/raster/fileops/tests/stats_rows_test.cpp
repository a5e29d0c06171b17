// The row kernels of the statistics passes against the plain formulas, value by value.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "RDPPixelTypes.h"
#include "raster/fileops/stats_rows.h"

using namespace rstats;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Pixels the fast phase has to get right: the axes and signed zeros, phases at 0, pi and
// just below 2 pi, the ends of the reduction's zones, huge, tiny and non-finite parts, the
// int16 and int32 corners, and phases on every bin edge of the phase histogram.
struct Pixels {
    std::vector<double> re, im;
    void Add(double r, double m) {
        re.push_back(r);
        im.push_back(m);
    }
};

Pixels Hostile() {
    Pixels p;
    const double zeros[] = {0.0, -0.0};
    for (double r : zeros)
        for (double m : zeros) p.Add(r, m);
    for (double r : {1.0, -1.0, 7.0, -32768.0, 32767.0})
        for (double m : {0.0, -0.0, 1.0, -1.0, 32767.0, -32768.0}) p.Add(r, m);
    for (double m : {1.0, -1.0, 5e-324, -5e-324, 1e-300}) p.Add(0.0, m), p.Add(-0.0, m);
    for (double t : {0.19891236737965800, 0.66817863791929891, 0.41421356237309503, 1.0})
        for (double d : {-1e-16, 0.0, 1e-16}) {
            p.Add(1.0, t + d);
            p.Add(t + d, 1.0);
            p.Add(-1.0, -(t + d));
        }
    p.Add(-2147483648.0, 1.0);
    p.Add(-2147483648.0, -1.0);
    p.Add(2147483647.0, -1.0);
    p.Add(1e308, 1e308);
    p.Add(-1e300, 1e-300);
    p.Add(1e-310, 1e-310);
    p.Add(kInf, 1.0);
    p.Add(1.0, -kInf);
    p.Add(-kInf, kInf);
    p.Add(kNaN, 1.0);
    p.Add(1.0, kNaN);
    for (int k = 0; k <= 255; ++k) {
        const double a = k / kPhaseScale;
        for (double s : {1e9, 3e4, 1.0}) {
            p.Add(std::round(s * std::cos(a)), std::round(s * std::sin(a)));
            p.Add(s * std::cos(a), s * std::sin(a));
        }
    }
    std::mt19937_64 rng(25);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int i = 0; i < 20000; ++i) {
        const double scale = std::ldexp(1.0, static_cast<int>(rng() % 200) - 100);
        p.Add(u(rng) * scale, u(rng) * scale);
        p.Add(static_cast<double>(static_cast<int16_t>(rng())), static_cast<double>(static_cast<int16_t>(rng())));
    }
    return p;
}

bool Same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

TEST(StatsRows, ExactPhaseIsTheWrappedArctangent) {
    const Pixels p = Hostile();
    for (size_t i = 0; i < p.re.size(); ++i)
        ASSERT_TRUE(Same(phase::Double(p.re[i], p.im[i]), Arg(p.re[i], p.im[i])))
            << p.re[i] << " " << p.im[i];
}

TEST(StatsRows, PhaseEstimatesStayWithinAQuarterOfTheTolerance) {
    const Pixels p = Hostile();
    const int n = static_cast<int>(p.re.size());
    std::vector<double> est(p.re.size());
    for (int isa : {phase::kIsaBase, phase::kIsaAvx2, phase::kIsaAvx512}) {
    SCOPED_TRACE(isa);
    if (!phase::EstimatesWith(isa, p.re.data(), p.im.data(), n, est.data())) continue;
    for (int i = 0; i < n; ++i) {
        const double exact = phase::Double(p.re[i], p.im[i]);
        if (std::isnan(exact) || exact == 0 || exact == kPi) {
            ASSERT_TRUE(Same(est[i], exact)) << p.re[i] << " " << p.im[i];
            continue;
        }
        ASSERT_LE(std::fabs(est[i] - exact), 0.25 * kPhaseTolerance * exact)
            << p.re[i] << " " << p.im[i];
    }
    }
}

// One scan by the step rule of Acc::Add, the sums about shift.
Acc Scan(const std::vector<double>& v, double shift = 0) {
    Acc a;
    a.shift = shift;
    for (double x : v) a.Add(x);
    return a;
}

void ExpectSameAcc(const Acc& got, const Acc& want) {
    EXPECT_EQ(got.count, want.count);
    EXPECT_EQ(got.skipped, want.skipped);
    EXPECT_EQ(got.shift, want.shift);
    EXPECT_TRUE(Same(got.minimum, want.minimum)) << got.minimum << " " << want.minimum;
    EXPECT_TRUE(Same(got.maximum, want.maximum)) << got.maximum << " " << want.maximum;
    EXPECT_EQ(got.minCount, want.minCount);
    EXPECT_EQ(got.maxCount, want.maxCount);
    if (std::isnan(want.sum)) {
        EXPECT_TRUE(std::isnan(got.sum));
    } else if (std::isfinite(want.sum) && std::isfinite(want.sumOfSquares)) {
        // The lanes round alike: sums of exact zeros stay exactly zero.
        if (want.sumOfSquares == 0) {
            EXPECT_EQ(got.sumOfSquares, 0.0);
        }
        // Relative to the size of the terms: sums about a shift may cancel.
        const double n = static_cast<double>(want.count), c = want.shift;
        EXPECT_NEAR(got.sum, want.sum, 1e-12 * (std::fabs(want.sum) + n * std::fabs(c)));
        EXPECT_NEAR(got.sumOfSquares, want.sumOfSquares,
                    1e-12 * (std::fabs(want.sumOfSquares) + n * c * c));
    }
}

TEST(StatsRows, ValuesAndPhasesEqualOneScan) {
    // Rows of every length around the vector width, extremes repeated, signed zeros first
    // and second, NaN and infinities.
    std::vector<double> longRow;
    for (int k = 0; k < 37; ++k)
        longRow.push_back(k % 11 == 3  ? kNaN
                          : k % 7 == 0 ? -0.0
                          : k % 5 == 0 ? 9.5
                                       : 0.25 * (k % 13) - 1.0);
    const std::vector<std::vector<double>> rows = {
        longRow,
        {},
        {3.0},
        {-0.0, 0.0, 1.0, 0.0, -0.0},
        {0.0, -0.0, -0.0, 2.0, 2.0},
        {kNaN, kNaN, kNaN},
        {kNaN, 1.0, -kInf, kInf, 1.0, -kInf, 2.0},
        {DBL_MAX, -DBL_MAX, DBL_MAX, 5.0, -DBL_MAX, 1.0, 1.0, 1.0, 1.0},  // sums overflow
        {1e300, -1e300, 1e300, 5.0, -1e300, 1.0, 1.0, 1.0, 1.0},
        {5.0, 4.0, 3.0, 2.0, 1.0, 1.0, 2.0, 3.0, 4.0, 5.0, 1.0},
        {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1},
        {kNaN, 0.1, kNaN, 0.1, 0.1, kNaN, 0.1, 0.1, 0.1},
        {-7.5, kNaN, 2.25, kNaN, kNaN, kNaN, kNaN, 1e9, 3.0},
        // Infinities of both signs among the first sixteen (their sums NaN, no value NaN).
        {1.0, kInf, 2.0, 2.0, -kInf, 3.0, 0.5, 0.5, 1.0, 1.0, 4.0, 4.0, 1.0, 1.0, 1.0, 1.0, 2.0, 7.0},
    };
    // The sums about 0 and about a value of the row, as the passes take them.
    for (const auto& row : rows)
        for (const double shift : {0.0, row.size() > 1 ? row[1] : 0.0}) {
            SCOPED_TRACE(testing::Message() << row.size() << " values about " << shift);
            if (!std::isfinite(shift)) continue;
            Acc got, phases;
            got.shift = phases.shift = shift;
            AddValues(row.data(), static_cast<int>(row.size()), got);
            ExpectSameAcc(got, Scan(row, shift));
            AddPhases(row.data(), static_cast<int>(row.size()), phases);
            ExpectSameAcc(phases, Scan(row, shift));
            // The extremes alone, after a held pair and after an empty one.
            for (const double held : {0.0, 1.5, 1e301}) {
                Acc bounds, want;
                if (held != 1e301) {
                    bounds.Add(held);
                    want.Add(held);
                }
                for (double x : row) want.Add(x);
                AddExtremes(row.data(), static_cast<int>(row.size()), bounds);
                EXPECT_TRUE(Same(bounds.minimum, want.minimum)) << bounds.minimum << " " << want.minimum;
                EXPECT_TRUE(Same(bounds.maximum, want.maximum)) << bounds.maximum << " " << want.maximum;
            }
        }

    // Phases, in rows of the hostile pixels and of pixels sharing one exact phase.
    Pixels p = Hostile();
    for (int i = 0; i < 40; ++i) p.Add(3.0, -0.0), p.Add(-5.0, 0.0), p.Add(1e9, -1.0);
    // Runs on the imaginary axis, whole vectors of them (pi / 2, then 3 pi / 2).
    for (int i = 0; i < 48; ++i) p.Add(i % 2 ? -0.0 : 0.0, i < 24 ? 9.0 : -32768.0);
    const int n = static_cast<int>(p.re.size());
    std::vector<double> est(p.re.size()), exact(p.re.size());
    phase::Estimates(p.re.data(), p.im.data(), n, est.data());
    for (int i = 0; i < n; ++i) exact[static_cast<size_t>(i)] = phase::Double(p.re[i], p.im[i]);
    for (int len : {1, 3, 4, 7, 15, 16, 17, 33, 64, n}) {
        for (int start = 0; start + len <= n; start += std::max(len, n / 7)) {
            Acc got;
            got.shift = 3.0;
            PhaseValues(p.re.data() + start, p.im.data() + start, est.data() + start, len, got);
            ExpectSameAcc(got, Scan({exact.begin() + start, exact.begin() + start + len}, 3.0));
        }
    }
}

// Integer parts have no NaN estimate: their sums skip the checks and come out the same, bit
// for bit, with zeros, the int16 corners and pixels sharing the extremes.
TEST(StatsRows, IntegerPhasesSkipTheNaNChecksAlike) {
    Pixels p;
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> part(-32768, 32767);
    for (int i = 0; i < 3000; ++i) {
        if (i % 97 == 0) p.Add(0.0, 0.0), p.Add(-5.0, 0.0), p.Add(3.0, -1.0), p.Add(1.0, 0.0);
        p.Add(part(rng), part(rng));
    }
    p.Add(-32768.0, -1.0), p.Add(-32768.0, 0.0), p.Add(32767.0, -32768.0);
    const int n = static_cast<int>(p.re.size());
    std::vector<double> est(p.re.size()), exact(p.re.size());
    phase::IntegerEstimates(p.re.data(), p.im.data(), n, est.data());
    for (int i = 0; i < n; ++i) exact[static_cast<size_t>(i)] = phase::Double(p.re[i], p.im[i]);
    for (int len : {1, 15, 16, 17, 33, n}) {
        for (int start : {0, 5, n - len}) {
            if (start + len > n) continue;
            SCOPED_TRACE(testing::Message() << len << " from " << start);
            Acc integral, general;
            integral.shift = general.shift = 3.0;
            PhaseValues(p.re.data() + start, p.im.data() + start, est.data() + start, len, integral, true);
            PhaseValues(p.re.data() + start, p.im.data() + start, est.data() + start, len, general);
            EXPECT_EQ(integral.sum, general.sum);
            EXPECT_EQ(integral.sumOfSquares, general.sumOfSquares);
            ExpectSameAcc(integral, general);
            ExpectSameAcc(integral, Scan({exact.begin() + start, exact.begin() + start + len}, 3.0));
        }
    }
}

// Rows merged one after another into one accumulator, as a pass takes them: a row whose
// phases cannot reach the extremes held is not looked at for them, and every extreme and
// count still equals one scan of all the exact phases. The rows share extremes with the
// ones before, lie just inside them, and move them.
TEST(StatsRows, PhasesOfRowsAfterHeldExtremesEqualOneScan) {
    Pixels p;
    std::mt19937 rng(4);
    std::uniform_int_distribution<int> part(-300, 300);
    // Rows of 40 pixels: blank ones (0, 0 and 7, 0: phase 0) first and fourth; 1, 0 (phase 0,
    // the lowest) in the second and the sixth row; -1, -1 (5 pi / 4) and -3, -3 (the same
    // exact phase) in the third and the fifth; -1000, -1 (just below 2 pi, the highest) from
    // the seventh on.
    for (int row = 0; row < 9; ++row)
        for (int i = 0; i < 40; ++i) {
            if (row == 0 || row == 3)
                p.Add(i % 3 ? 0.0 : 7.0, 0.0);
            else if ((row == 1 || row == 5) && i % 13 == 4)
                p.Add(1.0, 0.0);
            else if ((row == 2 || row == 4) && i % 9 == 1)
                p.Add(row == 2 ? -1.0 : -3.0, row == 2 ? -1.0 : -3.0);
            else if (row >= 6 && i % 11 == 7)
                p.Add(-1000.0, -1.0);
            else
                p.Add(part(rng) | 1, part(rng) | 1);  // never on an axis
        }
    const int n = static_cast<int>(p.re.size());
    std::vector<double> est(p.re.size()), exact(p.re.size());
    phase::IntegerEstimates(p.re.data(), p.im.data(), n, est.data());
    for (int i = 0; i < n; ++i) exact[static_cast<size_t>(i)] = phase::Double(p.re[i], p.im[i]);
    for (const bool integral : {true, false})
        for (int len : {1, 17, 40, 120}) {
            SCOPED_TRACE(testing::Message() << "rows of " << len << (integral ? " integral" : ""));
            Acc got;
            got.shift = 3.0;
            for (int start = 0; start < n; start += len) {
                const int k = std::min(len, n - start);
                PhaseValues(p.re.data() + start, p.im.data() + start, est.data() + start, k, got,
                            integral);
                const Acc want = Scan({exact.begin(), exact.begin() + start + k}, 3.0);
                ASSERT_TRUE(Same(got.minimum, want.minimum)) << start;
                ASSERT_TRUE(Same(got.maximum, want.maximum)) << start;
                ASSERT_EQ(got.minCount, want.minCount) << start;
                ASSERT_EQ(got.maxCount, want.maxCount) << start;
            }
            ExpectSameAcc(got, Scan(exact, 3.0));
        }
}

TEST(StatsRows, BinsEqualTheBinRuleOnEveryEdge) {
    // Values on and beside every bin edge of a range, outside it, NaN and infinities.
    const double offset = -3.5, scale = 255.0 / 7.25;
    std::vector<double> v = {kNaN, kInf, -kInf, -0.0, 0.0, -1e300, 1e300};
    for (int k = 0; k <= 256; ++k) {
        const double edge = -offset + k / scale;
        v.push_back(edge);
        v.push_back(std::nextafter(edge, -kInf));
        v.push_back(std::nextafter(edge, kInf));
    }
    std::vector<uint32_t> bins(4 * 256, 0), want(4 * 256, 0);
    BinValues(v.data(), static_cast<int>(v.size()), offset, scale, bins.data());
    for (size_t i = 0; i < v.size(); ++i) ++want[(i & 3) * 256 + Bin(v[i], offset, scale)];
    EXPECT_EQ(bins, want);

    // Phases on every bin edge of the phase histogram.
    const Pixels p = Hostile();
    const int n = static_cast<int>(p.re.size());
    std::vector<double> est(p.re.size());
    phase::Estimates(p.re.data(), p.im.data(), n, est.data());
    std::fill(bins.begin(), bins.end(), 0u);
    std::fill(want.begin(), want.end(), 0u);
    phase::Bins(p.re.data(), p.im.data(), est.data(), n, bins.data());
    for (int i = 0; i < n; ++i)
        ++want[(i & 3) * 256 + Bin(Arg(p.re[i], p.im[i]), 0.0, kPhaseScale)];
    EXPECT_EQ(bins, want);
}

TEST(StatsRows, AmplitudesAreTheRoundedRoot) {
    const Pixels p = Hostile();
    const int n = static_cast<int>(p.re.size());
    std::vector<double> a(p.re.size());
    Amplitudes(p.re.data(), p.im.data(), n, a.data());
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(Same(a[i], std::sqrt(p.re[i] * p.re[i] + p.im[i] * p.im[i])));
}

}  // namespace

// The float phase rule against an exact reference in binary128, and the row kernels against
// the scalar rules, pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "PhaseKernels.h"
#include "RDPPixelTypes.h"

// The binary128 arctangent of libquadmath (declared here: clang does not ship its header).
extern "C" __float128 atan2q(__float128, __float128);

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The float of the exact atan2, 2 pi added in double to a negative one. binary128 carries
// 113 bits: where it lies within 2^-100 relative of a float rounding boundary the reference
// itself is unsure, and the test says so rather than trust it.
float ReferenceAngle(float re, float im, bool* sure = nullptr) {
    const __float128 q = atan2q(im, re);
    if (sure) {
        const __float128 e = (q < 0 ? -q : q) * static_cast<__float128>(0x1p-100);
        *sure = q != q || static_cast<float>(q - e) == static_cast<float>(q + e);
    }
    return static_cast<float>(q);
}

double Reference(float re, float im, bool* sure = nullptr) {
    const double w = ReferenceAngle(re, im, sure);
    return w < 0 ? w + kTwoPi : w;
}

bool Same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// Float pairs of the first octant whose exact atan2 lies within about 1e-11 units in the last
// place of a float rounding boundary: convergents of tan at float midpoints. On several, the
// float of the double atan2 is the wrong neighbour; on some, so is atan2f.
const float kNearBoundary[][2] = {
    {3655993.0f, 3197393.0f},   {10993757.0f, 2397335.0f}, {14483527.0f, 2551671.0f},
    {10109771.0f, 5384032.0f},  {7585245.0f, 5401157.0f},  {11271281.0f, 7861233.0f},
    {11838747.0f, 1076362.0f},  {7197691.0f, 1809544.0f},  {12282040.0f, 7200871.0f},
    {14074427.0f, 11260074.0f}, {9259268.0f, 4464903.0f},  {13779803.0f, 11000892.0f},
    {7906201.0f, 6350563.0f},   {13964369.0f, 9837915.0f},
};

struct Pair {
    float re, im;
};

// The near-boundary pairs in every octant and at several scales, the axes and signed zeros,
// infinities and NaN, denormal parts and ratios that underflow.
std::vector<Pair> HardPairs() {
    std::vector<Pair> p;
    for (const auto& c : kNearBoundary)
        for (int s : {0, -60, 40, -120})
            for (int o = 0; o < 8; ++o) {
                float a = std::ldexp(c[0], s), b = std::ldexp(c[1], s);
                if (o & 1) std::swap(a, b);
                if (o & 2) a = -a;
                if (o & 4) b = -b;
                p.push_back({a, b});
            }
    const float specials[] = {0.0f, -0.0f, 1.0f, -1.0f, kInf, -kInf, kNaN, 1e-45f, -1e-45f,
                              1.17549435e-38f, 5.877e-39f, 3.4028235e38f, -3.4028235e38f};
    for (float a : specials)
        for (float b : specials) p.push_back({a, b});
    // Angles that round to float denormals, to the smallest one, or to zero.
    for (float t : {1e-45f, 2.8e-45f, 4.2e-45f, 1e-40f, 1.1754942e-38f})
        for (float big : {1.0f, 3.0f, 1e30f}) {
            p.push_back({big, t * big});
            p.push_back({-big, -t * big});
        }
    p.push_back({3.4028235e38f, 1e-45f});
    p.push_back({-3.4028235e38f, -1e-45f});
    p.push_back({1e-45f, 3.4028235e38f});
    return p;
}

TEST(PhaseRule, FloatIsTheCorrectlyRoundedArctangent) {
    for (const Pair& x : HardPairs()) {
        bool sure = false;
        const double want = Reference(x.re, x.im, &sure);
        ASSERT_TRUE(sure) << x.re << " " << x.im;
        ASSERT_TRUE(Same(phase::Float(x.re, x.im), want)) << x.re << " " << x.im;
        ASSERT_TRUE(Same(Arg(x.re, x.im), want));
    }
}

TEST(PhaseRule, FloatOfTheDoubleArctangentWouldMissSomeBoundaries) {
    // The reason for the cascade: the table holds pairs the double atan2 alone rounds wrong.
    int wrong = 0;
    for (const auto& c : kNearBoundary)
        wrong += static_cast<float>(std::atan2(double(c[1]), double(c[0]))) !=
                 ReferenceAngle(c[0], c[1]);
    EXPECT_GT(wrong, 0);
}

TEST(PhaseRule, FloatOnRandomPairsMovesAtMostOneUlpFromAtan2f) {
    std::mt19937_64 rng(38);
    int moved = 0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        // Random bits: every exponent, both signs, denormals, now and then inf or NaN.
        const uint32_t a = static_cast<uint32_t>(rng()), b = static_cast<uint32_t>(rng());
        float re, im;
        std::memcpy(&re, &a, 4);
        std::memcpy(&im, &b, 4);
        const double want = Reference(re, im);
        ASSERT_TRUE(Same(phase::Float(re, im), want)) << re << " " << im;
        const float old = std::atan2(im, re), now = ReferenceAngle(re, im);
        if (old != now && !(std::isnan(old) && std::isnan(now))) {
            ++moved;
            ASSERT_TRUE(now == std::nextafter(old, kInf) || now == std::nextafter(old, -kInf))
                << re << " " << im;
        }
    }
    RecordProperty("moved_from_atan2f", moved);
}

// Pixels as the row kernels get them: float parts widened to double.
struct Rows {
    std::vector<double> re, im;
};

Rows Widen(const std::vector<Pair>& p) {
    Rows r;
    for (const Pair& x : p) {
        r.re.push_back(x.re);
        r.im.push_back(x.im);
    }
    return r;
}

std::vector<Pair> RandomPixels(uint64_t seed, int n) {
    std::mt19937_64 rng(seed);
    std::normal_distribution<float> g(0.0f, 1.0f);
    std::vector<Pair> p;
    for (int i = 0; i < n; ++i) {
        const float s = std::ldexp(1.0f, static_cast<int>(rng() % 60) - 30);
        p.push_back({g(rng) * s, g(rng) * s});
    }
    return p;
}

TEST(PhaseRule, FloatValuesEqualTheScalarRuleOnEveryInstructionSet) {
    std::vector<Pair> p = HardPairs();
    const std::vector<Pair> more = RandomPixels(5, 50000);
    p.insert(p.end(), more.begin(), more.end());
    const Rows r = Widen(p);
    // Every length around the vector width, from every start.
    for (int isa : {phase::kIsaBase, phase::kIsaAvx2, phase::kIsaAvx512}) {
        SCOPED_TRACE(isa);
        std::vector<double> out(p.size(), -1.0), est(p.size()), want(p.size());
        if (!phase::FloatValuesWith(isa, r.re.data(), r.im.data(), static_cast<int>(p.size()),
                                    out.data(), est.data()))
            continue;
        phase::EstimatesWith(isa, r.re.data(), r.im.data(), static_cast<int>(p.size()), want.data());
        for (size_t i = 0; i < p.size(); ++i) {
            ASSERT_TRUE(Same(out[i], phase::Float(p[i].re, p[i].im))) << p[i].re << " " << p[i].im;
            ASSERT_TRUE(Same(est[i], want[i])) << p[i].re << " " << p[i].im;
        }
        for (int len : {1, 2, 3, 5, 7}) {
            std::vector<double> part(static_cast<size_t>(len) + 1, -1.0);
            phase::FloatValuesWith(isa, r.re.data() + 3, r.im.data() + 3, len, part.data());
            for (int i = 0; i < len; ++i)
                ASSERT_TRUE(Same(part[static_cast<size_t>(i)], phase::Float(p[3 + i].re, p[3 + i].im)));
            EXPECT_EQ(part[static_cast<size_t>(len)], -1.0) << "wrote past the row";
        }
    }
}

TEST(PhaseRule, EstimatesAndBinsFollowTheDoubleRule) {
    std::vector<Pair> p = HardPairs();
    const std::vector<Pair> more = RandomPixels(6, 50000);
    p.insert(p.end(), more.begin(), more.end());
    const Rows r = Widen(p);
    const int n = static_cast<int>(p.size());
    std::vector<double> est(p.size()), other(p.size());
    phase::Estimates(r.re.data(), r.im.data(), n, est.data());
    // Every instruction set gives the same estimates, bit for bit.
    for (int isa : {phase::kIsaBase, phase::kIsaAvx2, phase::kIsaAvx512}) {
        if (!phase::EstimatesWith(isa, r.re.data(), r.im.data(), n, other.data())) continue;
        for (int i = 0; i < n; ++i) ASSERT_TRUE(Same(other[i], est[i])) << isa << " " << i;
    }
    std::vector<uint32_t> bins(4 * 256, 0), want(4 * 256, 0);
    phase::Bins(r.re.data(), r.im.data(), est.data(), n, bins.data());
    for (int i = 0; i < n; ++i) {
        const double exact = phase::Double(r.re[i], r.im[i]);
        ASSERT_TRUE(std::isnan(exact) ? std::isnan(est[i])
                                      : std::fabs(est[i] - exact) <= phase::kTolerance * exact)
            << r.re[i] << " " << r.im[i];
        ++want[(i & 3) * 256 + phase::Bin(exact, 0.0, phase::kByteScale)];
    }
    EXPECT_EQ(bins, want);
}

// Runs of pixels on the real axis (blank or constant rows) take a shortcut in the row kernel:
// every run, and runs broken by one pixel off the axis or a NaN real part, give exactly the
// scalar rule, the sign of a zero angle included, on every instruction set.
TEST(PhaseRule, EstimatesOnTheRealAxisAreTheDoubleRule) {
    const double reals[] = {2.0,     -2.0,     0.0,       -0.0,  1e-300, -1e-300,
                            32767.0, -32768.0, HUGE_VAL, -HUGE_VAL, 1e300};
    std::vector<double> re, im;
    for (double a : reals)
        for (double b : {0.0, -0.0})
            for (int k = 0; k < 8; ++k) {
                re.push_back(a);
                im.push_back(b);
            }
    // Lanes of mixed runs: off the axis, and a NaN real part with a zero imaginary one.
    const size_t n0 = re.size();
    for (size_t i = 0; i < n0; i += 12) {
        re.push_back(re[i]);
        im.push_back(i % 24 ? 1.0 : -0.0);
        re.push_back(i % 24 ? re[i] : std::nan(""));
        im.push_back(0.0);
    }
    const int n = static_cast<int>(re.size());
    for (int isa : {phase::kIsaBase, phase::kIsaAvx2, phase::kIsaAvx512}) {
        // Every offset, so that each pixel meets each lane of a vector.
        for (int off = 0; off < 4; ++off) {
            std::vector<double> out(re.size(), -1.0);
            if (!phase::EstimatesWith(isa, re.data() + off, im.data() + off, n - off, out.data()))
                continue;
            for (int i = 0; i < n - off; ++i) {
                const double want = phase::Double(re[off + i], im[off + i]);
                if (im[off + i] == 0 && re[off + i] == re[off + i])
                    ASSERT_TRUE(Same(out[i], want)) << isa << " " << off << " " << i;
                else
                    ASSERT_TRUE(std::isnan(want) ? std::isnan(out[i])
                                                 : std::fabs(out[i] - want) <= phase::kTolerance * want)
                        << isa << " " << off << " " << i;
            }
        }
    }
}

}  // namespace

namespace {

// Bins counted in the angle pass equal Bins over the estimates, copy by copy, on every set and
// for every length around the vector widths: smooth runs in one bin broken by a pixel in
// another, pixels next to a bin edge (exact phase), off the fast formula (zero, huge, NaN).
TEST(PhaseRule, BinsCountedWithTheAnglesAreThoseOfBins) {
    std::vector<double> re, im;
    for (int k = 0; k < 300; ++k) {
        // A run of one angle, then one pixel elsewhere, now and then one right at an edge.
        const double a = 0.3 + 0.02 * (k % 7);
        for (int j = 0; j < 8 + k % 13; ++j) re.push_back(std::cos(a) * 1000), im.push_back(std::sin(a) * 1000);
        const double edge = (1 + k % 250) / phase::kByteScale;
        re.push_back(std::cos(edge) * 7), im.push_back(std::sin(edge) * 7);
    }
    for (const Pair& x : HardPairs()) re.push_back(x.re), im.push_back(x.im);
    // Blank runs (every bin 0) and runs on the negative real axis (bin 127), of lengths
    // around the vector widths.
    for (int k = 0; k < 40; ++k)
        for (int j = 0; j < 3 + 3 * (k % 11); ++j) re.push_back(k % 3 ? 0.0 : -4.0), im.push_back(0.0);
    for (const Pair& x : RandomPixels(7, 3000)) re.push_back(x.re), im.push_back(x.im);
    const int n = static_cast<int>(re.size());
    for (int isa : {phase::kIsaBase, phase::kIsaAvx2, phase::kIsaAvx512}) {
        for (int len : {n, n - 1, 1, 3, 4, 7, 8, 9, 12, 15, 17}) {
            SCOPED_TRACE(testing::Message() << isa << " " << len);
            std::vector<double> est(re.size()), out(re.size());
            std::vector<uint32_t> want(4 * 256, 0), got(4 * 256, 0);
            if (!phase::EstimatesWith(isa, re.data() + 1, im.data() + 1, len, est.data(), got.data()))
                continue;
            phase::Bins(re.data() + 1, im.data() + 1, est.data(), len, want.data());
            ASSERT_EQ(got, want);
            for (double* e : {est.data(), static_cast<double*>(nullptr)}) {
                std::fill(got.begin(), got.end(), 0u);
                phase::FloatValuesWith(isa, re.data() + 1, im.data() + 1, len, out.data(), e, got.data());
                ASSERT_EQ(got, want);
            }
        }
    }
}

}  // namespace

namespace {

// Integer parts (the integer complex types widened) skip the checks for tiny, huge and
// non-finite parts: their estimates and bins are those of the general kernel bit for bit,
// zeros in any lane (the real axis, the imaginary one, blank runs) and the type limits included.
TEST(PhaseRule, IntegerEstimatesAreTheGeneralOnes) {
    std::vector<double> re, im;
    const double limits[] = {0, 1, -1, 2, 32767, -32768, 65535, 2147483647.0, -2147483648.0,
                             4294967295.0};
    for (double a : limits)
        for (double b : limits) re.push_back(a), im.push_back(b);
    // A blank run, then runs with a zero in one lane.
    for (int k = 0; k < 16; ++k) re.push_back(0), im.push_back(0);
    for (int k = 0; k < 40; ++k) re.push_back(k % 9 ? 5 - k : 0), im.push_back(k % 7 ? k - 20 : 0);
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> small(-32768, 32767);
    for (int k = 0; k < 5000; ++k) re.push_back(small(rng)), im.push_back(small(rng));
    const int n = static_cast<int>(re.size());
    for (int isa : {phase::kIsaBase, phase::kIsaAvx2, phase::kIsaAvx512}) {
        for (int len : {n, n - 3, 1, 7, 8, 9, 12, 15, 17}) {
            SCOPED_TRACE(testing::Message() << isa << " " << len);
            std::vector<double> want(re.size(), -1.0), got(re.size(), -1.0);
            std::vector<uint32_t> wantBins(4 * 256, 0), gotBins(4 * 256, 0);
            if (!phase::EstimatesWith(isa, re.data(), im.data(), len, want.data(), wantBins.data()))
                continue;
            ASSERT_TRUE(phase::IntegerEstimatesWith(isa, re.data(), im.data(), len, got.data(),
                                                    gotBins.data()));
            for (int i = 0; i < n; ++i) ASSERT_TRUE(Same(got[i], want[i])) << i;
            ASSERT_EQ(gotBins, wantBins);
            std::vector<uint32_t> reference(4 * 256, 0);
            phase::Bins(re.data(), im.data(), want.data(), len, reference.data());
            ASSERT_EQ(gotBins, reference);
        }
    }
}

}  // namespace

namespace {

// Integer pairs whose phase lies close to a bin edge, in every quadrant: int16 pairs within a
// millionth of a bin, and int32 pairs so close (1e-11 of a bin) that the estimate alone cannot
// place them and their bins rest on the exact phase. The bins of the integer kernel are the
// scalar rule's, pixel by pixel, and its estimates the general ones.
TEST(PhaseRule, IntegerPairsAtBinEdgesTakeTheScalarBin) {
    std::vector<double> re, im;
    int closest = 0;
    for (int b = 1; b < 256; ++b) {
        const double edge = b / phase::kByteScale;
        const auto near = [&](double radius, double within) {
            const double x = std::round(radius * std::cos(edge)), y = std::round(radius * std::sin(edge));
            const double at = phase::Double(x, y) * phase::kByteScale;
            if (!(std::fabs(at - std::round(at)) < within)) return false;
            re.push_back(x), im.push_back(y);
            return true;
        };
        int kept = 0;
        for (int r = 32767; r > 100 && kept < 3; --r) kept += near(r, 1e-6);
        for (int k = 0; k < 40000; ++k)
            if (near(2147483647.0 - 53731.0 * k, 1e-11)) {
                ++closest;
                break;
            }
    }
    ASSERT_GT(re.size(), 300u);
    ASSERT_GT(closest, 20);
    // Mixed with ordinary speckle, so that edge pixels fall in every lane of a block.
    std::mt19937 rng(5);
    std::normal_distribution<double> g(0.0, 120.0);
    const size_t edges = re.size();
    for (size_t k = 0; k < edges * 3; ++k) {
        const size_t at = rng() % re.size();
        re.insert(re.begin() + static_cast<std::ptrdiff_t>(at), std::round(g(rng)));
        im.insert(im.begin() + static_cast<std::ptrdiff_t>(at), std::round(g(rng)));
    }
    const int n = static_cast<int>(re.size());
    for (int isa : {phase::kIsaBase, phase::kIsaAvx2, phase::kIsaAvx512}) {
        for (int off : {0, 1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << isa << " from " << off);
            const int len = n - off;
            std::vector<double> got(re.size()), general(re.size());
            std::vector<uint32_t> bins(4 * 256, 0), want(4 * 256, 0);
            if (!phase::IntegerEstimatesWith(isa, re.data() + off, im.data() + off, len, got.data(),
                                             bins.data()))
                continue;
            ASSERT_TRUE(phase::EstimatesWith(isa, re.data() + off, im.data() + off, len, general.data()));
            for (int i = 0; i < len; ++i) {
                ASSERT_TRUE(Same(got[i], general[i])) << re[off + i] << " " << im[off + i];
                ++want[(i & 3) * 256 +
                       phase::Bin(phase::Double(re[off + i], im[off + i]), 0.0, phase::kByteScale)];
            }
            ASSERT_EQ(bins, want);
        }
    }
}

// Pixels on the imaginary axis (a zero real part of either sign) take the fast formula, whose
// reduced ratio is zero there: their estimates are the scalar rule bit for bit, pi / 2 or
// 3 pi / 2, and so are their floats and bins, in runs and mixed with speckle, on every set.
// A NaN or infinite imaginary part, and both parts zero, stay with the scalar rule.
TEST(PhaseRule, TheImaginaryAxisIsTheScalarRuleBitForBit) {
    std::vector<double> re, im;
    const double parts[] = {1.0, -1.0, 32767.0, -32768.0, 1e-300, -1e-300, 5e-324,
                            1e290, -1e300, HUGE_VAL, -HUGE_VAL, std::nan(""), 0.0, -0.0};
    for (double b : parts)
        for (double a : {0.0, -0.0})
            for (int k = 0; k < 9; ++k) re.push_back(a), im.push_back(b);
    std::mt19937 rng(21);
    std::normal_distribution<double> g(0.0, 300.0);
    for (int k = 0; k < 4000; ++k) {
        const bool axis = k % 3 != 0;
        re.push_back(axis ? (k % 2 ? -0.0 : 0.0) : std::round(g(rng)));
        im.push_back(std::round(g(rng)));
    }
    const int n = static_cast<int>(re.size());
    for (int isa : {phase::kIsaBase, phase::kIsaAvx2, phase::kIsaAvx512}) {
        for (int off : {0, 1, 3}) {
            SCOPED_TRACE(testing::Message() << isa << " from " << off);
            const int len = n - off;
            std::vector<double> est(re.size(), -1.0), ints(re.size(), -1.0), flt(re.size(), -1.0),
                fest(re.size(), -1.0);
            std::vector<uint32_t> bins(4 * 256, 0), want(4 * 256, 0);
            if (!phase::EstimatesWith(isa, re.data() + off, im.data() + off, len, est.data(), bins.data()))
                continue;
            phase::FloatValuesWith(isa, re.data() + off, im.data() + off, len, flt.data(), fest.data());
            for (int i = 0; i < len; ++i) {
                const double x = re[off + i], y = im[off + i];
                ++want[(i & 3) * 256 + phase::Bin(phase::Double(x, y), 0.0, phase::kByteScale)];
                const double exact = phase::Double(x, y);
                if (x == 0) {
                    ASSERT_TRUE(Same(est[i], exact)) << x << " " << y;
                } else {
                    ASSERT_LE(std::fabs(est[i] - exact), phase::kTolerance * exact) << x << " " << y;
                }
                // The float kernel takes floats widened; its estimates are those of Estimates.
                const bool floats = std::isnan(y) || static_cast<float>(y) == y;
                if (floats) {
                    ASSERT_TRUE(Same(fest[i], est[i])) << x << " " << y;
                    ASSERT_TRUE(Same(flt[i], phase::Float(static_cast<float>(x), static_cast<float>(y))))
                        << x << " " << y;
                }
            }
            EXPECT_EQ(bins, want);
            // Integer parts (the finite integral rows only).
            const int whole = 2 * 9 * 4 - off;
            std::vector<uint32_t> ibins(4 * 256, 0);
            ASSERT_TRUE(phase::IntegerEstimatesWith(isa, re.data() + off, im.data() + off, whole,
                                                    ints.data(), ibins.data()));
            for (int i = 0; i < whole; ++i)
                ASSERT_TRUE(Same(ints[i], phase::Double(re[off + i], im[off + i]))) << i;
        }
    }
}

}  // namespace

#pragma once
// The fast arctangent of the phase row kernels and the bin rule they count with, on vectors of
// doubles of any width (GCC vector extensions), for the kernels of this folder that take
// phases: each kernel is built once for every instruction set, and these helpers are inlined
// into it, so that every build does the same operations (see PhaseKernels.h).
#include <cstdint>
#include <cstring>

#include "PhaseKernels.h"
#include "phase_kernels_512.h"

// The helpers are inlined into their callers, which are built for one instruction set each:
// the note that their vector return convention differs between sets does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace phase {
namespace angles {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;

// The signed angle of L pixels from re and im (in [-pi, pi]) by the fast formula, and which
// lanes it serves: not zero, tiny, huge or non-finite parts, nor tiny ratios.
template <class W>
struct Angles {
    W s;
    decltype(W{} < W{}) plain;
};

// a x b + c with one rounding, lane by lane: the processor's multiply-add in the AVX2 build,
// the C library's (exact in software where the processor has none) in the baseline one.
template <class W>
inline __attribute__((always_inline)) W Fused(W a, W b, W c) {
    W r;
    for (int j = 0; j < static_cast<int>(sizeof(W) / sizeof(double)); ++j)
        r[j] = __builtin_fma(a[j], b[j], c[j]);
    return r;
}

// atan(lo / hi) for 0 <= lo <= hi, the division's denominator taken with den in the place of
// hi (hi itself, or hi held at 1 or more): t = lo / hi, 0 <= t <= 1, as atan(c) + atan(u),
// u = (t - c) / (1 + t c), for c = 0, tan(pi / 8) or 1 by where t lies, so that
// |u| <= tan(pi / 16) < 0.19892; atan(u) as u g(u^2), g the near-minimax polynomial of degree 6
// of atan(sqrt(z)) / sqrt(z) on 0 <= z <= tan(pi / 16)^2 (Chebyshev fit, error below 1.1e-15),
// the rounding of the steps a few units in the last place: far inside the tolerance.
template <class W>
inline __attribute__((always_inline)) W Octant(W lo, W hi, W den) {
    const auto splat = [](double x) { return W{} + x; };
    const W c0 = splat(0.9999999999999989049), c1 = splat(-0.33333333333061996359),
            c2 = splat(0.19999999890075047857), c3 = splat(-0.14285697555574201202),
            c4 = splat(0.11109895251229584793), c5 = splat(-0.090453138287951254866),
            c6 = splat(0.068337253186678817879);
    const W zero = splat(0), one = splat(1);
    const W lowEdge = splat(0.19891236737965800), highEdge = splat(0.66817863791929891);
    const W tan1 = splat(kTurns.tan1), atan1 = splat(kTurns.atan1), quarter = splat(kTurns.quarter);
    const auto mid = lo > lowEdge * hi, high = lo > highEdge * hi;
    const W cc = high ? one : mid ? tan1 : zero;
    const W base = high ? quarter : mid ? atan1 : zero;
    // u in one division. Fused: a multiply-add with one rounding.
    const W u = Fused(-cc, hi, lo) / Fused(cc, lo, den);
    const W z = u * u, z2 = z * z, z4 = z2 * z2;
    const W p = Fused(z4, Fused(z2, c6, Fused(c5, z, c4)),
                      Fused(z2, Fused(c3, z, c2), Fused(c1, z, c0)));
    return Fused(u, p, base);
}

template <class W>
inline __attribute__((always_inline)) Angles<W> FastAngles(W r, W m) {
    const auto splat = [](double x) { return W{} + x; };
    const W zero = splat(0);
    const W ax = r < zero ? -r : r, ay = m < zero ? -m : m;
    const auto swap = ay > ax;
    const W lo = swap ? ax : ay, hi = swap ? ay : ax;
    W a = Octant(lo, hi, hi);
    a = swap ? splat(kHalfPi) - a : a;
    a = r < zero ? splat(kPi) - a : a;
    Angles<W> out;
    out.s = m < zero ? -a : a;
    // The imaginary axis (a zero real part, a nonzero finite imaginary one) has u = 0, so the
    // formula gives its angle exactly: pi / 2 with the imaginary part's sign.
    const auto imaginary = (r == zero) & (ay > zero) & (ay <= splat(1e290));
    out.plain = ((lo >= splat(1e-290)) & (hi <= splat(1e290)) & (lo >= hi * splat(1e-280))) | imaginary;
    // A zero imaginary part (blank pixels are common): atan2 gives that zero, or pi with
    // its sign for a real part at or below -0.
    using M = decltype(out.plain);
    M reSign, imSign;
    std::memcpy(&reSign, &r, sizeof reSign);
    std::memcpy(&imSign, &m, sizeof imSign);
    const auto axis = (m == zero) & (r == r);
    const W pi = imSign < M{} ? splat(-kPi) : splat(kPi);
    out.s = axis ? (reSign < M{} ? pi : m) : out.s;
    out.plain |= axis;
    return out;
}

// The wrapped estimate (FastAngles' angle, 2 pi added where it is negative) of parts that are
// integers (integer pixel types widened, or integers of either zero), with fewer operations
// and bit for bit the same: such parts are never tiny or huge, so that the absolute values,
// the smaller and larger part, and the fast formula serve every pixel. A zero part puts the
// pixel on an axis, whose angle the formula gives as the exact rule does, the parts' signs
// taken from their sign bits (the denominator held at 1 or more keeps 0 / 0 out of the origin,
// whose angle is then the imaginary zero itself, or pi for a real part of sign -); any other
// pixel with a negative imaginary part has an angle above 0, so 2 pi less it is what the wrap
// gives.
template <class W>
inline __attribute__((always_inline)) W IntegerAngles(W r, W m) {
    const auto splat = [](double x) { return W{} + x; };
    const W zero = splat(0), one = splat(1);
    using M = decltype(r < zero);
    const M rBits = (M)r, mBits = (M)m;
    const auto rNeg = rBits < M{}, mNeg = mBits < M{};
    const M magnitude = M{} + INT64_MAX;
    const W ax = (W)(rBits & magnitude), ay = (W)(mBits & magnitude);
    const auto swap = ay > ax;
    const W lo = ay < ax ? ay : ax, hi = ay > ax ? ay : ax;
    W a = Octant(lo, hi, hi > one ? hi : one);
    a = swap ? splat(kHalfPi) - a : a;
    a = rNeg ? splat(kPi) - a : a;
    return a == zero ? m : mNeg ? splat(kTwoPi) - a : a;
}

// Whether every lane of a mask is set; a macro, since a function taking a vector has no
// single calling convention across the builds of a kernel (clang refuses it).
#define ALL_LANES(mask) __extension__({                                   \
    const auto m_ = (mask);                                               \
    auto a_ = m_[0];                                                      \
    for (int j_ = 1; j_ < static_cast<int>(sizeof m_ / sizeof a_); ++j_) \
        a_ &= m_[j_];                                                     \
    a_ != 0;                                                              \
})

// The bins of four phase estimates by the rule of Bins: bin holds the truncated estimate x
// kByteScale, which is Double's bin in the lanes marked sure; the others (an estimate close
// to a bin edge, or outside 0 .. 255) take the bin of the exact phase. The bin changes only
// across an integer, and an estimate of exactly zero is the exact phase zero.
template <class W, class I>
struct EstimateBins {
    I bin;
    decltype(W{} < W{}) sure;
};

template <class W, class I>
inline __attribute__((always_inline)) EstimateBins<W, I> BinsOfEstimates(W estimate) {
    const auto splat = [](double x) { return W{} + x; };
    const W zero = splat(0), one = splat(1);
    W x = estimate * splat(kByteScale);
    const auto inside = (x >= zero) & (x < splat(255.0));
    x = inside ? x : zero;
    EstimateBins<W, I> out;
    out.bin = __builtin_convertvector(x, I);
    const W f = x - __builtin_convertvector(out.bin, W), m = splat(2.01 * kTolerance) * x + splat(1e-13);
    out.sure = (inside & (f > m) & (f < one - m)) | (x == zero);
    return out;
}

}  // namespace angles
}  // namespace phase

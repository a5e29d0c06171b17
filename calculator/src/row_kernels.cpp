// The arithmetic of the row stack on vectors of doubles. Each kernel runs the IEEE operations
// of the scalar functor (Operations.cpp) in the same order on every lane and picks between
// the branches of the division by masks, so that every lane gets the bits of the scalar
// result; the last values that fill no whole vector go through the scalar functor itself.
// One template, built for 128-bit vectors (SSE2, every x86-64) and for 256-bit vectors in
// functions compiled for AVX2 (without FMA: a fused multiply-add rounds once, not twice).
#include <cmath>
#include <cstring>

#include "calc/Operations.h"
#include "VectorLanes.h"

namespace calc::row_kernels {
namespace {

using vectorlanes::Lanes;

// The pointers are only known to be aligned for a double, so memcpy serves as an unaligned vector
// access that also keeps the aliasing rules. The type of v sets the width: 16 or 32 bytes.
#define CALC_LOAD(v, p) std::memcpy(&(v), (p), sizeof(v))
#define CALC_STORE(p, v) std::memcpy((p), &(v), sizeof(v))

// Runs F on the elements from index from up to count, where from is what a vector body returned.
// Both operands are copied into Complex values before the first write, so storing in place is
// harmless. With from equal to count nothing happens.
template <class F>
void scalar_tail(double* ar, double* ai, const double* br, const double* bi, std::size_t from,
                 std::size_t count) {
    for (std::size_t k = from; k < count; ++k) {
        const Complex r = F{}(Complex(ar[k], ai[k]), Complex(br[k], bi[k]));
        ar[k] = r.real();
        ai[k] = r.imag();
    }
}

// Overwrites ar and ai with the result for as many whole vectors as fit and returns how many
// elements are done; the caller must finish the rest. With N = 4 and count = 7 it returns 4. The
// __restrict pointers require that the four arrays do not overlap. Forced inlining matters: only
// as part of a caller compiled for AVX2 does the body get 256-bit instructions.
template <int N, Kind K>
[[gnu::always_inline]] inline std::size_t binary_body(double* __restrict ar, double* __restrict ai,
                                                      const double* __restrict br,
                                                      const double* __restrict bi,
                                                      std::size_t count) {
    using D = typename Lanes<N>::D;
    using M = typename Lanes<N>::M;
    // Filled and read for division only; the other kinds leave both unset.
    D nan;
    M sign;
    if constexpr (K == Kind::divide) {
        const double q = quiet_nan();
        for (int j = 0; j < N; ++j) {
            nan[j] = q;
            // Every bit but the sign bit is set, so an AND with this mask gives the absolute value
            // of a lane.
            sign[j] = 0x7FFFFFFFFFFFFFFFLL;
        }
    }
    std::size_t k = 0;
    // Written as k + N <= count because count is unsigned: count - N would wrap around for a row
    // shorter than one vector.
    for (; k + N <= count; k += N) {
        D a1, a2, b1, b2;
        CALC_LOAD(a1, ar + k);
        CALC_LOAD(a2, ai + k);
        CALC_LOAD(b1, br + k);
        CALC_LOAD(b2, bi + k);
        D re, im;
        if constexpr (K == Kind::add) {
            re = a1 + b1;
            im = a2 + b2;
        } else if constexpr (K == Kind::subtract) {
            re = a1 - b1;
            im = a2 - b2;
        } else if constexpr (K == Kind::multiply) {
            // The plain formula, without repair of infinities: (inf + 0i) * (0 + 1i) gives inf*0 -
            // 0*1 = NaN as real part and inf as imaginary part.
            re = a1 * b1 - a2 * b2;
            im = a1 * b2 + a2 * b1;
        } else {
            // Both branches are computed in every lane and the masks choose afterwards. The branch
            // not taken may divide by zero; its infinities and NaN are simply dropped.
            const D abs1 = (D)((M)b1 & sign), abs2 = (D)((M)b2 & sign);
            // A value differs from itself only if it is NaN. Each comparison yields all ones or
            // all zeros per lane, so masks combine with | and select with ?:.
            const M divisor_nan = (b1 != b1) | (b2 != b2);
            // Equal magnitudes take the second branch. For 25 / (4 - 3i) the first one holds: r =
            // -0.75, d = 4 + 2.25 = 6.25, so re1 = 25 / 6.25 = 4 and im1 = 18.75 / 6.25 = 3.
            const M first = abs1 > abs2;
            // |b1| > |b2|
            const D r = b2 / b1;
            const D d = b1 + r * b2;
            const D re1 = (a1 + a2 * r) / d, im1 = (a2 - a1 * r) / d;
            const M bad1 = (d != d) | (d == 0);
            // otherwise, for b2 != 0
            const D s = b1 / b2;
            const D e = b2 + s * b1;
            const D re2 = (a1 * s + a2) / e, im2 = (a2 * s - a1) / e;
            // Without a NaN, b2 == 0 matters here only if b1 is 0 too, which is division by zero.
            // Two infinite parts also land in this branch: s and then e become NaN.
            const M bad2 = (b2 == 0) | (e != e) | (e == 0);
            const M bad = divisor_nan | (first ? bad1 : bad2);
            // A bad lane gets the one quiet NaN in both parts, whatever the formulas left there;
            // this test must come before the choice of branch.
            re = bad ? nan : (first ? re1 : re2);
            im = bad ? nan : (first ? im1 : im2);
        }
        CALC_STORE(ar + k, re);
        CALC_STORE(ai + k, im);
    }
    return k;
}

// Unary minus flips the sign, so +0 becomes -0, which a subtraction from 0 would not give. Returns
// the number of elements done, like binary_body.
template <int N>
[[gnu::always_inline]] inline std::size_t negate_body(double* __restrict re,
                                                      double* __restrict im, std::size_t count) {
    using D = typename Lanes<N>::D;
    std::size_t k = 0;
    for (; k + N <= count; k += N) {
        D a, b;
        CALC_LOAD(a, re + k);
        CALC_LOAD(b, im + k);
        a = -a;
        b = -b;
        CALC_STORE(re + k, a);
        CALC_STORE(im + k, b);
    }
    return k;
}

// Turns the run-time kind into a template argument once per call, so that the loop itself holds no
// branch on it.
template <int N>
[[gnu::always_inline]] inline std::size_t binary_any(Kind kind, double* ar, double* ai,
                                                     const double* br, const double* bi,
                                                     std::size_t count) {
    switch (kind) {
        case Kind::add: return binary_body<N, Kind::add>(ar, ai, br, bi, count);
        case Kind::subtract: return binary_body<N, Kind::subtract>(ar, ai, br, bi, count);
        case Kind::multiply: return binary_body<N, Kind::multiply>(ar, ai, br, bi, count);
        case Kind::divide: return binary_body<N, Kind::divide>(ar, ai, br, bi, count);
    }
    return 0;
}

std::size_t binary_base(Kind kind, double* ar, double* ai, const double* br, const double* bi,
                        std::size_t count) {
    return binary_any<2>(kind, ar, ai, br, bi, count);
}

// May only be called on a processor with AVX2, since the whole function, inlined loop included,
// uses its instructions.
__attribute__((target("avx2"))) std::size_t binary_avx2(Kind kind, double* ar, double* ai,
                                                         const double* br, const double* bi,
                                                         std::size_t count) {
    return binary_any<4>(kind, ar, ai, br, bi, count);
}

std::size_t negate_base(double* re, double* im, std::size_t count) {
    return negate_body<2>(re, im, count);
}

__attribute__((target("avx2"))) std::size_t negate_avx2(double* re, double* im,
                                                         std::size_t count) {
    return negate_body<4>(re, im, count);
}

// The two branches of the division by one divisor with real factors r and d:
// first ((a1 + a2 r) / d, (a2 - a1 r) / d), else ((a1 r + a2) / d, (a2 r - a1) / d).
template <int N, bool First>
[[gnu::always_inline]] inline std::size_t divide_by_body(double* __restrict ar,
                                                         double* __restrict ai, double r, double d,
                                                         std::size_t count) {
    using D = typename Lanes<N>::D;
    // The same r and d stand in every lane, since one divisor serves the whole row.
    D rv, dv;
    for (int j = 0; j < N; ++j) {
        rv[j] = r;
        dv[j] = d;
    }
    std::size_t k = 0;
    for (; k + N <= count; k += N) {
        D a1, a2;
        CALC_LOAD(a1, ar + k);
        CALC_LOAD(a2, ai + k);
        D re, im;
        if constexpr (First) {
            re = (a1 + a2 * rv) / dv;
            im = (a2 - a1 * rv) / dv;
        } else {
            re = (a1 * rv + a2) / dv;
            im = (a2 * rv - a1) / dv;
        }
        CALC_STORE(ar + k, re);
        CALC_STORE(ai + k, im);
    }
    // The leftover elements use the formulas directly: r and d are already known, whereas the
    // functor would take the whole divisor again. So this body handles all count elements itself.
    for (; k < count; ++k) {
        // Both parts are read first, because the new ai[k] still needs the old a1 after ar[k] has
        // been overwritten.
        const double a1 = ar[k], a2 = ai[k];
        if constexpr (First) {
            ar[k] = (a1 + a2 * r) / d;
            ai[k] = (a2 - a1 * r) / d;
        } else {
            ar[k] = (a1 * r + a2) / d;
            ai[k] = (a2 * r - a1) / d;
        }
    }
    return k;
}

// The flag first must name the branch for which r and d were computed; the other formulas would
// give a wrong quotient.
void divide_by_base(bool first, double* ar, double* ai, double r, double d, std::size_t count) {
    first ? divide_by_body<2, true>(ar, ai, r, d, count) : divide_by_body<2, false>(ar, ai, r, d, count);
}

__attribute__((target("avx2"))) void divide_by_avx2(bool first, double* ar, double* ai, double r,
                                                     double d, std::size_t count) {
    first ? divide_by_body<4, true>(ar, ai, r, d, count) : divide_by_body<4, false>(ar, ai, r, d, count);
}

#undef CALC_LOAD
#undef CALC_STORE

}  // namespace

// The vector body does the front of the row and scalar_tail the rest from done on. For 7 elements
// AVX2 covers 0 to 3 and the tail 4 to 6; the base form covers 0 to 5 and leaves one.
void binary(Kind kind, Row_isa isa, double* ar, double* ai, const double* br, const double* bi,
            std::size_t count) {
    const std::size_t done = isa == Row_isa::avx2 ? binary_avx2(kind, ar, ai, br, bi, count)
                                                  : binary_base(kind, ar, ai, br, bi, count);
    switch (kind) {
        case Kind::add: scalar_tail<Add>(ar, ai, br, bi, done, count); break;
        case Kind::subtract: scalar_tail<Subtract>(ar, ai, br, bi, done, count); break;
        case Kind::multiply: scalar_tail<Multiply>(ar, ai, br, bi, done, count); break;
        case Kind::divide: scalar_tail<Divide>(ar, ai, br, bi, done, count); break;
    }
}

void divide_by(Row_isa isa, double* ar, double* ai, const Complex& b, std::size_t count) {
    // The steps of Divide with the divisor's part once.
    const double b1 = b.real(), b2 = b.imag();
    bool fails = std::isnan(b1) || std::isnan(b2);
    const bool first = std::fabs(b1) > std::fabs(b2);
    double r = 0, d = 0;
    // Here |b1| > |b2| >= 0, so b1 is not zero and the division by it is well defined.
    if (!fails && first) {
        r = b2 / b1;
        d = b1 + r * b2;
    } else if (!fails && b2 != 0) {
        // For the divisor 3 - 4i, r = -0.75 and d = -4 - 2.25 = -6.25; 25 then becomes (-18.75 /
        // -6.25, -25 / -6.25) = 3 + 4i.
        r = b1 / b2;
        d = b2 + r * b1;
    } else {
        fails = true;
    }
    // A failing divisor fails for every pixel, so the row is filled with the quiet NaN without
    // looking at the dividends. An infinite b1 and b2 arrive here through a NaN in d.
    if (fails || std::isnan(d) || d == 0) {
        const double nan = quiet_nan();
        for (std::size_t k = 0; k < count; ++k) ar[k] = ai[k] = nan;
        return;
    }
    isa == Row_isa::avx2 ? divide_by_avx2(first, ar, ai, r, d, count)
                         : divide_by_base(first, ar, ai, r, d, count);
}

void negate(Row_isa isa, double* re, double* im, std::size_t count) {
    // k carries on where the vectors stopped; at most one element is left for the base form and
    // three for AVX2.
    std::size_t k = isa == Row_isa::avx2 ? negate_avx2(re, im, count) : negate_base(re, im, count);
    for (; k < count; ++k) {
        const Complex r = Negate{}(Complex(re[k], im[k]));
        re[k] = r.real();
        im[k] = r.imag();
    }
}

}  // namespace calc::row_kernels

// The arithmetic of the row stack on vectors of doubles. Each kernel runs the IEEE operations
// of the scalar functor (Operations.cpp) in the same order on every lane and picks between
// the branches of the division by masks, so that every lane gets the bits of the scalar
// result; the last values that fill no whole vector go through the scalar functor itself.
// One template, built for 128-bit vectors (SSE2, every x86-64) and for 256-bit vectors in
// functions compiled for AVX2 (without FMA: a fused multiply-add rounds once, not twice).
#include <cstring>

#include "calc/Operations.h"

namespace calc::row_kernels {
namespace {

template <int N>
struct Lanes;
template <>
struct Lanes<2> {
    typedef double D __attribute__((vector_size(16)));
    typedef long long M __attribute__((vector_size(16)));
};
template <>
struct Lanes<4> {
    typedef double D __attribute__((vector_size(32)));
    typedef long long M __attribute__((vector_size(32)));
};

#define CALC_LOAD(v, p) std::memcpy(&(v), (p), sizeof(v))
#define CALC_STORE(p, v) std::memcpy((p), &(v), sizeof(v))

template <class F>
void scalar_tail(double* ar, double* ai, const double* br, const double* bi, std::size_t from,
                 std::size_t count) {
    for (std::size_t k = from; k < count; ++k) {
        const Complex r = F{}(Complex(ar[k], ai[k]), Complex(br[k], bi[k]));
        ar[k] = r.real();
        ai[k] = r.imag();
    }
}

template <int N, Kind K>
[[gnu::always_inline]] inline std::size_t binary_body(double* __restrict ar, double* __restrict ai,
                                                      const double* __restrict br,
                                                      const double* __restrict bi,
                                                      std::size_t count) {
    using D = typename Lanes<N>::D;
    using M = typename Lanes<N>::M;
    D nan;
    M sign;
    if constexpr (K == Kind::divide) {
        const double q = quiet_nan();
        for (int j = 0; j < N; ++j) {
            nan[j] = q;
            sign[j] = 0x7FFFFFFFFFFFFFFFLL;
        }
    }
    std::size_t k = 0;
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
            re = a1 * b1 - a2 * b2;
            im = a1 * b2 + a2 * b1;
        } else {
            const D abs1 = (D)((M)b1 & sign), abs2 = (D)((M)b2 & sign);
            const M divisor_nan = (b1 != b1) | (b2 != b2);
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
            const M bad2 = (b2 == 0) | (e != e) | (e == 0);
            const M bad = divisor_nan | (first ? bad1 : bad2);
            re = bad ? nan : (first ? re1 : re2);
            im = bad ? nan : (first ? im1 : im2);
        }
        CALC_STORE(ar + k, re);
        CALC_STORE(ai + k, im);
    }
    return k;
}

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

#undef CALC_LOAD
#undef CALC_STORE

}  // namespace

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

void negate(Row_isa isa, double* re, double* im, std::size_t count) {
    std::size_t k = isa == Row_isa::avx2 ? negate_avx2(re, im, count) : negate_base(re, im, count);
    for (; k < count; ++k) {
        const Complex r = Negate{}(Complex(re[k], im[k]));
        re[k] = r.real();
        im[k] = r.imag();
    }
}

}  // namespace calc::row_kernels

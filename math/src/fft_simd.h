// Four-lane single-precision complex helpers shared by the FFT kernels.
// C4 holds four complex values split into real and imaginary lanes (the R4I4 group).
// Each translation unit that includes this header names its instruction set in
// CALCWERK_ISA (sse by default, avx for the units built with -mavx), so that no inline
// function compiled for one set can stand in for the other at link time.
#pragma once

#ifndef CALCWERK_ISA
#define CALCWERK_ISA sse
#endif

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace calcwerk::CALCWERK_ISA {

struct C4 {
    __m128 r;
    __m128 i;
};

inline C4 LoadR4I4(const float* p) {
    return {_mm_loadu_ps(p), _mm_loadu_ps(p + 4)};
}

inline void StoreR4I4(float* p, C4 v) {
    _mm_storeu_ps(p, v.r);
    _mm_storeu_ps(p + 4, v.i);
}

// Eight floats r0 i0 r1 i1 r2 i2 r3 i3 into split lanes.
inline C4 LoadRI4(const float* p) {
    const __m128 a = _mm_loadu_ps(p);
    const __m128 b = _mm_loadu_ps(p + 4);
    return {_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)),
            _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))};
}

inline void StoreRI4(float* p, C4 v) {
    _mm_storeu_ps(p, _mm_unpacklo_ps(v.r, v.i));
    _mm_storeu_ps(p + 4, _mm_unpackhi_ps(v.r, v.i));
}

inline C4 Add(C4 a, C4 b) {
    return {_mm_add_ps(a.r, b.r), _mm_add_ps(a.i, b.i)};
}
inline C4 Sub(C4 a, C4 b) {
    return {_mm_sub_ps(a.r, b.r), _mm_sub_ps(a.i, b.i)};
}
inline C4 Scale(C4 a, __m128 k) {
    return {_mm_mul_ps(a.r, k), _mm_mul_ps(a.i, k)};
}

// b * (wr + i wi): products first, then their sum or difference.
inline C4 Mul(C4 b, __m128 wr, __m128 wi) {
    return {_mm_sub_ps(_mm_mul_ps(b.r, wr), _mm_mul_ps(b.i, wi)),
            _mm_add_ps(_mm_mul_ps(b.i, wr), _mm_mul_ps(b.r, wi))};
}

// a, b <- a + w b, a - w b
inline void Butterfly(C4& a, C4& b, __m128 wr, __m128 wi) {
    const C4 t = Mul(b, wr, wi);
    b = Sub(a, t);
    a = Add(a, t);
}

// Multiplication by -i (forward) or +i (inverse) without products.
template <bool Inverse>
inline C4 MulI(C4 b) {
    if constexpr (Inverse)
        return {_mm_sub_ps(_mm_setzero_ps(), b.i), b.r};
    else
        return {b.i, _mm_sub_ps(_mm_setzero_ps(), b.r)};
}

// The three last radix-2 levels (spans 4, 2, 1) on eight values held as two groups
// A = x0..x3 and B = x4..x7.
//  w0: span 4 (broadcast);
//  w1: span 2, lanes {a, a, b, b}: a for pairs (0,2),(1,3), b for (4,6),(5,7);
//  w2: span 1, lanes for pairs (0,1),(4,5),(2,3),(6,7) in that order.
// On return A and B hold x0..x3 and x4..x7 in natural position, still split.
inline void Radix8(C4& A, C4& B, __m128 w0r, __m128 w0i, __m128 w1r, __m128 w1i, __m128 w2r,
                   __m128 w2i) {
    Butterfly(A, B, w0r, w0i);
    // x = {0,1,4,5}, y = {2,3,6,7}
    C4 x{_mm_movelh_ps(A.r, B.r), _mm_movelh_ps(A.i, B.i)};
    C4 y{_mm_movehl_ps(B.r, A.r), _mm_movehl_ps(B.i, A.i)};
    Butterfly(x, y, w1r, w1i);
    // u = {0,4,2,6}, v = {1,5,3,7}
    C4 u{_mm_shuffle_ps(x.r, y.r, _MM_SHUFFLE(2, 0, 2, 0)),
         _mm_shuffle_ps(x.i, y.i, _MM_SHUFFLE(2, 0, 2, 0))};
    C4 v{_mm_shuffle_ps(x.r, y.r, _MM_SHUFFLE(3, 1, 3, 1)),
         _mm_shuffle_ps(x.i, y.i, _MM_SHUFFLE(3, 1, 3, 1))};
    Butterfly(u, v, w2r, w2i);
    // P = {0,1,4,5}, Q = {2,3,6,7}
    const __m128 pr = _mm_unpacklo_ps(u.r, v.r), qr = _mm_unpackhi_ps(u.r, v.r);
    const __m128 pi = _mm_unpacklo_ps(u.i, v.i), qi = _mm_unpackhi_ps(u.i, v.i);
    A = {_mm_movelh_ps(pr, qr), _mm_movelh_ps(pi, qi)};
    B = {_mm_movehl_ps(qr, pr), _mm_movehl_ps(qi, pi)};
}

// Split a run of (cos, sin) float pairs: four entries at p give cos lanes and sin lanes.
inline void SplitPairs4(const float* p, __m128& c, __m128& s) {
    const __m128 a = _mm_loadu_ps(p);
    const __m128 b = _mm_loadu_ps(p + 4);
    c = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    s = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
}

// Lane order {0, 2, 1, 3} for the span-1 twiddles of Radix8.
inline __m128 Order0213(__m128 v) {
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 2, 0));
}

// Exchange of two complex values (8 bytes each).
inline void Exchange8(float* a, float* b) {
    std::uint64_t va, vb;
    std::memcpy(&va, a, 8);
    std::memcpy(&vb, b, 8);
    std::memcpy(a, &vb, 8);
    std::memcpy(b, &va, 8);
}

// One R4I4 group as the unit of the middle stages, with its twiddle form.
#ifdef __AVX__
struct Group {
    __m256 v;  // four real parts, then four imaginary parts
};
inline Group LoadGroup(const float* p) {
    return {_mm256_loadu_ps(p)};
}
inline void StoreGroup(float* p, Group g) {
    _mm256_storeu_ps(p, g.v);
}
struct Twiddle8 {
    __m256 c;
    __m256 s;  // -s in the real half, s in the imaginary half
};
inline Twiddle8 MakeTwiddle(float c, float s) {
    return {_mm256_set1_ps(c), _mm256_setr_ps(-s, -s, -s, -s, s, s, s, s)};
}
// The same products and sums as Butterfly: b*c - b'*s is b*c + b'*(-s).
inline void GroupButterfly(Group& a, Group& b, Twiddle8 w) {
    const __m256 swapped = _mm256_permute2f128_ps(b.v, b.v, 1);
    const __m256 t = _mm256_add_ps(_mm256_mul_ps(b.v, w.c), _mm256_mul_ps(swapped, w.s));
    b.v = _mm256_sub_ps(a.v, t);
    a.v = _mm256_add_ps(a.v, t);
}
#else
using Group = C4;
inline Group LoadGroup(const float* p) {
    return LoadR4I4(p);
}
inline void StoreGroup(float* p, Group g) {
    StoreR4I4(p, g);
}
struct Twiddle8 {
    __m128 c;
    __m128 s;
};
inline Twiddle8 MakeTwiddle(float c, float s) {
    return {_mm_set1_ps(c), _mm_set1_ps(s)};
}
inline void GroupButterfly(Group& a, Group& b, Twiddle8 w) {
    Butterfly(a, b, w.c, w.s);
}
#endif

// Two radix-2 levels on four R4I4 groups at spans 2q and q: w1 for span 2q, w2 and w3
// for span q (first and second half). tw holds the three (c, s) entries.
inline void GroupRadix4(float* p0, float* p1, float* p2, float* p3, const float* tw) {
    Group a = LoadGroup(p0), b = LoadGroup(p1), c = LoadGroup(p2), d = LoadGroup(p3);
    const Twiddle8 w1 = MakeTwiddle(tw[0], tw[1]);
    GroupButterfly(a, c, w1);
    GroupButterfly(b, d, w1);
    GroupButterfly(a, b, MakeTwiddle(tw[2], tw[3]));
    GroupButterfly(c, d, MakeTwiddle(tw[4], tw[5]));
    StoreGroup(p0, a);
    StoreGroup(p1, b);
    StoreGroup(p2, c);
    StoreGroup(p3, d);
}

}  // namespace calcwerk::CALCWERK_ISA

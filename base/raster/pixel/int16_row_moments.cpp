// Rows of complex int16 pixels side by side: amplitudes, phases, bins, extremes and sums in
// one pass (see Int16RowMoments.h).
#include "Int16RowMoments.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "ComplexRows.h"
#include "InstructionSets.h"
#include "PhaseKernels.h"
#include "phase_angles.h"

// The vector helpers are inlined into their callers, which are built for one instruction
// set each: the note that their return convention differs between sets does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace rowmoments {

namespace {

constexpr int kLanes = kRows;
using V = double __attribute__((vector_size(32)));
using VI = int __attribute__((vector_size(16)));
using VU = unsigned __attribute__((vector_size(16)));
using VS = short __attribute__((vector_size(16)));

// The bits of one 16-byte vector as another's.
template <class T, class F>
inline __attribute__((always_inline)) T As(F from) {
    static_assert(sizeof(T) == sizeof(F));
    T to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

using M = decltype(V{} < V{});

// The phase estimates of four pixels of integer parts, for the kernels of every set.
inline __attribute__((always_inline)) void IntegerEstimates(const V& re, const V& im, V& out) {
    out = phase::angles::IntegerAngles<V>(re, im);
}

namespace base {
inline __attribute__((always_inline)) V Sqrt4(V x) {
    __m128d h[2];
    std::memcpy(h, &x, sizeof h);
    h[0] = _mm_sqrt_pd(h[0]);
    h[1] = _mm_sqrt_pd(h[1]);
    V r;
    std::memcpy(&r, h, sizeof r);
    return r;
}
inline __attribute__((always_inline)) V SquareSum(V re, V im) {
    return re * re + im * im;
}
inline __attribute__((always_inline)) V Widen(VI x) {
    return __builtin_convertvector(x, V);
}
inline __attribute__((always_inline)) V LoadV(const double* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline __attribute__((always_inline)) void StoreV(double* p, V v) {
    std::memcpy(p, &v, sizeof v);
}
inline __attribute__((always_inline)) bool AllLanes(M m) {
    __m128d h[2];
    std::memcpy(h, &m, sizeof h);
    return (_mm_movemask_pd(h[0]) & _mm_movemask_pd(h[1])) == 3;
}
inline void Extremes(const unsigned char* row, int n, int& reLo, int& reHi, int& imLo, int& imHi,
                     uint32_t& powLo, uint32_t& powHi) {
    complexrows::Int16ExtremesWith(0, row, n, reLo, reHi, imLo, imHi, &powLo, &powHi);
}
#include "int16_row_moments_body.h"
}  // namespace base

// Everything of the AVX2 kernel is built for that set (with the multiply-add of the phase
// estimates), in either compiler.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif
namespace avx2 {
inline __attribute__((always_inline)) __m256d Raw(V x) {
    __m256d v;
    std::memcpy(&v, &x, sizeof v);
    return v;
}
inline __attribute__((always_inline)) V Cooked(__m256d x) {
    V v;
    std::memcpy(&v, &x, sizeof v);
    return v;
}
inline __attribute__((always_inline)) V Sqrt4(V x) {
    return Cooked(_mm256_sqrt_pd(Raw(x)));
}
// The square of an integer part of 16 bits and the sum are exact, fused or not.
inline __attribute__((always_inline)) V SquareSum(V re, V im) {
    return Cooked(_mm256_fmadd_pd(Raw(im), Raw(im), _mm256_mul_pd(Raw(re), Raw(re))));
}
inline __attribute__((always_inline)) V Widen(VI x) {
    __m128i v;
    std::memcpy(&v, &x, sizeof v);
    return Cooked(_mm256_cvtepi32_pd(v));
}
inline __attribute__((always_inline)) V LoadV(const double* p) {
    return Cooked(_mm256_loadu_pd(p));
}
inline __attribute__((always_inline)) void StoreV(double* p, V v) {
    _mm256_storeu_pd(p, Raw(v));
}
inline __attribute__((always_inline)) bool AllLanes(M m) {
    __m256d v;
    std::memcpy(&v, &m, sizeof v);
    return _mm256_movemask_pd(v) == 15;
}
inline void Extremes(const unsigned char* row, int n, int& reLo, int& reHi, int& imLo, int& imHi,
                     uint32_t& powLo, uint32_t& powHi) {
    complexrows::Int16ExtremesWith(1, row, n, reLo, reHi, imLo, imHi, &powLo, &powHi);
}
#include "int16_row_moments_body.h"
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

}  // namespace

bool AddInt16RowsWith(int isa, const unsigned char* const* rows, int count, int n,
                      Int16Row* sums, uint32_t* bins) {
    if (isa == kIsaAvx2 && iCpuVectorLevel() < kVectorAvx2) return false;
    if (isa != kIsaBase && isa != kIsaAvx2) return false;
    if (n <= 0 || count < 1 || count > kRows) return true;
    if (isa == kIsaAvx2)
        avx2::AnyRows(rows, count, n, sums, bins);
    else
        base::AnyRows(rows, count, n, sums, bins);
    return true;
}

void AddInt16Rows(const unsigned char* const* rows, int count, int n, Int16Row* sums,
                  uint32_t* bins) {
    // The installation may forbid the wider set.
    static const int isa = iVectorLevel() >= kVectorAvx2 ? kIsaAvx2 : kIsaBase;
    AddInt16RowsWith(isa, rows, count, n, sums, bins);
}

}  // namespace rowmoments

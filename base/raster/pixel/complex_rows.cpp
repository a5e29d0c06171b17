// Complex rows split, widened and rooted in vector registers.
#include "ComplexRows.h"

#include "InstructionSets.h"
#include "VectorKernels.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

// The vector helpers are inlined into their callers, which are built for one instruction
// set each: the note that their return convention differs between sets does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
// Nor, for the AVX-512 kernels, the one on the undefined upper lanes the headers' conversions
// and roots start from.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#define DARUR_INLINE inline __attribute__((always_inline))

namespace complexrows {

namespace {

using V = double __attribute__((vector_size(32)));
constexpr int kLanes = 4;

// Stores as a macro: a function taking a vector has no single calling convention across the
// two builds of a kernel (clang refuses it outright).
#define PUTV(p, v) \
    do { const V v_ = (v); std::memcpy((p), &v_, sizeof v_); } while (0)

}  // namespace

namespace {

// Parts of four pixels at a time: eight components loaded, split and widened.
template <class C, class VC>
DARUR_INLINE void SplitBody(const unsigned char* row, int n, double* re, double* im) {
    static_assert(sizeof(VC) == 8 * sizeof(C));
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        VC x;
        std::memcpy(&x, row + static_cast<size_t>(i) * 2 * sizeof(C), sizeof x);
        PUTV(re + i, __builtin_convertvector(__builtin_shufflevector(x, x, 0, 2, 4, 6), V));
        PUTV(im + i, __builtin_convertvector(__builtin_shufflevector(x, x, 1, 3, 5, 7), V));
    }
    for (; i < n; ++i) {
        C a, b;
        std::memcpy(&a, row + static_cast<size_t>(2 * i) * sizeof(C), sizeof a);
        std::memcpy(&b, row + static_cast<size_t>(2 * i + 1) * sizeof(C), sizeof b);
        re[i] = static_cast<double>(a);
        im[i] = static_cast<double>(b);
    }
}

}  // namespace

static DARUR_INLINE void SplitFloatBody(const unsigned char* row, int n, double* re, double* im) {
    SplitBody<float, float __attribute__((vector_size(32)))>(row, n, re, im);
}
DARUR_VECTOR_KERNEL(SplitFloat, (const unsigned char* row, int n, double* re, double* im), (row, n, re, im))


namespace {

// The root is correctly rounded in every set: the amplitudes do not depend on the processor.
__attribute__((target("avx2"))) void Amplitudes256(const double* re, const double* im, int n,
                                                     double* out) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d r = _mm256_loadu_pd(re + i), m = _mm256_loadu_pd(im + i);
        _mm256_storeu_pd(out + i,
                         _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(r, r), _mm256_mul_pd(m, m))));
    }
    for (; i < n; ++i) out[i] = std::sqrt(re[i] * re[i] + im[i] * im[i]);
}

void AmplitudesBase(const double* re, const double* im, int n, double* out) {
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128d r = _mm_loadu_pd(re + i), m = _mm_loadu_pd(im + i);
        _mm_storeu_pd(out + i, _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(r, r), _mm_mul_pd(m, m))));
    }
    for (; i < n; ++i) out[i] = std::sqrt(re[i] * re[i] + im[i] * im[i]);
}

// The squares of int16 parts and their sum are exact; the root is correctly rounded.
__attribute__((target("avx2"))) void AmplitudesInt16_256(const unsigned char* row, int n,
                                                           double* out) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + size_t(i) * 4));
        // The sum of the squares of each pixel's parts, as 32-bit integers (2^31 only for
        // two parts of -32768, which wraps: taken back as unsigned below).
        const __m128i s = _mm_madd_epi16(x, x);
        const __m256d lo = _mm256_cvtepi32_pd(s);
        // Wrapped sums (negative as signed) get 2^32 back.
        const __m256d fix = _mm256_and_pd(_mm256_cmp_pd(lo, _mm256_setzero_pd(), _CMP_LT_OQ),
                                          _mm256_set1_pd(4294967296.0));
        _mm256_storeu_pd(out + i, _mm256_sqrt_pd(_mm256_add_pd(lo, fix)));
    }
    for (; i < n; ++i) {
        int16_t p[2];
        std::memcpy(p, row + size_t(i) * 4, sizeof p);
        const double r = p[0], m = p[1];
        out[i] = std::sqrt(r * r + m * m);
    }
}

#define DARUR_512 __attribute__((target("avx512f,avx512dq,avx512vl")))

// Eight pixels a vector; the rest as the four-lane kernels take them.
DARUR_512 void Amplitudes512(const double* re, const double* im, int n, double* out) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m512d r = _mm512_loadu_pd(re + i), m = _mm512_loadu_pd(im + i);
        _mm512_storeu_pd(out + i,
                         _mm512_sqrt_pd(_mm512_add_pd(_mm512_mul_pd(r, r), _mm512_mul_pd(m, m))));
    }
    Amplitudes256(re + i, im + i, n - i, out + i);
}

DARUR_512 void AmplitudesInt16_512(const unsigned char* row, int n, double* out) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + size_t(i) * 4));
        const __m512d sum = _mm512_cvtepi32_pd(_mm256_madd_epi16(x, x));
        // Wrapped sums (negative as signed) get 2^32 back.
        const __mmask8 wrapped = _mm512_cmp_pd_mask(sum, _mm512_setzero_pd(), _CMP_LT_OQ);
        _mm512_storeu_pd(out + i, _mm512_sqrt_pd(_mm512_mask_add_pd(
                                      sum, wrapped, sum, _mm512_set1_pd(4294967296.0))));
    }
    AmplitudesInt16_256(row + size_t(i) * 4, n - i, out + i);
}

// The parts of int16 pixels: each pixel a 32-bit word with the real part in its low half
// (little-endian), both halves sign-extended by shifts and widened exactly.
static_assert(std::endian::native == std::endian::little);

__attribute__((target("avx2"))) void SplitInt16_256(const unsigned char* row, int n, double* re,
                                                      double* im) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + size_t(i) * 4));
        const __m256i r = _mm256_srai_epi32(_mm256_slli_epi32(x, 16), 16);
        const __m256i m = _mm256_srai_epi32(x, 16);
        _mm256_storeu_pd(re + i, _mm256_cvtepi32_pd(_mm256_castsi256_si128(r)));
        _mm256_storeu_pd(re + i + 4, _mm256_cvtepi32_pd(_mm256_extracti128_si256(r, 1)));
        _mm256_storeu_pd(im + i, _mm256_cvtepi32_pd(_mm256_castsi256_si128(m)));
        _mm256_storeu_pd(im + i + 4, _mm256_cvtepi32_pd(_mm256_extracti128_si256(m, 1)));
    }
    SplitBody<int16_t, int16_t __attribute__((vector_size(16)))>(row + size_t(i) * 4, n - i,
                                                                 re + i, im + i);
}

DARUR_512 void SplitInt16_512(const unsigned char* row, int n, double* re, double* im) {
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i x = _mm512_loadu_si512(row + size_t(i) * 4);
        const __m512i r = _mm512_srai_epi32(_mm512_slli_epi32(x, 16), 16);
        const __m512i m = _mm512_srai_epi32(x, 16);
        _mm512_storeu_pd(re + i, _mm512_cvtepi32_pd(_mm512_castsi512_si256(r)));
        _mm512_storeu_pd(re + i + 8, _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(r, 1)));
        _mm512_storeu_pd(im + i, _mm512_cvtepi32_pd(_mm512_castsi512_si256(m)));
        _mm512_storeu_pd(im + i + 8, _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(m, 1)));
    }
    SplitInt16_256(row + size_t(i) * 4, n - i, re + i, im + i);
}

// 2: AVX-512 F, DQ and VL; 1: AVX2; 0: neither (the installation permitting).
int Best() {
    return iVectorLevel();
}

}  // namespace

void SplitInt16(const unsigned char* row, int n, double* re, double* im) {
    static const int best = Best();
    if (best == 2)
        SplitInt16_512(row, n, re, im);
    else if (best == 1)
        SplitInt16_256(row, n, re, im);
    else
        SplitBody<int16_t, int16_t __attribute__((vector_size(16)))>(row, n, re, im);
}

void Amplitudes(const double* re, const double* im, int n, double* out) {
    static const int best = Best();
    if (best == 2)
        Amplitudes512(re, im, n, out);
    else if (best == 1)
        Amplitudes256(re, im, n, out);
    else
        AmplitudesBase(re, im, n, out);
}

void AmplitudesInt16(const unsigned char* row, int n, double* out) {
    static const int best = Best();
    if (best == 2) {
        AmplitudesInt16_512(row, n, out);
        return;
    }
    if (best == 1) {
        AmplitudesInt16_256(row, n, out);
        return;
    }
    // Other sets: the two steps in pieces that stay in the first-level cache.
    constexpr int kPiece = 512;
    double re[kPiece], im[kPiece];
    for (int at = 0; at < n; at += kPiece) {
        const int k = std::min(kPiece, n - at);
        SplitInt16(row + size_t(at) * 4, k, re, im);
        Amplitudes(re, im, k, out + at);
    }
}

namespace {

// Sixteen pixels a vector: even 16-bit lanes real, odd ones imaginary; with Power the sums of
// squares as unsigned 32-bit words (2^31 for two parts of -32768).
template <bool Power>
__attribute__((target("avx512f,avx512bw,avx512dq,avx512vl"))) int Int16Extremes512(const unsigned char* row, int n, int16_t l[8], int16_t h[8],
                               uint32_t& powLo, uint32_t& powHi) {
    __m512i lo = _mm512_set1_epi16(INT16_MAX), hi = _mm512_set1_epi16(INT16_MIN);
    __m512i pLo = _mm512_set1_epi32(-1), pHi = _mm512_setzero_si512();
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i x = _mm512_loadu_si512(row + int64_t{i} * 4);
        lo = _mm512_min_epi16(lo, x);
        hi = _mm512_max_epi16(hi, x);
        if constexpr (Power) {
            const __m512i p = _mm512_madd_epi16(x, x);
            pLo = _mm512_min_epu32(pLo, p);
            pHi = _mm512_max_epu32(pHi, p);
        }
    }
    // Down to one 128-bit vector of each: lanes keep their parity.
    const __m256i lo2 = _mm256_min_epi16(_mm512_castsi512_si256(lo), _mm512_extracti64x4_epi64(lo, 1));
    const __m256i hi2 = _mm256_max_epi16(_mm512_castsi512_si256(hi), _mm512_extracti64x4_epi64(hi, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(l), _mm_min_epi16(_mm256_castsi256_si128(lo2),
                                                                  _mm256_extracti128_si256(lo2, 1)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h), _mm_max_epi16(_mm256_castsi256_si128(hi2),
                                                                  _mm256_extracti128_si256(hi2, 1)));
    if constexpr (Power) {
        powLo = std::min(powLo, _mm512_reduce_min_epu32(pLo));
        powHi = std::max(powHi, _mm512_reduce_max_epu32(pHi));
    }
    return i;
}

// Eight pixels a vector, as the wide kernel takes sixteen.
template <bool Power>
__attribute__((target("avx2"))) int Int16Extremes256(const unsigned char* row, int n, int16_t l[8],
                                                     int16_t h[8], uint32_t& powLo, uint32_t& powHi) {
    __m256i lo = _mm256_set1_epi16(INT16_MAX), hi = _mm256_set1_epi16(INT16_MIN);
    __m256i pLo = _mm256_set1_epi32(-1), pHi = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + int64_t{i} * 4));
        lo = _mm256_min_epi16(lo, x);
        hi = _mm256_max_epi16(hi, x);
        if constexpr (Power) {
            const __m256i p = _mm256_madd_epi16(x, x);
            pLo = _mm256_min_epu32(pLo, p);
            pHi = _mm256_max_epu32(pHi, p);
        }
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(l), _mm_min_epi16(_mm256_castsi256_si128(lo),
                                                                  _mm256_extracti128_si256(lo, 1)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h), _mm_max_epi16(_mm256_castsi256_si128(hi),
                                                                  _mm256_extracti128_si256(hi, 1)));
    if constexpr (Power) {
        alignas(32) uint32_t a[8], b[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(a), pLo);
        _mm256_store_si256(reinterpret_cast<__m256i*>(b), pHi);
        for (int k = 0; k < 8; ++k) powLo = std::min(powLo, a[k]), powHi = std::max(powHi, b[k]);
    }
    return i;
}

int Int16ExtremesBase(const unsigned char* row, int n, int16_t l[8], int16_t h[8]) {
    // Two pixels (four parts) a vector: even lanes real, odd ones imaginary.
    __m128i lo = _mm_set1_epi16(INT16_MAX), hi = _mm_set1_epi16(INT16_MIN);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + int64_t{i} * 4));
        lo = _mm_min_epi16(lo, x);
        hi = _mm_max_epi16(hi, x);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(l), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h), hi);
    return i;
}

uint32_t Power(const int16_t v[2]) {
    return static_cast<uint32_t>(int32_t{v[0]} * v[0]) + static_cast<uint32_t>(int32_t{v[1]} * v[1]);
}

}  // namespace

bool Int16ExtremesWith(int isa, const unsigned char* row, int n, int& reLo, int& reHi, int& imLo,
                       int& imHi, uint32_t* powLo, uint32_t* powHi) {
    if (isa < 0 || isa > 2) return false;
    // The 16-bit lanes of the wide kernel want AVX-512 BW besides.
    static const bool bw = [] {
        __builtin_cpu_init();
        return iCpuVectorLevel() >= kVectorAvx512 && __builtin_cpu_supports("avx512bw") != 0;
    }();
    if (isa == 2 && !bw) return false;
    if (isa == 1 && iCpuVectorLevel() < kVectorAvx2) return false;
    if (n <= 0) return true;
    int16_t l[8], h[8];
    uint32_t pLo = UINT32_MAX, pHi = 0;
    const bool power = powLo && powHi;
    int i = 0;
    if (isa == 2) {
        i = power ? Int16Extremes512<true>(row, n, l, h, pLo, pHi)
                  : Int16Extremes512<false>(row, n, l, h, pLo, pHi);
    } else if (isa == 1) {
        i = power ? Int16Extremes256<true>(row, n, l, h, pLo, pHi)
                  : Int16Extremes256<false>(row, n, l, h, pLo, pHi);
    } else {
        i = Int16ExtremesBase(row, n, l, h);
        for (int k = 0; power && k < i; ++k) {
            int16_t v[2];
            std::memcpy(v, row + int64_t{k} * 4, sizeof v);
            pLo = std::min(pLo, Power(v)), pHi = std::max(pHi, Power(v));
        }
    }
    for (int k = 0; k < 8; k += 2) {
        reLo = std::min<int>(reLo, l[k]), reHi = std::max<int>(reHi, h[k]);
        imLo = std::min<int>(imLo, l[k + 1]), imHi = std::max<int>(imHi, h[k + 1]);
    }
    for (; i < n; ++i) {
        int16_t v[2];
        std::memcpy(v, row + int64_t{i} * 4, sizeof v);
        reLo = std::min<int>(reLo, v[0]), reHi = std::max<int>(reHi, v[0]);
        imLo = std::min<int>(imLo, v[1]), imHi = std::max<int>(imHi, v[1]);
        pLo = std::min(pLo, Power(v)), pHi = std::max(pHi, Power(v));
    }
    if (power) {
        *powLo = std::min(*powLo, pLo);
        *powHi = std::max(*powHi, pHi);
    }
    return true;
}

void Int16Extremes(const unsigned char* row, int n, int& reLo, int& reHi, int& imLo, int& imHi,
                   uint32_t* powLo, uint32_t* powHi) {
    static const int isa = bVectorAvx512Bw() ? 2 : iVectorLevel() >= kVectorAvx2 ? 1 : 0;
    Int16ExtremesWith(isa, row, n, reLo, reHi, imLo, imHi, powLo, powHi);
}

namespace {

// Eight pixels a vector: even float lanes real, odd ones imaginary. NaN never wins (and
// which of equal zeros wins does not matter: the caller gives a zero extreme its sign), so
// four pairs of vectors take turns, none waiting on another.
__attribute__((target("avx512f,avx512dq"))) int FloatExtremes512(const unsigned char* row, int n,
                                                                 float l[4], float h[4]) {
    __m512 lo = _mm512_set1_ps(INFINITY), hi = _mm512_set1_ps(-INFINITY);
    __m512 loB = lo, loC = lo, loD = lo, hiB = hi, hiC = hi, hiD = hi;
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        const unsigned char* p = row + int64_t{i} * 8;
        const __m512 x0 = _mm512_loadu_ps(p), x1 = _mm512_loadu_ps(p + 64);
        const __m512 x2 = _mm512_loadu_ps(p + 128), x3 = _mm512_loadu_ps(p + 192);
        lo = _mm512_min_ps(x0, lo), hi = _mm512_max_ps(x0, hi);
        loB = _mm512_min_ps(x1, loB), hiB = _mm512_max_ps(x1, hiB);
        loC = _mm512_min_ps(x2, loC), hiC = _mm512_max_ps(x2, hiC);
        loD = _mm512_min_ps(x3, loD), hiD = _mm512_max_ps(x3, hiD);
    }
    lo = _mm512_min_ps(_mm512_min_ps(loB, lo), _mm512_min_ps(loD, loC));
    hi = _mm512_max_ps(_mm512_max_ps(hiB, hi), _mm512_max_ps(hiD, hiC));
    for (; i + 8 <= n; i += 8) {
        const __m512 x = _mm512_loadu_ps(row + int64_t{i} * 8);
        lo = _mm512_min_ps(x, lo);
        hi = _mm512_max_ps(x, hi);
    }
    const __m256 lo2 = _mm256_min_ps(_mm512_castps512_ps256(lo), _mm512_extractf32x8_ps(lo, 1));
    const __m256 hi2 = _mm256_max_ps(_mm512_castps512_ps256(hi), _mm512_extractf32x8_ps(hi, 1));
    _mm_storeu_ps(l, _mm_min_ps(_mm256_castps256_ps128(lo2), _mm256_extractf128_ps(lo2, 1)));
    _mm_storeu_ps(h, _mm_max_ps(_mm256_castps256_ps128(hi2), _mm256_extractf128_ps(hi2, 1)));
    return i;
}

int FloatExtremesBase(const unsigned char* row, int n, float l[4], float h[4]) {
    __m128 lo = _mm_set1_ps(INFINITY), hi = _mm_set1_ps(-INFINITY);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128 x = _mm_loadu_ps(reinterpret_cast<const float*>(row + int64_t{i} * 8));
        lo = _mm_min_ps(x, lo);
        hi = _mm_max_ps(x, hi);
    }
    _mm_storeu_ps(l, lo);
    _mm_storeu_ps(h, hi);
    return i;
}

}  // namespace

void FloatExtremes(const unsigned char* row, int n, double& reLo, double& reHi, double& imLo,
                   double& imHi) {
    if (n <= 0) return;
    static const bool wide = Best() == 2;
    float l[4], h[4];
    const int done = wide ? FloatExtremes512(row, n, l, h) : FloatExtremesBase(row, n, l, h);
    // The four lanes in one (lanes 0 and 2 real, 1 and 3 imaginary), then the rest of the row.
    const auto least = [](float a, float b) { return b < a ? b : a; };
    const auto most = [](float a, float b) { return b > a ? b : a; };
    float rl = least(l[0], l[2]), rh = most(h[0], h[2]);
    float il = least(l[1], l[3]), ih = most(h[1], h[3]);
    for (int i = done; i < n; ++i) {
        float v[2];
        std::memcpy(v, row + int64_t{i} * 8, sizeof v);
        rl = least(rl, v[0]), rh = most(rh, v[0]), il = least(il, v[1]), ih = most(ih, v[1]);
    }
    // A zero extreme takes the sign of the part's first zero, as one scan would.
    const auto firstZero = [&](int part) {
        for (int i = 0; i < n; ++i) {
            float v[2];
            std::memcpy(v, row + int64_t{i} * 8, sizeof v);
            if (v[part] == 0) return v[part];
        }
        return 0.0f;
    };
    if (rl == 0) rl = firstZero(0);
    if (rh == 0) rh = firstZero(0);
    if (il == 0) il = firstZero(1);
    if (ih == 0) ih = firstZero(1);
    if (rl < reLo) reLo = rl;
    if (rh > reHi) reHi = rh;
    if (il < imLo) imLo = il;
    if (ih > imHi) imHi = ih;
}

}  // namespace complexrows

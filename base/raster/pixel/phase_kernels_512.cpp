// The phase row kernels on eight lanes of AVX-512: the operations of the four-lane kernels
// (phase_kernels.cpp), in the same order, with masks for the selections.

// No multiply-add may be fused: the estimates must be those of the sets without it.
#if defined(__clang__)
#pragma clang fp contract(off)
#else
#pragma GCC optimize("fp-contract=off")
#endif

#include "phase_kernels_512.h"

// The kernels are inlined into callers built for AVX-512 alone: the note on the vector
// calling convention does not apply, nor the one on the undefined upper lanes the headers'
// conversions start from.
#pragma GCC diagnostic ignored "-Wpsabi"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

#include "PhaseKernels.h"

#define DARUR_512 __attribute__((target("avx512f,avx512dq,avx512vl")))
#define DARUR_512_INLINE DARUR_512 inline __attribute__((always_inline))

namespace phase::avx512 {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;

#define C8(x) _mm512_set1_pd(x)

struct Angles {
    __m512d s;
    __mmask8 plain;
};

// The signed angle of eight pixels and the lanes the fast formula serves (FastAngles).
DARUR_512_INLINE Angles FastAngles(__m512d r, __m512d m) {
    const __m512d zero = _mm512_setzero_pd(), one = _mm512_set1_pd(1), sign = _mm512_set1_pd(-0.0);
    const __mmask8 rNeg = _mm512_cmp_pd_mask(r, zero, _CMP_LT_OQ);
    const __mmask8 mNeg = _mm512_cmp_pd_mask(m, zero, _CMP_LT_OQ);
    const __m512d ax = _mm512_mask_xor_pd(r, rNeg, r, sign), ay = _mm512_mask_xor_pd(m, mNeg, m, sign);
    const __mmask8 swap = _mm512_cmp_pd_mask(ay, ax, _CMP_GT_OQ);
    const __m512d lo = _mm512_mask_blend_pd(swap, ay, ax), hi = _mm512_mask_blend_pd(swap, ax, ay);
    const __mmask8 mid =
        _mm512_cmp_pd_mask(lo, _mm512_mul_pd(_mm512_set1_pd(0.19891236737965800), hi), _CMP_GT_OQ);
    const __mmask8 high =
        _mm512_cmp_pd_mask(lo, _mm512_mul_pd(_mm512_set1_pd(0.66817863791929891), hi), _CMP_GT_OQ);
    const __m512d cc = _mm512_mask_mov_pd(_mm512_maskz_mov_pd(mid, _mm512_set1_pd(kTurns.tan1)), high, one);
    const __m512d base = _mm512_mask_mov_pd(_mm512_maskz_mov_pd(mid, _mm512_set1_pd(kTurns.atan1)),
                                            high, _mm512_set1_pd(kTurns.quarter));
    const __m512d u = _mm512_div_pd(_mm512_sub_pd(lo, _mm512_mul_pd(cc, hi)),
                                    _mm512_add_pd(hi, _mm512_mul_pd(cc, lo)));
    const __m512d z = _mm512_mul_pd(u, u), z2 = _mm512_mul_pd(z, z), z4 = _mm512_mul_pd(z2, z2);
    const __m512d p01 = _mm512_add_pd(C8(0.9999999999999989049), _mm512_mul_pd(C8(-0.33333333333061996359), z));
    const __m512d p23 = _mm512_add_pd(C8(0.19999999890075047857), _mm512_mul_pd(C8(-0.14285697555574201202), z));
    const __m512d p45 = _mm512_add_pd(C8(0.11109895251229584793), _mm512_mul_pd(C8(-0.090453138287951254866), z));
    const __m512d p456 = _mm512_add_pd(p45, _mm512_mul_pd(z2, C8(0.068337253186678817879)));
    const __m512d p = _mm512_add_pd(_mm512_add_pd(p01, _mm512_mul_pd(z2, p23)), _mm512_mul_pd(z4, p456));
    __m512d a = _mm512_add_pd(base, _mm512_mul_pd(u, p));
    a = _mm512_mask_sub_pd(a, swap, _mm512_set1_pd(kHalfPi), a);
    a = _mm512_mask_sub_pd(a, rNeg, _mm512_set1_pd(kPi), a);
    Angles out;
    out.s = _mm512_mask_xor_pd(a, mNeg, a, sign);
    out.plain = _mm512_cmp_pd_mask(lo, _mm512_set1_pd(1e-290), _CMP_GE_OQ) &
                _mm512_cmp_pd_mask(hi, _mm512_set1_pd(1e290), _CMP_LE_OQ) &
                _mm512_cmp_pd_mask(lo, _mm512_mul_pd(hi, _mm512_set1_pd(1e-280)), _CMP_GE_OQ);
    // The real axis: that zero, or pi with the imaginary part's sign for a real part whose
    // sign is set.
    const __mmask8 reSign = _mm512_movepi64_mask(_mm512_castpd_si512(r));
    const __mmask8 imSign = _mm512_movepi64_mask(_mm512_castpd_si512(m));
    const __mmask8 axis = _mm512_cmp_pd_mask(m, zero, _CMP_EQ_OQ) & _mm512_cmp_pd_mask(r, r, _CMP_ORD_Q);
    const __m512d pi = _mm512_mask_mov_pd(_mm512_set1_pd(kPi), imSign, _mm512_set1_pd(-kPi));
    out.s = _mm512_mask_mov_pd(out.s, axis, _mm512_mask_mov_pd(m, reSign, pi));
    out.plain |= axis;
    return out;
}

// The angle moved into [0, 2 pi).
DARUR_512_INLINE __m512d Wrapped(__m512d s) {
    return _mm512_mask_add_pd(s, _mm512_cmp_pd_mask(s, _mm512_setzero_pd(), _CMP_LT_OQ), s,
                              _mm512_set1_pd(kTwoPi));
}

// Bins of blocks of eight pixels (pixel j of a block into copy j % 4). Smooth phases put
// block after block into one bin: such a run is counted in a register and added once, not
// through the same four counters in memory at every block.
struct BinRun {
    uint32_t* bins;
    int32_t bin = -1;
    uint32_t perCopy = 0;
    void Flush() {
        if (perCopy)
            for (int j = 0; j < 4; ++j) bins[j * 256 + bin] += perCopy;
        perCopy = 0;
        bin = -1;
    }
};

DARUR_512_INLINE void BinsOf(__m512d e, const double* re, const double* im, BinRun& run) {
    const __m512d zero = _mm512_setzero_pd(), one = _mm512_set1_pd(1);
    __m512d x = _mm512_mul_pd(e, _mm512_set1_pd(kByteScale));
    const __mmask8 inside = _mm512_cmp_pd_mask(x, zero, _CMP_GE_OQ) &
                            _mm512_cmp_pd_mask(x, _mm512_set1_pd(255.0), _CMP_LT_OQ);
    x = _mm512_maskz_mov_pd(inside, x);
    const __m256i k = _mm512_cvttpd_epi32(x);
    const __m512d f = _mm512_sub_pd(x, _mm512_cvtepi32_pd(k));
    const __m512d m = _mm512_add_pd(_mm512_mul_pd(_mm512_set1_pd(2.01 * kTolerance), x),
                                    _mm512_set1_pd(1e-13));
    const __mmask8 sure = (inside & _mm512_cmp_pd_mask(f, m, _CMP_GT_OQ) &
                           _mm512_cmp_pd_mask(f, _mm512_sub_pd(one, m), _CMP_LT_OQ)) |
                          _mm512_cmp_pd_mask(x, zero, _CMP_EQ_OQ);
    if (sure == 0xFF && run.perCopy &&
        _mm256_cmpeq_epi32_mask(k, _mm256_set1_epi32(run.bin)) == 0xFF) {
        run.perCopy += 2;
        return;
    }
    run.Flush();
    alignas(32) int32_t b[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(b), k);
    if (sure == 0xFF) {
        if (_mm256_cmpeq_epi32_mask(k, _mm256_set1_epi32(b[0])) == 0xFF) {
            run.bin = b[0];
            run.perCopy = 2;
            return;
        }
    } else {
        for (int j = 0; j < 8; ++j)
            if (!((sure >> j) & 1)) b[j] = static_cast<int32_t>(Bin(Double(re[j], im[j]), 0.0, kByteScale));
    }
    uint32_t* bins = run.bins;
    ++bins[b[0]];
    ++bins[256 + b[1]];
    ++bins[512 + b[2]];
    ++bins[768 + b[3]];
    ++bins[b[4]];
    ++bins[256 + b[5]];
    ++bins[512 + b[6]];
    ++bins[768 + b[7]];
}

}  // namespace

bool Usable() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512vl");
}

DARUR_512 int Estimates(const double* re, const double* im, int n, double* out, uint32_t* bins) {
    BinRun run{bins};
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m512d r = _mm512_loadu_pd(re + i), m = _mm512_loadu_pd(im + i);
        const __mmask8 axis =
            _mm512_cmp_pd_mask(m, _mm512_setzero_pd(), _CMP_EQ_OQ) & _mm512_cmp_pd_mask(r, r, _CMP_ORD_Q);
        __m512d a;
        if (axis == 0xFF) {
            // Double's rule on the real axis: pi where the real part's sign is set, else the
            // zero itself.
            const __mmask8 reSign = _mm512_movepi64_mask(_mm512_castpd_si512(r));
            a = _mm512_mask_mov_pd(m, reSign, _mm512_set1_pd(kPi));
            _mm512_storeu_pd(out + i, a);
        } else {
            const Angles g = FastAngles(r, m);
            a = Wrapped(g.s);
            _mm512_storeu_pd(out + i, a);
            if (g.plain != 0xFF) {
                for (int j = 0; j < 8; ++j)
                    if (!((g.plain >> j) & 1)) out[i + j] = Double(re[i + j], im[i + j]);
                a = _mm512_loadu_pd(out + i);
            }
        }
        if (bins) BinsOf(a, re + i, im + i, run);
    }
    if (bins) run.Flush();
    return i;
}

DARUR_512 int FloatValues(const double* re, const double* im, int n, double* out,
                          double* estimate, uint32_t* bins) {
    const __m512d zero = _mm512_setzero_pd(), sign = _mm512_set1_pd(-0.0);
    alignas(64) double own[8];
    BinRun run{bins};
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m512d r = _mm512_loadu_pd(re + i), m = _mm512_loadu_pd(im + i);
        const Angles g = FastAngles(r, m);
        // Every angle within the bound of the estimate rounds to the same float: that is the
        // float of the exact one.
        const __mmask8 neg = _mm512_cmp_pd_mask(g.s, zero, _CMP_LT_OQ);
        const __m512d e = _mm512_mul_pd(_mm512_mask_xor_pd(g.s, neg, g.s, sign), _mm512_set1_pd(kTolerance));
        const __m256 f = _mm512_cvtpd_ps(g.s);
        const __m256 lo = _mm512_cvtpd_ps(_mm512_sub_pd(g.s, e)), hi = _mm512_cvtpd_ps(_mm512_add_pd(g.s, e));
        _mm512_storeu_pd(out + i, Wrapped(_mm512_cvtps_pd(f)));
        if (estimate || bins) {
            double* d = estimate ? estimate + i : own;
            _mm512_storeu_pd(d, _mm512_mask_add_pd(g.s, neg, g.s, _mm512_set1_pd(kTwoPi)));
            if (g.plain != 0xFF)
                for (int j = 0; j < 8; ++j)
                    if (!((g.plain >> j) & 1)) d[j] = Double(re[i + j], im[i + j]);
            if (bins) BinsOf(_mm512_loadu_pd(d), re + i, im + i, run);
        }
        const __mmask8 sure = g.plain & _mm256_cmp_ps_mask(lo, hi, _CMP_EQ_OQ);
        if (sure != 0xFF)
            for (int j = 0; j < 8; ++j)
                if (!((sure >> j) & 1))
                    out[i + j] = Float(static_cast<float>(re[i + j]), static_cast<float>(im[i + j]));
    }
    if (bins) run.Flush();
    return i;
}

}  // namespace phase::avx512

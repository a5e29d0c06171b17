// The phase row kernels on eight lanes of AVX-512: the operations of the four-lane kernels
// (phase_kernels.cpp), in the same order, with masks for the selections.

// The multiply-adds are fused where the code says so and nowhere else: the estimates must be
// those of the other sets, which fuse the same ones.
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

#include <algorithm>
#include <cstring>

#include "PhaseKernels.h"

#define DARUR_512 __attribute__((target("avx512f,avx512dq,avx512vl")))
// The arctangents and the kernels that take them, with the multiply-add.
#define DARUR_512_FMA __attribute__((target("avx512f,avx512dq,avx512vl,fma")))
#define DARUR_512_FMA_INLINE DARUR_512_FMA inline __attribute__((always_inline))
#define DARUR_512_INLINE DARUR_512 inline __attribute__((always_inline))
#define DARUR_512_INLINE_LAMBDA __attribute__((target("avx512f,avx512dq,avx512vl"), always_inline))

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

// What the parts are known to be: any doubles, or floats widened (integer parts have
// IntegerRows).
enum class Parts { kAny, kFloat };

// The pixels folded into the first octant: the smaller and the larger of |re| and |im|, and
// the masks that unfold the angle (the parts swapped, each part's sign).
struct Folded {
    __m512d lo, hi;
    __mmask8 swap, rNeg, mNeg;
};

DARUR_512_INLINE Folded Fold(__m512d r, __m512d m) {
    const __m512d zero = _mm512_setzero_pd();
    Folded o;
    o.rNeg = _mm512_cmp_pd_mask(r, zero, _CMP_LT_OQ);
    o.mNeg = _mm512_cmp_pd_mask(m, zero, _CMP_LT_OQ);
    const __m512d ax = _mm512_abs_pd(r), ay = _mm512_abs_pd(m);
    o.swap = _mm512_cmp_pd_mask(ay, ax, _CMP_GT_OQ);
    o.lo = _mm512_mask_blend_pd(o.swap, ay, ax);
    o.hi = _mm512_mask_blend_pd(o.swap, ax, ay);
    return o;
}

// The reduction of t = lo / hi (0 .. 1): u = (lo - c hi) / (hi + c lo) for c = 0, tan(pi / 8)
// or 1 by where t lies, as its numerator and denominator, and the turn atan(c) into base.
DARUR_512_FMA_INLINE __m512d ReducedParts(__m512d lo, __m512d hi, __m512d& base, __m512d& den) {
    const __m512d one = _mm512_set1_pd(1);
    const __mmask8 mid =
        _mm512_cmp_pd_mask(lo, _mm512_mul_pd(_mm512_set1_pd(0.19891236737965800), hi), _CMP_GT_OQ);
    const __mmask8 high =
        _mm512_cmp_pd_mask(lo, _mm512_mul_pd(_mm512_set1_pd(0.66817863791929891), hi), _CMP_GT_OQ);
    const __m512d cc = _mm512_mask_mov_pd(_mm512_maskz_mov_pd(mid, _mm512_set1_pd(kTurns.tan1)), high, one);
    base = _mm512_mask_mov_pd(_mm512_maskz_mov_pd(mid, _mm512_set1_pd(kTurns.atan1)), high,
                              _mm512_set1_pd(kTurns.quarter));
    den = _mm512_fmadd_pd(cc, lo, hi);
    return _mm512_fnmadd_pd(cc, hi, lo);
}

// u of ReducedParts.
DARUR_512_FMA_INLINE __m512d Reduced(__m512d lo, __m512d hi, __m512d& base) {
    __m512d den;
    const __m512d num = ReducedParts(lo, hi, base, den);
    return _mm512_div_pd(num, den);
}

// atan(c) + atan(u) from u and the turn atan(c): u g(u^2), g the polynomial of the four-lane
// kernels with the same steps.
DARUR_512_FMA_INLINE __m512d Arctangent(__m512d u, __m512d base) {
    const __m512d z = _mm512_mul_pd(u, u), z2 = _mm512_mul_pd(z, z), z4 = _mm512_mul_pd(z2, z2);
    const __m512d p01 = _mm512_fmadd_pd(C8(-0.33333333333061996359), z, C8(0.9999999999999989049));
    const __m512d p23 = _mm512_fmadd_pd(C8(-0.14285697555574201202), z, C8(0.19999999890075047857));
    const __m512d p45 = _mm512_fmadd_pd(C8(-0.090453138287951254866), z, C8(0.11109895251229584793));
    const __m512d p456 = _mm512_fmadd_pd(z2, C8(0.068337253186678817879), p45);
    const __m512d p = _mm512_fmadd_pd(z4, p456, _mm512_fmadd_pd(z2, p23, p01));
    return _mm512_fmadd_pd(u, p, base);
}

// The angle of the first octant unfolded by the masks of Fold: signed, or (Wrap) moved into
// [0, 2 pi), where a negative angle -a becomes 2 pi - a, which is -a + 2 pi.
template <bool Wrap>
DARUR_512_INLINE __m512d Unfolded(__m512d a, __mmask8 swap, __mmask8 rNeg, __mmask8 mNeg) {
    a = _mm512_mask_sub_pd(a, swap, _mm512_set1_pd(kHalfPi), a);
    a = _mm512_mask_sub_pd(a, rNeg, _mm512_set1_pd(kPi), a);
    if constexpr (Wrap)
        return _mm512_mask_sub_pd(a, mNeg, _mm512_set1_pd(kTwoPi), a);
    else
        return _mm512_mask_xor_pd(a, mNeg, a, _mm512_set1_pd(-0.0));
}

// The angle of eight pixels, signed or (Wrap) moved into [0, 2 pi), and the lanes the fast
// formula serves (FastAngles). Float parts serve every lane with a nonzero smaller part and a
// finite larger one (no ratio of floats is too small), and the real axis; other parts the
// lanes the four-lane kernel serves.
template <Parts Known, bool Wrap = false>
DARUR_512_FMA_INLINE Angles FastAngles(__m512d r, __m512d m) {
    const __m512d zero = _mm512_setzero_pd();
    const Folded o = Fold(r, m);
    const __m512d lo = o.lo, hi = o.hi;
    __m512d base;
    const __m512d u = Reduced(lo, hi, base);
    Angles out;
    out.s = Unfolded<Wrap>(Arctangent(u, base), o.swap, o.rNeg, o.mNeg);
    if constexpr (Known == Parts::kFloat)
        out.plain = _mm512_cmp_pd_mask(lo, zero, _CMP_GT_OQ) &
                    _mm512_cmp_pd_mask(hi, _mm512_set1_pd(3.4028234663852886e38), _CMP_LE_OQ);
    else
        out.plain = _mm512_cmp_pd_mask(lo, _mm512_set1_pd(1e-290), _CMP_GE_OQ) &
                    _mm512_cmp_pd_mask(hi, _mm512_set1_pd(1e290), _CMP_LE_OQ) &
                    _mm512_cmp_pd_mask(lo, _mm512_mul_pd(hi, _mm512_set1_pd(1e-280)), _CMP_GE_OQ);
    // The imaginary axis (a zero real part, a nonzero finite imaginary one, then the larger
    // part) has u = 0: the formula gives pi / 2 with the imaginary part's sign exactly, as the
    // four-lane kernels take it.
    out.plain |= _mm512_cmp_pd_mask(r, zero, _CMP_EQ_OQ) & _mm512_cmp_pd_mask(hi, zero, _CMP_GT_OQ) &
                 _mm512_cmp_pd_mask(hi, _mm512_set1_pd(1e290), _CMP_LE_OQ);
    // A lane on the real axis has a zero smaller part, which no plain lane has.
    if (__builtin_expect(out.plain == 0xFF, 1)) return out;
    // The real axis: that zero, or pi with the imaginary part's sign for a real part whose
    // sign is set.
    const __mmask8 reSign = _mm512_movepi64_mask(_mm512_castpd_si512(r));
    const __mmask8 imSign = _mm512_movepi64_mask(_mm512_castpd_si512(m));
    const __mmask8 axis = _mm512_cmp_pd_mask(m, zero, _CMP_EQ_OQ) & _mm512_cmp_pd_mask(r, r, _CMP_ORD_Q);
    const __m512d pi = Wrap ? _mm512_set1_pd(kPi)
                            : _mm512_mask_mov_pd(_mm512_set1_pd(kPi), imSign, _mm512_set1_pd(-kPi));
    out.s = _mm512_mask_mov_pd(out.s, axis, _mm512_mask_mov_pd(m, reSign, pi));
    out.plain |= axis;
    return out;
}

// The angle moved into [0, 2 pi).
DARUR_512_INLINE __m512d Wrapped(__m512d s) {
    return _mm512_mask_add_pd(s, _mm512_cmp_pd_mask(s, _mm512_setzero_pd(), _CMP_LT_OQ), s,
                              _mm512_set1_pd(kTwoPi));
}

// Bins of blocks of eight pixels. Over a long row lane j counts into its own copy of 256 (no
// lane waits on another's counter), folded at the end into the caller's copies; a short row
// counts straight into them. Either way pixel j of a block ends in copy j % 4. A block's
// counter offsets wait in a ring and are counted from general registers kLag blocks later:
// the counting overlaps the vector work of the blocks between, and takes no vector port.
struct LaneBins {
    static constexpr int kOwnFrom = 2048;  // pixels from which the own copies pay
    static constexpr unsigned kLag = 8;
    uint32_t* bins;
    uint32_t* into;
    __m512i offsets;
    unsigned added = 0;
    // Blocks whose eight bins are all 0 (blank runs), counted at the end.
    int64_t blank = 0;
    alignas(64) uint64_t ring[kLag * 8];
    alignas(64) uint32_t own[8 * 256];
    DARUR_512 LaneBins(uint32_t* b, int n) : bins(b), into(b) {
        if (bins && n >= kOwnFrom) {
            std::memset(own, 0, sizeof own);
            into = own;
            offsets = _mm512_setr_epi64(0, 256, 512, 768, 1024, 1280, 1536, 1792);
        } else {
            offsets = _mm512_setr_epi64(0, 256, 512, 768, 0, 256, 512, 768);
        }
    }
    static void Count(const uint64_t* q, uint32_t* counts) {
        for (int j = 0; j < 8; ++j) ++counts[q[j]];
    }
    // The bins (0 .. 255) of the next block.
    DARUR_512 void Add(__m512i k) {
        uint64_t* slot = ring + (added % kLag) * 8;
        if (added >= kLag) Count(slot, into);
        _mm512_store_si512(slot, _mm512_add_epi64(k, offsets));
        ++added;
    }
    DARUR_512 void Flush() {
        for (unsigned k = added < kLag ? 0 : added - kLag; k < added; ++k) Count(ring + (k % kLag) * 8, into);
        added = 0;
        if (blank) {
            alignas(64) uint64_t at[8];
            _mm512_store_si512(at, offsets);
            for (int j = 0; j < 8; ++j) into[at[j]] += static_cast<uint32_t>(blank);
            blank = 0;
        }
        if (into != own) return;
        for (int j = 0; j < 4; ++j)
            for (int b = 0; b < 256; ++b) bins[j * 256 + b] += own[j * 256 + b] + own[(j + 4) * 256 + b];
    }
};

// How far an estimate's bin position (estimate x kByteScale, at most 255) can lie from the
// exact phase's: 2.01 kTolerance x 255 + 1e-13, rounded up.
constexpr double kBinReach = 3e-11;

// The bins (0 .. 255) of a block of eight estimates. Ranged: only the lanes of known are
// taken from the estimates, which lie in [0, 2 pi] there (so that their bins cannot leave
// 0 .. 255); the others take the exact phase.
template <bool Ranged = false>
DARUR_512_FMA_INLINE __m512i BlockBins(__m512d e, const double* re, const double* im,
                                       __mmask8 known = 0xFF) {
    const __m512d scale = _mm512_set1_pd(kByteScale), reach = _mm512_set1_pd(kBinReach);
    const __m512i below = _mm512_cvttpd_epi64(_mm512_fmsub_pd(e, scale, reach));
    const __m512i k = _mm512_cvttpd_epi64(_mm512_fmadd_pd(e, scale, reach));
    const __mmask8 sure =
        Ranged ? _mm512_mask_cmpeq_epi64_mask(known, below, k)
               : _mm512_cmpeq_epi64_mask(below, k) & _mm512_cmple_epu64_mask(k, _mm512_set1_epi64(255));
    if (__builtin_expect(sure == 0xFF, 1)) return k;
    alignas(64) int64_t b[8];
    _mm512_store_si512(b, k);
    for (int j = 0; j < 8; ++j)
        if (!((sure >> j) & 1)) b[j] = Bin(Double(re[j], im[j]), 0.0, kByteScale);
    return _mm512_load_si512(b);
}

template <bool Ranged = false>
DARUR_512_FMA_INLINE void BinsOf(__m512d e, const double* re, const double* im, LaneBins& run) {
    run.Add(BlockBins<Ranged>(e, re, im));
}

}  // namespace

namespace {

// A block on the real axis (every imaginary part zero, no real part NaN) by Double's rule: pi
// where the real part's sign is set, else the zero itself. Stored and binned; a blank run (every
// bin 0) is counted once at the row's end.
DARUR_512_FMA_INLINE void RealAxis(__m512d r, __m512d m, const double* re, const double* im,
                                   double* out, uint32_t* bins, LaneBins& run) {
    const __mmask8 reSign = _mm512_movepi64_mask(_mm512_castpd_si512(r));
    const __m512d e = _mm512_mask_mov_pd(m, reSign, _mm512_set1_pd(kPi));
    _mm512_storeu_pd(out, e);
    if (reSign == 0)
        ++run.blank;
    else if (bins)
        BinsOf<true>(e, re, im, run);
}

template <Parts Known>
DARUR_512_FMA_INLINE int EstimateRows(const double* re, const double* im, int n, double* out,
                                      uint32_t* bins) {
    LaneBins run(bins, n);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m512d r = _mm512_loadu_pd(re + i), m = _mm512_loadu_pd(im + i);
        const __mmask8 axis = _mm512_cmp_pd_mask(m, _mm512_setzero_pd(), _CMP_EQ_OQ) &
                              _mm512_cmp_pd_mask(r, r, _CMP_ORD_Q);
        if (axis == 0xFF) {
            RealAxis(r, m, re + i, im + i, out + i, bins, run);
            continue;
        }
        const Angles g = FastAngles<Known, true>(r, m);
        __m512d e = g.s;
        if (g.plain != 0xFF) {
            alignas(64) double exact[8];
            _mm512_store_pd(exact, e);
            for (int j = 0; j < 8; ++j)
                if (!((g.plain >> j) & 1)) exact[j] = Double(re[i + j], im[i + j]);
            e = _mm512_load_pd(exact);
        }
        _mm512_storeu_pd(out + i, e);
        if (bins) BinsOf(e, re + i, im + i, run);
    }
    if (bins) run.Flush();
    return i;
}

// The angle in [0, 2 pi) of a block of integer parts, the formula of FastAngles<kAny, true>
// serving every lane: a zero part gives it the exact angle of the axis (0, pi / 2 or pi, as
// atan2 has them), and both parts zero give zero. In three steps, cut before the division and
// before the unfolding: each block's first step is taken beside the second of the block before
// and the third of the one before that, so that the operations waiting in the processor hang
// on a third of one block's chain.
struct IntegerSteps {
    __m512d a, den, base;
    __mmask8 swap, rNeg, mNeg;
    int at;
};

// The fold and the reduction's parts (a the numerator).
DARUR_512_FMA_INLINE IntegerSteps IntegerFirst(__m512d r, __m512d m, int at) {
    const Folded o = Fold(r, m);
    IntegerSteps h;
    h.a = ReducedParts(o.lo, o.hi, h.base, h.den);
    h.swap = o.swap;
    h.rNeg = o.rNeg;
    h.mNeg = o.mNeg;
    // Both parts zero: 0 / 2^-1000, whose angle is zero (the formula's 0 / 0 is not); any other
    // denominator is at least 1.
    h.den = _mm512_max_pd(h.den, _mm512_set1_pd(0x1p-1000));
    h.at = at;
    return h;
}

// The arctangent of the first octant.
DARUR_512_FMA_INLINE void IntegerSecond(IntegerSteps& h) {
    h.a = Arctangent(_mm512_div_pd(h.a, h.den), h.base);
}

// Unfolded into [0, 2 pi), stored and binned.
DARUR_512_FMA_INLINE void IntegerThird(const IntegerSteps& h, const double* re, const double* im,
                                       double* out, uint32_t* bins, LaneBins& run) {
    const __m512d a = Unfolded<true>(h.a, h.swap, h.rNeg, h.mNeg);
    _mm512_storeu_pd(out + h.at, a);
    if (bins) BinsOf<true>(a, re + h.at, im + h.at, run);
}

DARUR_512_FMA_INLINE int IntegerRows(const double* re, const double* im, int n, double* out,
                                     uint32_t* bins) {
    LaneBins run(bins, n);
    // The blocks between their steps: first done (one), second done (two).
    IntegerSteps one{}, two{};
    int held = 0;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m512d r = _mm512_loadu_pd(re + i), m = _mm512_loadu_pd(im + i);
        // (Integer parts are never NaN.)
        if (_mm512_cmp_pd_mask(m, _mm512_setzero_pd(), _CMP_EQ_OQ) == 0xFF) {
            RealAxis(r, m, re + i, im + i, out + i, bins, run);
            continue;
        }
        const IntegerSteps next = IntegerFirst(r, m, i);
        if (held == 2) IntegerThird(two, re, im, out, bins, run);
        if (held >= 1) {
            IntegerSecond(one);
            two = one;
        }
        one = next;
        held = std::min(held + 1, 2);
    }
    if (held == 2) IntegerThird(two, re, im, out, bins, run);
    if (held >= 1) {
        IntegerSecond(one);
        IntegerThird(one, re, im, out, bins, run);
    }
    if (bins) run.Flush();
    return i;
}

}  // namespace

DARUR_512_FMA int Estimates(const double* re, const double* im, int n, double* out, uint32_t* bins) {
    return EstimateRows<Parts::kAny>(re, im, n, out, bins);
}

DARUR_512_FMA int IntegerEstimates(const double* re, const double* im, int n, double* out,
                                   uint32_t* bins) {
    return IntegerRows(re, im, n, out, bins);
}

DARUR_512_FMA int FloatValues(const double* re, const double* im, int n, double* out,
                          double* estimate, uint32_t* bins) {
    const __m512d zero = _mm512_setzero_pd(), sign = _mm512_set1_pd(-0.0);
    // A piece of the row at a time: the signed angles first, then their floats, estimates
    // and bins (each sweep's chain per block is short enough for several blocks to overlap).
    // A piece's bins are counted from general registers in the next piece's angle sweep,
    // beside its vector work.
    constexpr int kPiece = 512;
    alignas(64) double angle[kPiece], own[kPiece];
    alignas(64) uint8_t plain[kPiece / 8];
    alignas(64) uint64_t held[kPiece];
    int holding = 0;
    LaneBins run(bins, n);
    const int blocks = n - n % 8;
    for (int at = 0; at < blocks; at += kPiece) {
        const int end = std::min(blocks, at + kPiece);
        int counted = 0;
        for (int i = at; i < end; i += 8) {
            const Angles g = FastAngles<Parts::kFloat>(_mm512_loadu_pd(re + i), _mm512_loadu_pd(im + i));
            _mm512_store_pd(angle + (i - at), g.s);
            plain[(i - at) / 8] = g.plain;
            if (counted < holding) {
                LaneBins::Count(held + counted, run.into);
                counted += 8;
            }
        }
        for (; counted < holding; counted += 8) LaneBins::Count(held + counted, run.into);
        holding = 0;
        double* d0 = estimate ? estimate + at : own;
        for (int i = at; i < end; i += 8) {
            const __m512d s = _mm512_load_pd(angle + (i - at));
            const __mmask8 p = plain[(i - at) / 8];
            // Every angle within the bound of the estimate rounds to the same float: that is
            // the float of the exact one.
            const __mmask8 neg = _mm512_cmp_pd_mask(s, zero, _CMP_LT_OQ);
            const __m512d e = _mm512_mul_pd(_mm512_mask_xor_pd(s, neg, s, sign), _mm512_set1_pd(kTolerance));
            const __m256 f = _mm512_cvtpd_ps(s);
            const __m256 lo = _mm512_cvtpd_ps(_mm512_sub_pd(s, e)), hi = _mm512_cvtpd_ps(_mm512_add_pd(s, e));
            _mm512_storeu_pd(out + i, Wrapped(_mm512_cvtps_pd(f)));
            if (estimate || bins) {
                double* d = d0 + (i - at);
                __m512d w = _mm512_mask_add_pd(s, neg, s, _mm512_set1_pd(kTwoPi));
                _mm512_storeu_pd(d, w);
                if (p != 0xFF) {
                    for (int j = 0; j < 8; ++j)
                        if (!((p >> j) & 1)) d[j] = Double(re[i + j], im[i + j]);
                    w = _mm512_loadu_pd(d);
                }
                if (bins) {
                    // The plain lanes' estimates lie in [0, 2 pi].
                    const __m512i k = BlockBins<true>(w, re + i, im + i, p);
                    _mm512_store_si512(held + (i - at), _mm512_add_epi64(k, run.offsets));
                    holding = i - at + 8;
                }
            }
            const __mmask8 sure = p & _mm256_cmp_ps_mask(lo, hi, _CMP_EQ_OQ);
            if (sure != 0xFF)
                for (int j = 0; j < 8; ++j)
                    if (!((sure >> j) & 1))
                        out[i + j] = Float(static_cast<float>(re[i + j]), static_cast<float>(im[i + j]));
        }
    }
    for (int k = 0; k < holding; k += 8) LaneBins::Count(held + k, run.into);
    run.Flush();
    return blocks;
}

}  // namespace phase::avx512

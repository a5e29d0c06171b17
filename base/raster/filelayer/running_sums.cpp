// Running sums of float rows, chunk by chunk, exactly as the serial loop rounds them.
//
// One chain (state s, addends y_k >= 0: y = double(x) for the sum, double(x)^2, exact, for the
// sums of squares). Let 2^E <= s < 2^(E+1) and u = 2^(E-52), the spacing of the doubles there.
// With M = 2^E, t_k = (y_k + M) - M is y_k rounded to a multiple of u, ties to an even multiple
// (M / u is even), and the subtraction is exact. While the exact s_k + y_k stays below 2^(E+1),
// fl(s_k + y_k) is the multiple of u nearest to it, s_k + t_k, unless y_k lies halfway between
// two multiples (|y_k - t_k| == u / 2): there the serial step ends on the even multiple, which
// is s_k + t_k when s_k / u is even and the other neighbour, t_k -+ u, when it is odd. The
// parity of s_k / u follows from that of s / u and the parities of the t_j / u since the last
// tie (after a tie it is even), so the chunk's ties cost a pass over bit masks (TieCorrection).
// The serial result is then s + R with R the sum of the steps, which is exact in any order
// while every partial sum stays a multiple of u below 2^(E+1); the chunk is taken when the
// computed s + R < 2^(E+1). That check also refuses everything the grid argument does not
// cover: an inexact step of R has an exact result of at least 2^(E+1) and can only round up to
// it; a y_k of 2^E or more gives t_k >= 2^E and s + R >= 2^(E+1); NaN and infinity carry into
// R. Negative sum addends are refused before (chunk minimum below 0). Every refused chunk goes
// through the serial loop from the state it started with.
//
// When no pixel of a chunk lies below 2^(E-29), every double(x) is a multiple of u already and
// the sum chain adds the pixels themselves. Squares known finite and below 2^E are counted in
// the integer bits of y + M (see ChunkBody); as the lowest bit of a square sits at an even
// power of two, they meet no tie in a binade of even E, and in one of odd E the counting pass
// resolves the few it meets on the way.
//
// With a shift c the addends are y = double(x) - c, rounded as the loop rounds them, and
// y * y: the chains take them as they take any double. The sum chain takes a chunk on the
// binade of its state when its smallest addend is at least 0, and otherwise (addends of either
// sign, the state near 0: the common case about a first pixel) when the state and every addend
// lie on one grid fine enough for all partial sums to be exact (GridOf), as the differences of
// nearby floats do. The unrounded sum path, which rests on y = double(x), runs only for c = 0,
// and the tie-free count of squares for c = 0 or where the addends' squares are exact
// (ExactSquares). NaN pixels are counted and stand as 0 in the lanes, which adds nothing.
#include "running_sums.h"

#include <immintrin.h>

#include <cstring>

#include "InstructionSets.h"

#define DARUR_INLINE inline __attribute__((always_inline))

namespace runningsums {

namespace {

// Pixels of one chunk, a whole number of vectors but for the last chunk of a row.
constexpr int kChunk = 1024;

double FromBits(uint64_t b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

// The constants of a chain's fast path for state s; ok only for a positive normal s well
// inside the exponent range (so that every constant below is a normal double).
struct Chain {
    bool ok = false;
    double m = 0;      // 2^E
    double half = 0;   // u / 2 = 2^(E-53)
    double limit = 0;  // 2^(E+1)
    double exact = 0;  // 2^(E-29): floats from here up are multiples of u
};

Chain ChainOf(double s) {
    uint64_t b;
    std::memcpy(&b, &s, sizeof b);
    const uint64_t e = b >> 52;  // biased exponent; the sign bit makes negative states large
    Chain c;
    if (e < 64 || e > 2000) return c;
    c.ok = true;
    c.m = FromBits(e << 52);
    c.half = FromBits((e - 53) << 52);
    c.limit = FromBits((e + 1) << 52);
    c.exact = FromBits((e - 29) << 52);
    return c;
}

// The sum chain's grid for addends of either sign: ok when the state s and every addend, of
// magnitude top at most, are multiples of g = 2^(B-51), where 2^B <= |s| + n x top < 2^(B+1) as
// computed (B well inside the exponent range), and s is not -0. Then every partial sum of s and
// the addends, in any order, is k g with |k| < 2^53 (2^(B+1) with a margin for the rounding of
// the bound), so that every serial step is exact and the chunk's sum taken in lanes equals the
// serial one. m = 2^(B+2): (y + m) - m rounds an addend y >= 0 to a multiple of 2g, one below 0
// to a multiple of g, and is y itself only when y is one (the kernel checks that on the way).
struct Grid {
    bool ok = false;
    double m = 0;
};

Grid GridOf(double s, double top, int n) {
    Grid grid;
    const double a = __builtin_fabs(s);
    const double bound = a + top * n;
    if (!(bound < 0x1p1000) || (s == 0 && __builtin_signbit(s))) return grid;
    uint64_t b;
    std::memcpy(&b, &bound, sizeof b);
    uint64_t e = b >> 52;
    if (e < 60) e = 60;  // zero and tiny bounds: a grid of normal doubles still
    grid.m = FromBits((e + 2) << 52);
    // The state on the grid (of 2g): |s| <= bound < m.
    grid.ok = (a + grid.m) - grid.m == a;
    return grid;
}

// For a chunk of pixels lo .. hi of one sign and a shift c that is a float value: 2^e with 2^e
// at most the least of |c| (when not 0) and the pixels' magnitudes; else 0. The pixels and c
// are then multiples of q = 2^(e-23) (a denormal one too), and so is every addend
// double(x) - c, exactly, while its magnitude stays below 2^53 q.
double LeastPower(float lo, float hi, double c) {
    if (!(double(float(c)) == c)) return 0;
    const double least = lo > 0 ? double(lo) : hi < 0 ? -double(hi) : 0.0;
    const double a = __builtin_fabs(c);
    const double low = c == 0 || least < a ? least : a;
    if (!(low > 0x1p-1000) || !(low < 0x1p1000)) return 0;
    uint64_t b;
    std::memcpy(&b, &low, sizeof b);
    return FromBits((b >> 52) << 52);
}

// Whether the addends, of magnitude top at most, on the grid of q = 2^(e-23) (p = 2^e from
// LeastPower) have at most 26 significant bits, so that their squares are exact and, as those
// of pixels, have their lowest bit at an even power of two: top < 2^(e+3).
bool ExactSquares(double p, double top) {
    return p > 0 && top < 8 * p;
}

// Whether the sum chain adds the addends on the grid of q as they are: the state s a multiple
// of q (not -0) and |s| + n x top below M = 2^52 q, so that every partial sum, in any order,
// is a multiple of q below 2^53 q (a margin of two for the rounding of the bound): exact.
bool OnPixelGrid(double p, double s, double top, int n) {
    if (!(p > 0) || (s == 0 && __builtin_signbit(s))) return false;
    const double m = p * 0x1p29, a = __builtin_fabs(s);
    return a + top * n < m && (a + m) - m == a;
}

DARUR_INLINE float LoadFloat(const unsigned char* p) {
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

// The serial loop of each chain; the sum's also counts the NaN it leaves out.
void SerialSum(const unsigned char* p, int n, double shift, double& sum, int64_t& skipped) {
    double s = sum;
    int64_t nan = 0;
    for (int i = 0; i < n; ++i) {
        const float f = LoadFloat(p + int64_t{i} * 4);
        if (f != f) {
            ++nan;
            continue;
        }
        s += double(f) - shift;
    }
    sum = s;
    skipped += nan;
}

// The square is rounded on its own before it is added (the baseline sets have no fused
// multiply-add to contract it into), as the kernels round it.
void SerialSq(const unsigned char* p, int n, double shift, double& sq) {
    double q = sq;
    for (int i = 0; i < n; ++i) {
        const float f = LoadFloat(p + int64_t{i} * 4);
        if (f != f) continue;
        const double v = double(f) - shift;
        q += v * v;
    }
    sq = q;
}

// What one chunk gives each chain: R and the largest |y - t| (0 for unrounded sums).
struct ChunkSums {
    double rs = 0, ds = 0, rq = 0, dq = 0;
    int ties = 0;
};

// The vectors of each instruction set, T: D holds doubles, F floats; Load widens the floats of
// one F into two D. Max(v, m), FMin(v, lo) and FMax(v, hi) keep the second when v is NaN.
// The ties of 64 addends in order (bit i: addend i): tie marks them; odd marks the ties below
// their t and the other addends with t / u odd. par is the parity of s / u before them and after
// them. A tie ends on the even multiple of u: with s odd at it, the serial step adds the other
// neighbour, t + u or t - u, which corr counts in units of u. The parity at a tie is the
// exclusive-or of par (before the first tie) or nothing (after a tie) with the odd bits since: a
// scan of the word in segments that start after each tie.
inline void ResolveWord(uint64_t tie, uint64_t odd, uint64_t& par, int64_t& corr) {
    const uint64_t neg = odd & tie;
    uint64_t x = (odd & ~tie) ^ par, start = (tie << 1) | 1;
    for (int d = 1; d < 64; d <<= 1) {
        x ^= (x << d) & ~start;
        start |= start << d;
    }
    const uint64_t flip = x & tie;  // ties met with s / u odd
    corr += int64_t(__builtin_popcountll(flip & ~neg)) - int64_t(__builtin_popcountll(flip & neg));
    par = (x >> 63) & ~(tie >> 63);
}

// The bits of one addend for ResolveWord.
inline void ScalarBits(double y, double m, double half, int at, uint64_t& tie, uint64_t& odd) {
    const double a = y + m, d = y - (a - m);
    uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const bool t = __builtin_fabs(d) == half;
    tie |= uint64_t(t) << at;
    odd |= (t ? uint64_t(__builtin_signbit(d) != 0) : bits & 1) << at;
}

namespace sse2 {
struct T {
    using D = __m128d;
    using F = __m128;
    using I = __m128i;
    static constexpr int kFloats = 4;
    static DARUR_INLINE D Set(double v) { return _mm_set1_pd(v); }
    static DARUR_INLINE D Zero() { return _mm_setzero_pd(); }
    static DARUR_INLINE void Store(double* to, D v) { _mm_storeu_pd(to, v); }
    // All ones in the lanes where y - (a - m) is half in magnitude; the lanes as bits.
    static DARUR_INLINE D Ties(D y, D a, D m, D half) {
        return _mm_cmpeq_pd(Abs(_mm_sub_pd(y, _mm_sub_pd(a, m))), half);
    }
    static DARUR_INLINE int Mask(D v) { return _mm_movemask_pd(v); }
    static DARUR_INLINE D Or(D a, D b) { return _mm_or_pd(a, b); }
    // The bits of doubles summed as 64-bit integers (modulo 2^64).
    static DARUR_INLINE I IZero() { return _mm_setzero_si128(); }
    static DARUR_INLINE I IAdd(I k, D v) { return _mm_add_epi64(k, _mm_castpd_si128(v)); }
    static DARUR_INLINE uint64_t ISum(I a, I b) {
        const I k = _mm_add_epi64(a, b);
        return uint64_t(_mm_cvtsi128_si64(k)) +
               uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(k, k)));
    }
    static DARUR_INLINE void Load(const unsigned char* p, D& a, D& b) {
        const F v = _mm_loadu_ps(reinterpret_cast<const float*>(p));
        a = _mm_cvtps_pd(v);
        b = _mm_cvtps_pd(_mm_movehl_ps(v, v));
    }
    static DARUR_INLINE D Add(D a, D b) { return _mm_add_pd(a, b); }
    static DARUR_INLINE D Sub(D a, D b) { return _mm_sub_pd(a, b); }
    static DARUR_INLINE D Mul(D a, D b) { return _mm_mul_pd(a, b); }
    static DARUR_INLINE D Max(D v, D m) { return _mm_max_pd(v, m); }
    static DARUR_INLINE D Abs(D v) {
        return _mm_and_pd(v, _mm_castsi128_pd(_mm_set1_epi64x(INT64_MAX)));
    }
    // v with +0 in its NaN lanes.
    static DARUR_INLINE D Ordered(D v) { return _mm_and_pd(v, _mm_cmpord_pd(v, v)); }
    static DARUR_INLINE double Sum(D v) {
        return _mm_cvtsd_f64(v) + _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
    }
    static DARUR_INLINE double Top(D v) {
        return _mm_cvtsd_f64(_mm_max_sd(_mm_unpackhi_pd(v, v), v));
    }
    static DARUR_INLINE F FSet(float v) { return _mm_set1_ps(v); }
    static DARUR_INLINE F FLoad(const unsigned char* p) {
        return _mm_loadu_ps(reinterpret_cast<const float*>(p));
    }
    static DARUR_INLINE F FMin(F v, F lo) { return _mm_min_ps(v, lo); }
    static DARUR_INLINE F FMax(F v, F hi) { return _mm_max_ps(v, hi); }
    // acc with the lanes where v is NaN set; whether any lane of acc is set.
    static DARUR_INLINE F FNaN(F v, F acc) { return _mm_or_ps(acc, _mm_cmpunord_ps(v, v)); }
    static DARUR_INLINE bool FAny(F acc) { return _mm_movemask_ps(acc) != 0; }
    static DARUR_INLINE void FStore(float* to, F v) { _mm_storeu_ps(to, v); }
    // For the lanes of y (bit at + lane): ties (|y - t| == half), and for the ties whether y
    // lies below t, for the others whether t / u is odd.
    static DARUR_INLINE void Bits(D y, D m, D half, int at, uint64_t& tie, uint64_t& odd) {
        const D a = _mm_add_pd(y, m), d = _mm_sub_pd(y, _mm_sub_pd(a, m));
        const D t = _mm_cmpeq_pd(Abs(d), half);
        const D o = _mm_castsi128_pd(_mm_slli_epi64(_mm_castpd_si128(a), 63));
        tie |= uint64_t(_mm_movemask_pd(t)) << at;
        odd |= uint64_t(_mm_movemask_pd(_mm_or_pd(_mm_and_pd(t, d), _mm_andnot_pd(t, o)))) << at;
    }
};

#include "running_sums_kernel.h"
}  // namespace sse2

// Everything of the AVX2 kernel is built for that set, in either compiler.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
struct T {
    using D = __m256d;
    using F = __m256;
    using I = __m256i;
    static constexpr int kFloats = 8;
    static DARUR_INLINE D Set(double v) { return _mm256_set1_pd(v); }
    static DARUR_INLINE D Zero() { return _mm256_setzero_pd(); }
    static DARUR_INLINE void Store(double* to, D v) { _mm256_storeu_pd(to, v); }
    static DARUR_INLINE D Ties(D y, D a, D m, D half) {
        return _mm256_cmp_pd(Abs(_mm256_sub_pd(y, _mm256_sub_pd(a, m))), half, _CMP_EQ_OQ);
    }
    static DARUR_INLINE int Mask(D v) { return _mm256_movemask_pd(v); }
    static DARUR_INLINE D Or(D a, D b) { return _mm256_or_pd(a, b); }
    static DARUR_INLINE I IZero() { return _mm256_setzero_si256(); }
    static DARUR_INLINE I IAdd(I k, D v) { return _mm256_add_epi64(k, _mm256_castpd_si256(v)); }
    static DARUR_INLINE uint64_t ISum(I a, I b) {
        const I k = _mm256_add_epi64(a, b);
        return sse2::T::ISum(_mm256_castsi256_si128(k), _mm256_extracti128_si256(k, 1));
    }
    static DARUR_INLINE void Load(const unsigned char* p, D& a, D& b) {
        const float* f = reinterpret_cast<const float*>(p);
        a = _mm256_cvtps_pd(_mm_loadu_ps(f));
        b = _mm256_cvtps_pd(_mm_loadu_ps(f + 4));
    }
    static DARUR_INLINE D Add(D a, D b) { return _mm256_add_pd(a, b); }
    static DARUR_INLINE D Sub(D a, D b) { return _mm256_sub_pd(a, b); }
    static DARUR_INLINE D Mul(D a, D b) { return _mm256_mul_pd(a, b); }
    static DARUR_INLINE D Max(D v, D m) { return _mm256_max_pd(v, m); }
    static DARUR_INLINE D Abs(D v) {
        return _mm256_and_pd(v, _mm256_castsi256_pd(_mm256_set1_epi64x(INT64_MAX)));
    }
    static DARUR_INLINE D Ordered(D v) { return _mm256_and_pd(v, _mm256_cmp_pd(v, v, _CMP_ORD_Q)); }
    static DARUR_INLINE double Sum(D v) {
        return sse2::T::Sum(_mm_add_pd(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1)));
    }
    static DARUR_INLINE double Top(D v) {
        return sse2::T::Top(_mm_max_pd(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1)));
    }
    static DARUR_INLINE F FSet(float v) { return _mm256_set1_ps(v); }
    static DARUR_INLINE F FLoad(const unsigned char* p) {
        return _mm256_loadu_ps(reinterpret_cast<const float*>(p));
    }
    static DARUR_INLINE F FMin(F v, F lo) { return _mm256_min_ps(v, lo); }
    static DARUR_INLINE F FMax(F v, F hi) { return _mm256_max_ps(v, hi); }
    static DARUR_INLINE F FNaN(F v, F acc) {
        return _mm256_or_ps(acc, _mm256_cmp_ps(v, v, _CMP_UNORD_Q));
    }
    static DARUR_INLINE bool FAny(F acc) { return _mm256_movemask_ps(acc) != 0; }
    static DARUR_INLINE void FStore(float* to, F v) { _mm256_storeu_ps(to, v); }
    static DARUR_INLINE void Bits(D y, D m, D half, int at, uint64_t& tie, uint64_t& odd) {
        const D a = _mm256_add_pd(y, m), d = _mm256_sub_pd(y, _mm256_sub_pd(a, m));
        const D t = _mm256_cmp_pd(Abs(d), half, _CMP_EQ_OQ);
        const D o = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_castpd_si256(a), 63));
        tie |= uint64_t(_mm256_movemask_pd(t)) << at;
        odd |= uint64_t(_mm256_movemask_pd(_mm256_blendv_pd(o, d, t))) << at;
    }
};

#include "running_sums_kernel.h"
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

}  // namespace

void AddSerial(const unsigned char* pixels, int n, double& sum, double& sq, float* rowMin,
               float* rowMax, double shift, int64_t* skipped) {
    double s = sum, q = sq;
    int64_t nan = 0;
    float lo = __builtin_inff(), hi = -__builtin_inff();
    for (int i = 0; i < n; ++i) {
        const float f = LoadFloat(pixels + int64_t{i} * 4);
        if (f != f) {
            ++nan;
            continue;
        }
        const double v = double(f) - shift;
        s += v;
        q += v * v;
        lo = f < lo ? f : lo;
        hi = f > hi ? f : hi;
    }
    sum = s;
    sq = q;
    if (skipped) *skipped += nan;
    if (rowMin) *rowMin = lo;
    if (rowMax) *rowMax = hi;
}

bool AddWith(int isa, const unsigned char* pixels, int n, double& sum, double& sq, float* rowMin,
             float* rowMax, double shift, int64_t* skipped) {
    int64_t nan = 0;
    switch (isa) {
        case kIsaSerial:
            AddSerial(pixels, n, sum, sq, rowMin, rowMax, shift, skipped);
            return true;
        case kIsaBase:
            sse2::Row(pixels, n, sum, sq, rowMin, rowMax, shift, nan);
            break;
        case kIsaAvx2:
            if (!bCpuHasInstructionSets(kISetAVX2)) return false;
            avx2::Row(pixels, n, sum, sq, rowMin, rowMax, shift, nan);
            break;
        default:
            return false;
    }
    if (skipped) *skipped += nan;
    return true;
}

void Add(const unsigned char* pixels, int n, double& sum, double& sq, float* rowMin,
         float* rowMax, double shift, int64_t* skipped) {
    // The installation may forbid the wider set.
    static const bool avx2 = iVectorLevel() >= kVectorAvx2;
    int64_t nan = 0;
    if (avx2)
        avx2::Row(pixels, n, sum, sq, rowMin, rowMax, shift, nan);
    else
        sse2::Row(pixels, n, sum, sq, rowMin, rowMax, shift, nan);
    if (skipped) *skipped += nan;
}

}  // namespace runningsums

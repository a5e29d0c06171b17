// Running sums of float rows, chunk by chunk, exactly as the serial loop rounds them.
//
// One chain (state s, addends y_k >= 0: y = double(x) for the sum, double(x)^2, exact, for the
// sums of squares). Let 2^E <= s < 2^(E+1) and u = 2^(E-52), the spacing of the doubles there.
// With M = 2^E, t_k = (y_k + M) - M is y_k rounded to a multiple of u, ties to an even multiple
// (M / u is even), and the subtraction is exact. While the exact s_k + y_k stays below 2^(E+1),
// fl(s_k + y_k) is the multiple of u nearest to it, s_k + t_k, unless y_k lies halfway between
// two multiples (|y_k - t_k| == u / 2), where the even result depends on s_k. So for a chunk
// without such a tie, the serial result is s + R with R the sum of the t_k, which is exact in
// any order while every partial sum stays a multiple of u below 2^(E+1); the chunk is taken
// when the computed s + R < 2^(E+1). That check also refuses everything the grid argument does
// not cover: an inexact step of R has an exact result of at least 2^(E+1) and can only round
// up to it; a y_k of 2^E or more gives t_k >= 2^E and s + R >= 2^(E+1); NaN and infinity
// carry into R. Negative sum addends are refused before (chunk minimum below 0). Every refused
// chunk goes through the serial loop from the state it started with.
//
// When no pixel of a chunk lies below 2^(E-29), every double(x) is a multiple of u already and
// the sum chain adds the pixels themselves.
#include "running_sums.h"

#include <cstring>

#include "InstructionSets.h"

// The vector body is inlined into its callers, which are built for one instruction set each:
// the note that the return convention of vectors differs between sets does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

#define DARUR_INLINE inline __attribute__((always_inline))

namespace runningsums {

namespace {

using V = double __attribute__((vector_size(32)));
using VL = int64_t __attribute__((vector_size(32)));
using VF = float __attribute__((vector_size(16)));
using VF8 = float __attribute__((vector_size(32)));

#define SPLAT(x) (V{(x), (x), (x), (x)})

// Pixels of one chunk, a whole number of vectors but for the last chunk of a row.
constexpr int kChunk = 512;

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

DARUR_INLINE float LoadFloat(const unsigned char* p) {
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

void SerialSum(const unsigned char* p, int n, double& sum) {
    double s = sum;
    for (int i = 0; i < n; ++i) s += double(LoadFloat(p + int64_t{i} * 4));
    sum = s;
}

// x * x is exact in double: a contracted multiply-add rounds alike.
void SerialSq(const unsigned char* p, int n, double& sq) {
    double q = sq;
    for (int i = 0; i < n; ++i) {
        const double v = LoadFloat(p + int64_t{i} * 4);
        q += v * v;
    }
    sq = q;
}

DARUR_INLINE V Abs(V v) {
    const VL mask = {INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX};
    return (V)((VL)v & mask);
}

// The larger of v and m, m kept when v is NaN.
DARUR_INLINE V Max(V v, V m) { return v > m ? v : m; }

// Smallest pixel of a chunk, NaN skipped (+inf when there is no other).
DARUR_INLINE double ChunkMin(const unsigned char* p, int n) {
    const float inf = __builtin_inff();
    VF8 lo = {inf, inf, inf, inf, inf, inf, inf, inf};
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        VF8 v;
        std::memcpy(&v, p + int64_t{i} * 4, sizeof v);
        lo = v < lo ? v : lo;
    }
    float m = inf;
    for (int l = 0; l < 8; ++l) m = lo[l] < m ? lo[l] : m;
    for (; i < n; ++i) {
        const float v = LoadFloat(p + int64_t{i} * 4);
        m = v < m ? v : m;
    }
    return m;
}

// What one chunk gives each chain: R and the largest |y - t| (0 for unrounded sums).
struct ChunkSums {
    double rs = 0, ds = 0, rq = 0, dq = 0;
};

template <bool kRoundSum>
DARUR_INLINE ChunkSums ChunkBody(const unsigned char* p, int n, double ms, double mq) {
    const V vms = SPLAT(ms), vmq = SPLAT(mq);
    V s0{}, s1{}, q0{}, q1{}, ds0{}, ds1{}, dq0{}, dq1{};
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        VF a, b;
        std::memcpy(&a, p + int64_t{i} * 4, sizeof a);
        std::memcpy(&b, p + int64_t{i} * 4 + sizeof a, sizeof b);
        const V ya = __builtin_convertvector(a, V), yb = __builtin_convertvector(b, V);
        if constexpr (kRoundSum) {
            const V ta = (ya + vms) - vms, tb = (yb + vms) - vms;
            s0 += ta;
            s1 += tb;
            ds0 = Max(Abs(ya - ta), ds0);
            ds1 = Max(Abs(yb - tb), ds1);
        } else {
            s0 += ya;
            s1 += yb;
        }
        const V qa = ya * ya, qb = yb * yb;
        const V ta = (qa + vmq) - vmq, tb = (qb + vmq) - vmq;
        q0 += ta;
        q1 += tb;
        dq0 = Max(Abs(qa - ta), dq0);
        dq1 = Max(Abs(qb - tb), dq1);
    }
    // Exact in any order while the chunk can be taken.
    const V s = s0 + s1, q = q0 + q1;
    const V ds = Max(ds0, ds1), dq = Max(dq0, dq1);
    ChunkSums r;
    r.rs = (s[0] + s[1]) + (s[2] + s[3]);
    r.rq = (q[0] + q[1]) + (q[2] + q[3]);
    for (int l = 0; l < 4; ++l) {
        r.ds = ds[l] > r.ds ? ds[l] : r.ds;
        r.dq = dq[l] > r.dq ? dq[l] : r.dq;
    }
    for (; i < n; ++i) {
        const double y = LoadFloat(p + int64_t{i} * 4);
        if constexpr (kRoundSum) {
            const double t = (y + ms) - ms;
            r.rs += t;
            const double d = __builtin_fabs(y - t);
            r.ds = d > r.ds ? d : r.ds;
        } else {
            r.rs += y;
        }
        const double q2 = y * y;
        const double t = (q2 + mq) - mq;
        r.rq += t;
        const double d = __builtin_fabs(q2 - t);
        r.dq = d > r.dq ? d : r.dq;
    }
    return r;
}

// The row chunk by chunk: each chain takes a chunk at once or through the serial loop.
DARUR_INLINE void RowBody(const unsigned char* pixels, int n, double& sum, double& sq) {
    double s = sum, q = sq;
    for (int i0 = 0; i0 < n; i0 += kChunk) {
        const unsigned char* p = pixels + int64_t{i0} * 4;
        const int c = n - i0 < kChunk ? n - i0 : kChunk;
        const Chain cs = ChainOf(s), cq = ChainOf(q);
        // Negative pixels and -inf make the sum chain's addends negative.
        const double lo = cs.ok ? ChunkMin(p, c) : -1.0;
        const bool sumFast = cs.ok && lo >= 0;
        if (!sumFast && !cq.ok) {
            SerialSum(p, c, s);
            SerialSq(p, c, q);
            continue;
        }
        const bool roundSum = !(lo >= cs.exact);
        const ChunkSums r = roundSum ? ChunkBody<true>(p, c, cs.m, cq.m)
                                     : ChunkBody<false>(p, c, cs.m, cq.m);
        const double s1 = s + r.rs;
        if (sumFast && r.ds < cs.half && s1 < cs.limit)
            s = s1;
        else
            SerialSum(p, c, s);
        const double q1 = q + r.rq;
        if (cq.ok && r.dq < cq.half && q1 < cq.limit)
            q = q1;
        else
            SerialSq(p, c, q);
    }
    sum = s;
    sq = q;
}

__attribute__((target("avx2"))) void RowAvx2(const unsigned char* pixels, int n, double& sum,
                                             double& sq) {
    RowBody(pixels, n, sum, sq);
}

void RowBase(const unsigned char* pixels, int n, double& sum, double& sq) {
    RowBody(pixels, n, sum, sq);
}

bool CpuHasAvx2() {
    static const bool has = bCpuHasInstructionSets(kISetAVX2);
    return has;
}

}  // namespace

void AddSerial(const unsigned char* pixels, int n, double& sum, double& sq) {
    double s = sum, q = sq;
    for (int i = 0; i < n; ++i) {
        const double v = LoadFloat(pixels + int64_t{i} * 4);
        s += v;
        q += v * v;
    }
    sum = s;
    sq = q;
}

bool AddWith(int isa, const unsigned char* pixels, int n, double& sum, double& sq) {
    switch (isa) {
        case kIsaSerial: AddSerial(pixels, n, sum, sq); return true;
        case kIsaBase: RowBase(pixels, n, sum, sq); return true;
        case kIsaAvx2:
            if (!CpuHasAvx2()) return false;
            RowAvx2(pixels, n, sum, sq);
            return true;
        default: return false;
    }
}

void Add(const unsigned char* pixels, int n, double& sum, double& sq) {
    // The installation may forbid the wider set.
    static const bool avx2 = bUseInstructionSets(kISetAVX2);
    if (avx2)
        RowAvx2(pixels, n, sum, sq);
    else
        RowBase(pixels, n, sum, sq);
}

}  // namespace runningsums

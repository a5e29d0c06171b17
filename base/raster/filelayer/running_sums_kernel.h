// The chunk kernel of running_sums.cpp, included there once for each instruction set inside
// a namespace that defines the vectors T (see Sse2 there) and built for that set.
// No include guard: every inclusion is a separate kernel.

// Smallest pixel of a chunk, NaN skipped (+inf when there is no other).
inline double ChunkMin(const unsigned char* p, int n) {
    const float inf = __builtin_inff();
    T::F lo = T::FSet(inf);
    int i = 0;
    for (; i + T::kFloats <= n; i += T::kFloats) lo = T::FMin(T::FLoad(p + int64_t{i} * 4), lo);
    float lanes[8];
    T::FStore(lanes, lo);
    float m = inf;
    for (int l = 0; l < T::kFloats; ++l) m = lanes[l] < m ? lanes[l] : m;
    for (; i < n; ++i) {
        const float v = LoadFloat(p + int64_t{i} * 4);
        m = v < m ? v : m;
    }
    return m;
}

template <bool kRoundSum>
inline ChunkSums ChunkBody(const unsigned char* p, int n, double ms, double mq) {
    using D = T::D;
    const D vms = T::Set(ms), vmq = T::Set(mq);
    D s0 = T::Zero(), s1 = s0, q0 = s0, q1 = s0, ds0 = s0, ds1 = s0, dq0 = s0, dq1 = s0;
    int i = 0;
    for (; i + T::kFloats <= n; i += T::kFloats) {
        D ya, yb;
        T::Load(p + int64_t{i} * 4, ya, yb);
        if constexpr (kRoundSum) {
            const D ta = T::Sub(T::Add(ya, vms), vms), tb = T::Sub(T::Add(yb, vms), vms);
            s0 = T::Add(s0, ta);
            s1 = T::Add(s1, tb);
            ds0 = T::Max(T::Abs(T::Sub(ya, ta)), ds0);
            ds1 = T::Max(T::Abs(T::Sub(yb, tb)), ds1);
        } else {
            s0 = T::Add(s0, ya);
            s1 = T::Add(s1, yb);
        }
        const D qa = T::Mul(ya, ya), qb = T::Mul(yb, yb);
        const D ta = T::Sub(T::Add(qa, vmq), vmq), tb = T::Sub(T::Add(qb, vmq), vmq);
        q0 = T::Add(q0, ta);
        q1 = T::Add(q1, tb);
        dq0 = T::Max(T::Abs(T::Sub(qa, ta)), dq0);
        dq1 = T::Max(T::Abs(T::Sub(qb, tb)), dq1);
    }
    // Exact in any order while the chunk can be taken.
    ChunkSums r;
    r.rs = T::Sum(T::Add(s0, s1));
    r.rq = T::Sum(T::Add(q0, q1));
    r.ds = T::Top(T::Max(ds0, ds1));
    r.dq = T::Top(T::Max(dq0, dq1));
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

// The serial steps at the ties of a chunk of one chain (addends double(x), or their squares),
// in units of u: what they add beyond the t of the ties, from state parity par.
template <bool kSquare>
inline int64_t TieCorrection(const unsigned char* p, int n, double m, double half, uint64_t par) {
    using D = T::D;
    const D vm = T::Set(m), vh = T::Set(half);
    int64_t corr = 0;
    for (int i = 0; i < n; i += 64) {
        const int g = n - i < 64 ? n - i : 64;
        uint64_t tie = 0, odd = 0, neg = 0;
        int j = 0;
        for (; j + T::kFloats <= g; j += T::kFloats) {
            D ya, yb;
            T::Load(p + int64_t{i + j} * 4, ya, yb);
            if constexpr (kSquare) {
                ya = T::Mul(ya, ya);
                yb = T::Mul(yb, yb);
            }
            T::Bits(ya, vm, vh, j, tie, odd, neg);
            T::Bits(yb, vm, vh, j + T::kFloats / 2, tie, odd, neg);
        }
        for (; j < g; ++j) {
            const double y = LoadFloat(p + int64_t{i + j} * 4);
            ScalarBits(kSquare ? y * y : y, m, half, j, tie, odd, neg);
        }
        ResolveWord(tie, odd, neg, par, corr);
    }
    return corr;
}

inline uint64_t Parity(double s) {
    uint64_t bits;
    std::memcpy(&bits, &s, sizeof bits);
    return bits & 1;
}

// The row chunk by chunk: each chain takes a chunk at once or through the serial loop.
void Row(const unsigned char* pixels, int n, double& sum, double& sq) {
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
        // Ties end where the serial loop puts them, on the even neighbour.
        double rs = r.rs, rq = r.rq;
        if (sumFast && !(r.ds < cs.half))
            rs += double(TieCorrection<false>(p, c, cs.m, cs.half, Parity(s))) * (2 * cs.half);
        if (cq.ok && !(r.dq < cq.half))
            rq += double(TieCorrection<true>(p, c, cq.m, cq.half, Parity(q))) * (2 * cq.half);
        const double s1 = s + rs;
        if (sumFast && s1 < cs.limit)
            s = s1;
        else
            SerialSum(p, c, s);
        const double q1 = q + rq;
        if (cq.ok && q1 < cq.limit)
            q = q1;
        else
            SerialSq(p, c, q);
    }
    sum = s;
    sq = q;
}


// The kernel of int16_row_moments.cpp, included there once for each instruction set inside a
// namespace that defines, built for that set: Sqrt4 (the correctly rounded roots of four
// doubles), SquareSum (re^2 + im^2 of integer parts, exact), Widen (four int32 to doubles),
// LoadV and StoreV (four doubles from and to memory), AllLanes (whether a comparison holds in
// every lane) and Extremes (those of n pixels of a row, as complexrows::Int16ExtremesWith
// moves them). No include guard: every inclusion is a separate kernel.

// The phase estimates of four pixels, built for this set: the shared formula is reached by
// reference, as a wide vector may not pass by value between functions built for different sets.
inline __attribute__((always_inline)) V Estimate(V re, V im) {
    V e;
    IntegerEstimates(re, im, e);
    return e;
}

// The phase bins of four estimates of integer parts, lane k (k < K) from pixel `at` of
// rows[k], into copy k: the bins phase::Bins counts, which are those of the exact phases. Such
// an estimate lies in [0, 2 pi - 2^-16] (no angle of integer parts of 16 bits is nearer 2 pi)
// and within kTolerance (2^-44) relative of phase::Double, so that x = estimate x kByteScale
// (0 <= x < 255) is within 2^-35 of Double's: its integer part is the bin unless x lies within
// 2^-30 of an integer (then the exact phase decides), and an estimate of exactly 0 is the
// phase 0.
// With one copy, every lane counts into the first (four pixels of one row).
template <int K, int kCopies = K>
inline __attribute__((always_inline)) void CountBins(V estimate, const unsigned char* const* rows,
                                                     size_t at, uint32_t* bins) {
    constexpr int kStep = kCopies > 1 ? 256 : 0;
    const V x = estimate * phase::kByteScale;
    const VI bin = __builtin_convertvector(x, VI);
    const V f = x - Widen(bin) - 0.5;
    const M sure = (f < 0.5 - 0x1p-30) & (f > -0.5 + 0x1p-30);
    if (AllLanes(sure | (x == V{}))) {
        alignas(16) uint32_t k[kLanes];
        std::memcpy(k, &bin, sizeof k);
        ++bins[k[0]];
        if constexpr (K > 1) ++(bins + kStep)[k[1]];
        if constexpr (K > 2) ++(bins + 2 * kStep)[k[2]];
        if constexpr (K > 3) ++(bins + 3 * kStep)[k[3]];
        return;
    }
    for (int j = 0; j < K; ++j) {
        int16_t v[2];
        std::memcpy(v, rows[j] + at, sizeof v);
        const unsigned b = sure[j] || x[j] == 0
                               ? static_cast<unsigned>(bin[j])
                               : phase::Bin(phase::Double(v[0], v[1]), 0.0, phase::kByteScale);
        ++bins[j * kStep + b];
    }
}

// The end of a row whose first n4 pixels (a multiple of four) are in the sums s0, q0 (the
// amplitude's) and s1, q1 (the phase's): the extremes of those pixels in a pass of their own,
// the last pixels one by one with the exact phase (their bins into bins, may be null), and
// all of it into o.
inline void EndRow(const unsigned char* row, int n4, int n, double s0, double q0, double s1,
                   double q1, Int16Row& o, uint32_t* bins) {
    int reLo = INT16_MAX, reHi = INT16_MIN, imLo = INT16_MAX, imHi = INT16_MIN;
    uint32_t pLo = UINT32_MAX, pHi = 0;
    Extremes(row, n4, reLo, reHi, imLo, imHi, pLo, pHi);
    for (int i = n4; i < n; ++i) {
        int16_t v[2];
        std::memcpy(v, row + size_t(i) * 4, sizeof v);
        const double re = v[0], im = v[1];
        const double amplitude = std::sqrt(re * re + im * im);
        const double phase = phase::Double(re, im);
        if (bins) ++bins[phase::Bin(phase, 0.0, phase::kByteScale)];
        const double d = amplitude - o.shift, e = phase - o.pshift;
        s0 += d;
        q0 += d * d;
        s1 += e;
        q1 += e * e;
        reLo = std::min<int>(reLo, v[0]), reHi = std::max<int>(reHi, v[0]);
        imLo = std::min<int>(imLo, v[1]), imHi = std::max<int>(imHi, v[1]);
        const uint32_t q = uint32_t(int32_t{v[0]} * v[0]) + uint32_t(int32_t{v[1]} * v[1]);
        pLo = std::min(pLo, q), pHi = std::max(pHi, q);
    }
    o.sum = s0, o.sq = q0, o.ps = s1, o.psq = q1;
    o.reLo = std::min(o.reLo, reLo), o.reHi = std::max(o.reHi, reHi);
    o.imLo = std::min(o.imLo, imLo), o.imHi = std::max(o.imHi, imHi);
    o.powLo = std::min(o.powLo, pLo), o.powHi = std::max(o.powHi, pHi);
}

// K rows side by side, one to a lane (the other lanes repeat row 0 and are dropped).
template <int K>
void Rows(const unsigned char* const* rows, int n, Int16Row* out, uint32_t* bins) {
    static_assert(K >= 1 && K <= kLanes);
    const unsigned char* r[kLanes];
    for (int k = 0; k < kLanes; ++k) r[k] = rows[k < K ? k : 0];
    // The sums in lanes (through arrays: a vector indexed in the loop would live in memory).
    double lanes[6][kLanes] = {};
    for (int k = 0; k < K; ++k) {
        lanes[0][k] = out[k].sum, lanes[1][k] = out[k].sq, lanes[2][k] = out[k].ps;
        lanes[3][k] = out[k].psq, lanes[4][k] = out[k].shift, lanes[5][k] = out[k].pshift;
    }
    V sum = LoadV(lanes[0]), sq = LoadV(lanes[1]), ps = LoadV(lanes[2]), psq = LoadV(lanes[3]);
    const V shift = LoadV(lanes[4]), pshift = LoadV(lanes[5]);
    const int n4 = n - n % kLanes;
    // The columns in blocks: first the amplitudes and phases of every column of a block (and
    // their bins), which do not wait on each other, into memory; then the sums, column after
    // column, each a short step on the one before.
    constexpr int kBlock = 16;
    alignas(32) double amplitudes[kBlock][kLanes], estimates[kBlock][kLanes];
    // One column of the rows, pixel i + j of row k in lane k, into slot c of the block.
#define Column(column, j, c)                                                                 \
    do {                                                                                     \
        const VI parts = As<VI>(column);                                                     \
        const V re = Widen((parts << 16) >> 16), im = Widen(parts >> 16);                    \
        /* re^2 + im^2 is exact in doubles, and its root correctly rounded. */              \
        StoreV(amplitudes[c], Sqrt4(SquareSum(re, im)));                                     \
        const V estimate = Estimate(re, im);                          \
        StoreV(estimates[c], estimate);                                                      \
        if (bins) CountBins<K>(estimate, r, at + size_t(j) * 4, bins);                       \
    } while (0)
    for (int i0 = 0; i0 < n4; i0 += kBlock) {
        const int i1 = std::min(n4, i0 + kBlock);
        int c = 0;
        for (int i = i0; i < i1; i += kLanes, c += kLanes) {
            const size_t at = size_t(i) * 4;
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r[0] + at));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r[1] + at));
            const __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r[2] + at));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r[3] + at));
            const __m128i ab0 = _mm_unpacklo_epi32(a, b), cd0 = _mm_unpacklo_epi32(c0, d);
            const __m128i ab1 = _mm_unpackhi_epi32(a, b), cd1 = _mm_unpackhi_epi32(c0, d);
            Column(_mm_unpacklo_epi64(ab0, cd0), 0, c);
            Column(_mm_unpackhi_epi64(ab0, cd0), 1, c + 1);
            Column(_mm_unpacklo_epi64(ab1, cd1), 2, c + 2);
            Column(_mm_unpackhi_epi64(ab1, cd1), 3, c + 3);
        }
        for (int j = 0; j < c; ++j) {
            const V da = LoadV(amplitudes[j]) - shift, dp = LoadV(estimates[j]) - pshift;
            sum = sum + da;
            sq = sq + da * da;
            ps = ps + dp;
            psq = psq + dp * dp;
        }
    }
#undef Column
    StoreV(lanes[0], sum);
    StoreV(lanes[1], sq);
    StoreV(lanes[2], ps);
    StoreV(lanes[3], psq);
    for (int k = 0; k < K; ++k)
        EndRow(r[k], n4, n, lanes[0][k], lanes[1][k], lanes[2][k], lanes[3][k], out[k],
               bins ? bins + k * 256 : nullptr);
}

// One row alone, four pixels to a vector: the same amplitudes, phases and bins (all into the
// first copy), then the sums pixel after pixel a block at a time, the amplitude's and the
// phase's side by side in the two lanes of a vector (each lane the steps of its sums alone).
void OneRow(const unsigned char* row, int n, Int16Row& o, uint32_t* bins) {
    using V2 = double __attribute__((vector_size(16)));
    constexpr int kBlock = 16;
    // Pixel j of the block as (amplitude, phase) at 2 j.
    alignas(32) double pairs[2 * kBlock];
    // CountBins takes lane j's pixel from rows[j] + at.
    const unsigned char* const lanes[kLanes] = {row, row + 4, row + 8, row + 12};
    V2 sums = {o.sum, o.ps}, squares = {o.sq, o.psq};
    const V2 shifts = {o.shift, o.pshift};
    const int n4 = n - n % kLanes;
    for (int i0 = 0; i0 < n4; i0 += kBlock) {
        const int i1 = std::min(n4, i0 + kBlock);
        for (int i = i0; i < i1; i += kLanes) {
            const size_t at = size_t(i) * 4;
            const VI parts = As<VI>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at)));
            const V re = Widen((parts << 16) >> 16), im = Widen(parts >> 16);
            const V amplitude = Sqrt4(SquareSum(re, im));
            const V estimate = Estimate(re, im);
            StoreV(pairs + 2 * (i - i0), __builtin_shufflevector(amplitude, estimate, 0, 4, 1, 5));
            StoreV(pairs + 2 * (i - i0) + 4, __builtin_shufflevector(amplitude, estimate, 2, 6, 3, 7));
            if (bins) CountBins<kLanes, 1>(estimate, lanes, at, bins);
        }
        for (int j = 0; j < i1 - i0; ++j) {
            V2 d;
            std::memcpy(&d, pairs + 2 * j, sizeof d);
            d -= shifts;
            sums += d;
            squares += d * d;
        }
    }
    EndRow(row, n4, n, sums[0], squares[0], sums[1], squares[1], o, bins);
}

void AnyRows(const unsigned char* const* rows, int count, int n, Int16Row* out, uint32_t* bins) {
    switch (count) {
        case 1: return OneRow(rows[0], n, out[0], bins);
        case 2: return Rows<2>(rows, n, out, bins);
        case 3: return Rows<3>(rows, n, out, bins);
        case 4: return Rows<4>(rows, n, out, bins);
        default: return;
    }
}

#pragma once
// Counts of eight lanes of bins for the AVX-512 row kernels.
//
// - Count8: one count for each of eight 32-bit counter offsets held in a vector; the offsets
//   come out two to a general register, without a round trip through memory.
// - CountHot: bins 0 .. 255 of eight lanes, lane j into copy j of 256. Values that crowd into
//   one or two bins (a flat area, speckle far below the brightest point of the scene) would
//   increment the same counters over and over; the two bins counted most so far are counted
//   in vector registers instead and the others one by one. A stretch of values that mostly
//   misses those two goes the plain way (Count8) until the counts say otherwise. The counts
//   are the same either way.
#include <immintrin.h>

#include <cstdint>

namespace lanecounts {

#define DARUR_LANES_512 __attribute__((target("avx512f,avx512dq,avx512vl"), always_inline)) inline

DARUR_LANES_512 void Count8(__m256i at, uint32_t* counts) {
    const __m128i l = _mm256_castsi256_si128(at), h = _mm256_extracti128_si256(at, 1);
    const uint64_t q0 = _mm_cvtsi128_si64(l), q1 = _mm_extract_epi64(l, 1);
    const uint64_t q2 = _mm_cvtsi128_si64(h), q3 = _mm_extract_epi64(h, 1);
    ++counts[static_cast<uint32_t>(q0)];
    ++counts[q0 >> 32];
    ++counts[static_cast<uint32_t>(q1)];
    ++counts[q1 >> 32];
    ++counts[static_cast<uint32_t>(q2)];
    ++counts[q2 >> 32];
    ++counts[static_cast<uint32_t>(q3)];
    ++counts[q3 >> 32];
}

// Which two bins are hot and whether they are counted apart, chosen after each stretch.
struct HotChoice {
    int h0 = 0, h1 = 1;
    bool plain = false;
    uint64_t snap = 0;  // the totals of h0 and h1 as a plain stretch starts
};

inline uint64_t LaneTotal(const uint32_t* counts, int bin) {
    uint64_t t = 0;
    for (int j = 0; j < 8; ++j) t += counts[j * 256 + bin];
    return t;
}

// After a stretch of values, hits of them in the hot bins: the next stretch goes plain where
// fewer than seven in eight were hits, and the two bins counted most so far become the hot ones.
__attribute__((noinline)) inline void Retune(HotChoice& c, const uint32_t* counts, int64_t hits,
                                             int64_t values) {
    if (c.plain) hits = static_cast<int64_t>(LaneTotal(counts, c.h0) + LaneTotal(counts, c.h1) - c.snap);
    // The totals of the eight copies (the callers fold their copies long before 2^32).
    uint32_t total[256];
    for (int b = 0; b < 256; ++b) total[b] = counts[b];
    for (int j = 1; j < 8; ++j)
        for (int b = 0; b < 256; ++b) total[b] += counts[j * 256 + b];
    uint32_t best0 = 0, best1 = 0;
    int b0 = 0, b1 = 1;
    for (int b = 0; b < 256; ++b) {
        const uint32_t t = total[b];
        if (t > best0) {
            best1 = best0, b1 = b0;
            best0 = t, b0 = b;
        } else if (t > best1) {
            best1 = t, b1 = b;
        }
    }
    if (b1 == b0) b1 = b0 == 0 ? 1 : 0;
    c.h0 = b0;
    c.h1 = b1;
    c.plain = hits * 8 < values * 7;
    c.snap = c.plain ? LaneTotal(counts, b0) + LaneTotal(counts, b1) : 0;
}

// Counts the bins of vectors 0 .. n - 1, at(i) giving vector i's eight (each 0 .. 255, lane j
// for copy j), into counts (8 x 256, lane j's at j x 256, added to). The first stretch takes
// bins 0 and 1 for the hot ones.
template <class At>
DARUR_LANES_512 void CountHot(uint32_t* counts, int64_t n, At&& at) {
    constexpr int64_t kFirst = 64;    // vectors before the first choice of hot bins
    constexpr int64_t kPiece = 2048;  // vectors between later choices
    const __m256i offsets = _mm256_setr_epi32(0, 256, 512, 768, 1024, 1280, 1536, 1792);
    const __m256i one = _mm256_set1_epi32(1);
    HotChoice c;
    int64_t i = 0;
    for (int64_t stretch = kFirst; i < n; stretch = kPiece) {
        const int64_t end = n - i < stretch ? n : i + stretch;
        const int64_t values = (end - i) * 8;
        int64_t hits = 0;
        if (c.plain) {
            for (; i < end; ++i) Count8(_mm256_add_epi32(at(i), offsets), counts);
        } else {
            const __m256i hot0 = _mm256_set1_epi32(c.h0), hot1 = _mm256_set1_epi32(c.h1);
            __m256i n0 = _mm256_setzero_si256(), n1 = _mm256_setzero_si256();
            int64_t missed = 0;
            for (; i < end; ++i) {
                const __m256i b = at(i);
                const __mmask8 m0 = _mm256_cmpeq_epi32_mask(b, hot0);
                const __mmask8 m1 = _mm256_cmpeq_epi32_mask(b, hot1);
                n0 = _mm256_mask_add_epi32(n0, m0, n0, one);
                n1 = _mm256_mask_add_epi32(n1, m1, n1, one);
                const unsigned rest = 0xFFu & ~static_cast<unsigned>(m0 | m1);
                if (__builtin_expect(rest != 0, 0)) {
                    missed += __builtin_popcount(rest);
                    alignas(32) int32_t to[8];
                    _mm256_store_si256(reinterpret_cast<__m256i*>(to), _mm256_add_epi32(b, offsets));
                    for (unsigned r = rest; r; r &= r - 1) ++counts[to[__builtin_ctz(r)]];
                }
            }
            alignas(32) uint32_t a[8], z[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(a), n0);
            _mm256_store_si256(reinterpret_cast<__m256i*>(z), n1);
            for (int j = 0; j < 8; ++j) {
                counts[j * 256 + c.h0] += a[j];
                counts[j * 256 + c.h1] += z[j];
            }
            hits = values - missed;
        }
        if (i < n) Retune(c, counts, hits, values);
    }
}

#undef DARUR_LANES_512

}  // namespace lanecounts

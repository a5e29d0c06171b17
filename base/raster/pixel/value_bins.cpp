// Value bins: four counter copies in the base build and on AVX2 (the bins four at a time),
// eight lanes with a copy each on AVX-512.
#include "ValueBins.h"

#include "lane_counts_512.h"

#include "InstructionSets.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

// The kernels are built for AVX-512 alone: the notes on the vector calling convention and on
// the undefined upper lanes the headers' conversions start from do not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace valuebins {

namespace {

inline unsigned Bin(double v, double lo, double scale) {
    double x = (v - lo) * scale;
    x = x >= 255.0 ? 255.0 : x;
    x = x > 0 ? x : 0.0;
    return static_cast<unsigned>(static_cast<int32_t>(x));
}

void CountBase(const double* v, int64_t n, double lo, double scale, int64_t* bins) {
    // Four copies, so that runs of one bin do not wait on their own counts.
    int64_t c[4][256] = {};
    int64_t k = 0;
    for (; k + 4 <= n; k += 4) {
        ++c[0][Bin(v[k], lo, scale)];
        ++c[1][Bin(v[k + 1], lo, scale)];
        ++c[2][Bin(v[k + 2], lo, scale)];
        ++c[3][Bin(v[k + 3], lo, scale)];
    }
    for (; k < n; ++k) ++c[0][Bin(v[k], lo, scale)];
    for (int b = 0; b < 256; ++b) bins[b] += (c[0][b] + c[1][b]) + (c[2][b] + c[3][b]);
}

// The bins of four values a vector, counted into four copies of 32-bit counters folded
// after every piece.
__attribute__((target("avx2"))) void Count4Lanes(const double* v, int64_t n, double lo,
                                                 double scale, int64_t* bins) {
    constexpr int64_t kPiece = int64_t{1} << 24;
    alignas(32) uint32_t c[4][256];
    const __m256d vlo = _mm256_set1_pd(lo), vscale = _mm256_set1_pd(scale);
    const __m256d top = _mm256_set1_pd(255.0), zero = _mm256_setzero_pd();
    int64_t k = 0;
    while (k + 4 <= n) {
        std::memset(c, 0, sizeof c);
        const int64_t end = k + std::min(kPiece, (n - k) & ~int64_t{3});
        for (; k < end; k += 4) {
            __m256d x = _mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(v + k), vlo), vscale);
            // The maximum first: it gives its second operand, 0, for NaN, as Bin does.
            x = _mm256_min_pd(_mm256_max_pd(x, zero), top);
            alignas(16) int32_t b[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(b), _mm256_cvttpd_epi32(x));
            ++c[0][b[0]];
            ++c[1][b[1]];
            ++c[2][b[2]];
            ++c[3][b[3]];
        }
        for (int b = 0; b < 256; ++b)
            bins[b] += (int64_t{c[0][b]} + c[1][b]) + (int64_t{c[2][b]} + c[3][b]);
    }
    for (; k < n; ++k) ++bins[Bin(v[k], lo, scale)];
}

#define DARUR_512 __attribute__((target("avx512f,avx512dq,avx512vl")))

// The processor runs the eight-lane counts (for a set the caller names), and the
// installation permits them (for the counts' own choice).
bool Runs512() {
    return iCpuVectorLevel() >= kVectorAvx512;
}
bool Has512() {
    return iVectorLevel() >= kVectorAvx512;
}

DARUR_512 void Count512(const double* v, int64_t n, double lo, double scale, int64_t* bins) {
    // Lane j counts into copy j; 32-bit counters, folded after every piece.
    constexpr int64_t kPiece = int64_t{1} << 24;
    alignas(64) uint32_t own[8 * 256];
    const __m512d vlo = _mm512_set1_pd(lo), vscale = _mm512_set1_pd(scale);
    const __m512d top = _mm512_set1_pd(255.0), zero = _mm512_setzero_pd();
    int64_t k = 0;
    while (k + 8 <= n) {
        std::memset(own, 0, sizeof own);
        const int64_t vectors = std::min(kPiece, (n - k) & ~int64_t{7}) / 8;
        const double* at = v + k;
        lanecounts::CountHot(own, vectors, [&](int64_t i) DARUR_512 {
            __m512d x = _mm512_mul_pd(_mm512_sub_pd(_mm512_loadu_pd(at + 8 * i), vlo), vscale);
            // The maximum first: it gives its second operand, 0, for NaN, as Bin does.
            x = _mm512_min_pd(_mm512_max_pd(x, zero), top);
            return _mm512_cvttpd_epi32(x);
        });
        k += vectors * 8;
        for (int b = 0; b < 256; ++b) {
            int64_t s = 0;
            for (int j = 0; j < 8; ++j) s += own[j * 256 + b];
            bins[b] += s;
        }
    }
    for (; k < n; ++k) ++bins[Bin(v[k], lo, scale)];
}

}  // namespace

bool Wide() {
    return Has512();
}

bool Count256With(int isa, const double* v, int64_t n, double lo, double scale, int64_t* bins) {
    if (isa == 2) {
        if (!Runs512()) return false;
        // A short row does not pay for the copies.
        if (n >= 1024) {
            Count512(v, n, lo, scale, bins);
            return true;
        }
    } else if (isa == 1) {
        if (iCpuVectorLevel() < kVectorAvx2) return false;
        Count4Lanes(v, n, lo, scale, bins);
        return true;
    } else if (isa != 0) {
        return false;
    }
    CountBase(v, n, lo, scale, bins);
    return true;
}

void Count256(const double* v, int64_t n, double lo, double scale, int64_t* bins) {
    static const int level = iVectorLevel();
    Count256With(level >= kVectorAvx512 ? 2 : level >= kVectorAvx2 ? 1 : 0, v, n, lo, scale, bins);
}

}  // namespace valuebins

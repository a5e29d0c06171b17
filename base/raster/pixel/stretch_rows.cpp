// The float32 stretch in AVX2: four doubles at a time, (v - minimum) * gain as two separate
// operations (no fused multiply-add, whose single rounding could move a byte), then
// max(s, 0) (which gives 0 for NaN: the second operand), min(, 255) and truncation.
#include "StretchRows.h"

#include <immintrin.h>

#include <cstring>

#include "InstructionSets.h"

namespace stretchrows {
namespace {

__attribute__((target("avx2"))) inline __m128i Bytes4(__m128 f, __m256d lo, __m256d k) {
    const __m256d s = _mm256_mul_pd(_mm256_sub_pd(_mm256_cvtps_pd(f), lo), k);
    return _mm256_cvttpd_epi32(
        _mm256_min_pd(_mm256_max_pd(s, _mm256_setzero_pd()), _mm256_set1_pd(255.0)));
}

__attribute__((target("avx2"))) int Stretch256(unsigned char* dst, uint32_t* hist,
                                               const unsigned char* src, int count, double minimum,
                                               double gain) {
    const __m256d lo = _mm256_set1_pd(minimum), k = _mm256_set1_pd(gain);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128 f0 = _mm_loadu_ps(reinterpret_cast<const float*>(src + size_t{4} * i));
        const __m128 f1 = _mm_loadu_ps(reinterpret_cast<const float*>(src + size_t{4} * (i + 4)));
        const __m128i w = _mm_packs_epi32(Bytes4(f0, lo, k), Bytes4(f1, lo, k));  // 0 .. 255 in 16 bits
        const __m128i b = _mm_packus_epi16(w, w);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i), b);
    }
    for (int j = 0; j < i; ++j) ++hist[dst[j]];
    return i;
}

// The processor has AVX2 and the installation permits it.
bool HasAvx2() {
    static const bool has = iVectorLevel() >= kVectorAvx2;
    return has;
}

}  // namespace

int FloatRowToBytes(unsigned char* dst, uint32_t* hist, const unsigned char* src, int count,
                    double minimum, double gain) {
    return HasAvx2() ? Stretch256(dst, hist, src, count, minimum, gain) : 0;
}

}  // namespace stretchrows

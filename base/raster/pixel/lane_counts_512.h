#pragma once
// One count for each of eight 32-bit counter offsets held in a vector, for the AVX-512 row
// kernels: the offsets come out two to a general register, without a round trip through memory.
#include <immintrin.h>

#include <cstdint>

namespace lanecounts {

__attribute__((target("avx512f,avx512dq,avx512vl"), always_inline)) inline void Count8(
    __m256i at, uint32_t* counts) {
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

}  // namespace lanecounts

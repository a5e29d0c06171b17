// Row kernels of the pyramid's linear resampling. The blend is done in 32-bit parts: with
// h = H 2^16 + L (H < 256, L < 2^16) and g = 65536 - fy,
//   h0 g + h1 fy = 2^16 A + B,  A = H0 g + H1 fy < 2^24,  B = L0 g + L1 fy < 2^32,
// so (h0 g + h1 fy) >> 32 = (A + (B >> 16)) >> 16 exactly.
#include "PyramidRows.h"

#include <immintrin.h>

#include <cstring>

#include "InstructionSets.h"

namespace vk {
namespace {

void SpreadRowBase(const unsigned char* r, const int* x, const uint32_t* weight, int width, uint32_t* out) {
    for (int i = 0; i < width; ++i) out[i] = r[x[i]] * (65536 - weight[i]) + r[x[i] + 1] * weight[i];
}

// a (65536 - w) + b w = (a << 16) + (b - a) w, a and b picked from the 16 bytes at the run's
// first pixel.
__attribute__((target("avx2"))) void SpreadRow256(const unsigned char* r, const SpreadPlan& plan, uint32_t* out) {
    const int width = static_cast<int>(plan.x.size());
    const int* x = plan.x.data();
    const uint32_t* weight = plan.weight.data();
    int i = 0;
    for (int run = 0; i + 8 <= width; i += 8, ++run) {
        if (!plan.vector[run]) {
            SpreadRowBase(r, x + i, weight + i, 8, out + i);
            continue;
        }
        const __m256i bytes = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x[i])));
        const unsigned char* c = plan.control.data() + size_t{64} * run;
        const __m256i a = _mm256_shuffle_epi8(bytes, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c)));
        const __m256i b = _mm256_shuffle_epi8(bytes, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + 32)));
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight + i));
        const __m256i v = _mm256_add_epi32(_mm256_slli_epi32(a, 16), _mm256_mullo_epi32(_mm256_sub_epi32(b, a), w));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), v);
    }
    SpreadRowBase(r, x + i, weight + i, width - i, out + i);
}

void BlendRowsBase(const uint32_t* h0, const uint32_t* h1, uint32_t fy, int width, unsigned char* out) {
    const uint32_t gy = 65536 - fy;
    for (int i = 0; i < width; ++i)
        out[i] = static_cast<unsigned char>((uint64_t{h0[i]} * gy + uint64_t{h1[i]} * fy) >> 32);
}

__attribute__((target("avx2"))) void BlendRows256(const uint32_t* h0, const uint32_t* h1, uint32_t fy, int width,
                                                  unsigned char* out) {
    const __m256i g = _mm256_set1_epi32(static_cast<int>(65536 - fy)), f = _mm256_set1_epi32(static_cast<int>(fy));
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    // The low byte of each 32-bit result, eight to the low 8 bytes.
    const __m256i pick = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12,
                                          -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    int i = 0;
    for (; i + 8 <= width; i += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h0 + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h1 + i));
        const __m256i hi = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(a, 16), g),
                                            _mm256_mullo_epi32(_mm256_srli_epi32(b, 16), f));
        const __m256i lo = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(a, low), g),
                                            _mm256_mullo_epi32(_mm256_and_si256(b, low), f));
        const __m256i v = _mm256_srli_epi32(_mm256_add_epi32(hi, _mm256_srli_epi32(lo, 16)), 16);
        const __m256i bytes = _mm256_shuffle_epi8(v, pick);
        const uint32_t first = static_cast<uint32_t>(_mm256_extract_epi32(bytes, 0));
        const uint32_t second = static_cast<uint32_t>(_mm256_extract_epi32(bytes, 4));
        std::memcpy(out + i, &first, 4);
        std::memcpy(out + i + 4, &second, 4);
    }
    BlendRowsBase(h0 + i, h1 + i, fy, width - i, out + i);
}

void GreyRowBase(const unsigned char* table, const unsigned char* src, int width, unsigned char* dst) {
    for (int i = 0; i < width; ++i) dst[3 * i] = dst[3 * i + 1] = dst[3 * i + 2] = table[src[i]];
}

// 32 pixels at a time: the table as 16 runs of 16 bytes, each looked up by the low half of
// every byte and kept where the high half names the run; each grey byte then three times.
__attribute__((target("avx2"))) void GreyRow256(const unsigned char* table, const unsigned char* src, int width,
                                                unsigned char* dst) {
    __m256i runs[16];
    for (int k = 0; k < 16; ++k)
        runs[k] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * k)));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m128i three0 = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
    const __m128i three1 = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
    const __m128i three2 = _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
    int i = 0;
    for (; i + 32 <= width; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i low = _mm256_and_si256(v, nibble);
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
        __m256i g = _mm256_setzero_si256();
        for (int k = 0; k < 16; ++k) {
            const __m256i hit = _mm256_cmpeq_epi8(high, _mm256_set1_epi8(static_cast<char>(k)));
            g = _mm256_or_si256(g, _mm256_and_si256(hit, _mm256_shuffle_epi8(runs[k], low)));
        }
        unsigned char* d = dst + size_t{3} * i;
        for (int half = 0; half < 2; ++half) {
            const __m128i h = half ? _mm256_extracti128_si256(g, 1) : _mm256_castsi256_si128(g);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 48 * half), _mm_shuffle_epi8(h, three0));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 48 * half + 16), _mm_shuffle_epi8(h, three1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 48 * half + 32), _mm_shuffle_epi8(h, three2));
        }
    }
    GreyRowBase(table, src + i, width - i, dst + size_t{3} * i);
}

// The processor has AVX2 and the installation permits it.
bool HasAvx2() {
    static const bool has = iVectorLevel() >= kVectorAvx2;
    return has;
}

}  // namespace

void PlanSpread(const int* x, const uint32_t* weight, int width, SpreadPlan& plan) {
    plan.x.assign(x, x + width);
    plan.weight.assign(weight, weight + width);
    plan.useVector = HasAvx2();
    const int runs = width / 8;
    plan.vector.assign(static_cast<size_t>(runs), 0);
    plan.control.assign(static_cast<size_t>(runs) * 64, 0x80);
    if (!plan.useVector) return;
    for (int run = 0; run < runs; ++run) {
        const int* rx = x + 8 * run;
        bool fits = true;
        for (int k = 0; k < 8; ++k) fits = fits && rx[k] >= rx[0] && rx[k] + 1 - rx[0] < 16;
        if (!fits) continue;
        plan.vector[run] = 1;
        // Lane k of 8 (4 per 128-bit half, each half holding the same 16 bytes) takes byte
        // x[k] - x[0] (a) or one more (b) into its low byte; 0x80 zeroes the rest.
        unsigned char* c = plan.control.data() + size_t{64} * run;
        for (int k = 0; k < 8; ++k) {
            c[4 * k] = static_cast<unsigned char>(rx[k] - rx[0]);
            c[32 + 4 * k] = static_cast<unsigned char>(rx[k] + 1 - rx[0]);
        }
    }
}

void SpreadRow(const unsigned char* r, const SpreadPlan& plan, uint32_t* out) {
    if (plan.useVector)
        SpreadRow256(r, plan, out);
    else
        SpreadRowBase(r, plan.x.data(), plan.weight.data(), static_cast<int>(plan.x.size()), out);
}

void GreyRow(const unsigned char* table, const unsigned char* src, int width, unsigned char* dst) {
    if (HasAvx2())
        GreyRow256(table, src, width, dst);
    else
        GreyRowBase(table, src, width, dst);
}

void BlendRows(const uint32_t* h0, const uint32_t* h1, uint32_t fy, int width, unsigned char* out) {
    if (HasAvx2())
        BlendRows256(h0, h1, fy, width, out);
    else
        BlendRowsBase(h0, h1, fy, width, out);
}

}  // namespace vk

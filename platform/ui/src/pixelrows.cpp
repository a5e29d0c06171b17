#include "pixelrows.h"

#include <immintrin.h>

namespace plat::ui {

namespace {

void Bgr24ToRgb32Plain(const unsigned char* src, uint32_t* dst, int n) {
    for (int i = 0; i < n; ++i, src += 3)
        dst[i] = 0xff000000u | uint32_t{src[2]} << 16 | uint32_t{src[1]} << 8 | src[0];
}

// Four pixels per 16-byte load: a load reads 4 bytes past the 12 it uses, so the last
// pixels (fewer than 6 left) go the plain way.
__attribute__((target("ssse3"))) void Bgr24ToRgb32Ssse3(const unsigned char* src, uint32_t* dst,
                                                       int n) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    for (; i + 6 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_shuffle_epi8(v, spread), alpha));
    }
    Bgr24ToRgb32Plain(src + 3 * i, dst + i, n - i);
}

}  // namespace

void Bgr24ToRgb32(const unsigned char* src, uint32_t* dst, int n) {
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3)
        Bgr24ToRgb32Ssse3(src, dst, n);
    else
        Bgr24ToRgb32Plain(src, dst, n);
}

}  // namespace plat::ui

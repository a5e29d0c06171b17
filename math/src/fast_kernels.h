// Kernels of the fast engine: one instantiation per order and direction, compiled once
// per instruction set (see fft_simd.h).
#pragma once

#include "fast_tables.h"
#include "fft_simd.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace calcwerk::CALCWERK_ISA {

template <bool Inverse>
inline void Twiddle(const float* t, std::size_t m, __m128& wr, __m128& wi) {
    wr = _mm_set1_ps(t[2 * m]);
    wi = _mm_set1_ps(Inverse ? t[2 * m + 1] : -t[2 * m + 1]);
}

template <int P, bool Inverse>
void Kernel(float* x) {
    constexpr std::size_t N = std::size_t(1) << P;
    const float* t = fast::Twiddles(P);
    const std::uint64_t* swaps = fast::Swaps(P);
    const __m128 sign = Inverse ? _mm_setzero_ps() : _mm_set1_ps(-0.0f);
    __m128 wr, wi;

    if constexpr (P > 3) {
        // Stage 1: RI4 in, R4I4 out.
        constexpr std::size_t h = N / 2;
        Twiddle<Inverse>(t, 0, wr, wi);
        for (std::size_t j = 0; j < h; j += 4) {
            C4 a = LoadRI4(x + 2 * j), b = LoadRI4(x + 2 * (j + h));
            Butterfly(a, b, wr, wi);
            StoreR4I4(x + 2 * j, a);
            StoreR4I4(x + 2 * (j + h), b);
        }
        // Stages 2 .. P-3 on R4I4, one twiddle per block.
        for (int s = 2; s <= P - 3; ++s) {
            const std::size_t blocks = std::size_t(1) << (s - 1);
            const std::size_t len = N >> (s - 1), half = len / 2;
            for (std::size_t m = 0; m < blocks; ++m) {
                const Twiddle8 w = MakeTwiddle(t[2 * m], Inverse ? t[2 * m + 1] : -t[2 * m + 1]);
                float* base = x + 2 * m * len;
                for (std::size_t j = 0; j < half; j += 4) {
                    Group a = LoadGroup(base + 2 * j), b = LoadGroup(base + 2 * (j + half));
                    GroupButterfly(a, b, w);
                    StoreGroup(base + 2 * j, a);
                    StoreGroup(base + 2 * (j + half), b);
                }
            }
        }
    }

    // Stages P-2, P-1, P fused per group of eight values; R4I4 in (RI4 for order 3), RI4 out.
    const __m128 inv = _mm_set1_ps(1.0f / t[N]);
    for (std::size_t g = 0; g < N / 8; ++g) {
        float* p = x + 16 * g;
        C4 A, B;
        if constexpr (P == 3) {
            A = LoadRI4(p);
            B = LoadRI4(p + 8);
        } else {
            A = LoadR4I4(p);
            B = LoadR4I4(p + 8);
        }
        __m128 w0r, w0i, w1r, w1i, w2r, w2i;
        Twiddle<Inverse>(t, g, w0r, w0i);
        // T[2g], T[2g+1] as lanes {a, a, b, b}
        const __m128 pair = _mm_loadu_ps(t + 4 * g);
        w1r = _mm_shuffle_ps(pair, pair, _MM_SHUFFLE(2, 2, 0, 0));
        w1i = _mm_xor_ps(_mm_shuffle_ps(pair, pair, _MM_SHUFFLE(3, 3, 1, 1)), sign);
        // T[4g .. 4g+3] in lane order {0, 2, 1, 3}
        SplitPairs4(t + 8 * g, w2r, w2i);
        w2r = Order0213(w2r);
        w2i = _mm_xor_ps(Order0213(w2i), sign);
        Radix8(A, B, w0r, w0i, w1r, w1i, w2r, w2i);
        if constexpr (Inverse) {
            // Division by N (a power of two: the product by 1/N is exact).
            A = Scale(A, inv);
            B = Scale(B, inv);
        }
        StoreRI4(p, A);
        StoreRI4(p + 8, B);
    }

    // Bit-reversal exchanges, two per step.
    constexpr std::size_t pairs = (N - (std::size_t(1) << ((P + 1) / 2))) / 2;
    static_assert(pairs % 2 == 0);
    for (std::size_t k = 0; k < pairs; k += 2) {
        const std::uint64_t* e = swaps + 2 * k;
        Exchange8(x + 2 * e[0], x + 2 * e[1]);
        Exchange8(x + 2 * e[2], x + 2 * e[3]);
    }
}

template <bool Inverse, std::size_t... I>
const fast::KernelFn* KernelTable(std::index_sequence<I...>) {
    static constexpr fast::KernelFn table[] = {&Kernel<int(I) + 3, Inverse>...};
    return table;
}

}  // namespace calcwerk::CALCWERK_ISA

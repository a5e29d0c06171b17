// Row and column kernels of BFFT_RI4_RI4, compiled once per instruction set (see fft_simd.h).
#pragma once

#include "fft_simd.h"
#include "rowcol_params.h"

#include <cstddef>
#include <cstdint>

namespace calcwerk::CALCWERK_ISA {

inline void Entry(const float* tw, __m128& wr, __m128& wi) {
    wr = _mm_set1_ps(tw[0]);
    wi = _mm_set1_ps(tw[1]);
}

// First radix-4 stage (twiddles 1, 1 and -i / +i), four quarters of q values; RI4 in, R4I4 out.
template <bool Inverse, class At>
inline void FirstRadix4(At at, std::size_t j, std::size_t q) {
    float *p0 = at(j), *p1 = at(j + q), *p2 = at(j + 2 * q), *p3 = at(j + 3 * q);
    C4 a = LoadRI4(p0), b = LoadRI4(p1), c = LoadRI4(p2), d = LoadRI4(p3);
    const C4 a1 = Add(a, c), c1 = Sub(a, c), b1 = Add(b, d), d1 = MulI<Inverse>(Sub(b, d));
    StoreR4I4(p0, Add(a1, b1));
    StoreR4I4(p1, Sub(a1, b1));
    StoreR4I4(p2, Add(c1, d1));
    StoreR4I4(p3, Sub(c1, d1));
}

template <class At>
inline void FirstRadix2(At at, std::size_t j, std::size_t h) {
    float *p0 = at(j), *p1 = at(j + h);
    const C4 a = LoadRI4(p0), b = LoadRI4(p1);
    StoreR4I4(p0, Add(a, b));
    StoreR4I4(p1, Sub(a, b));
}

template <bool Inverse>
void RowTransform(const rowcol::Params& blk, float* x) {
    const int p = int(blk.order);
    if (p < 6 || !x || !blk.twiddles) return;
    const std::size_t n = std::size_t(1) << p;
    const float* tw = blk.twiddles;
    auto at = [x](std::size_t k) { return x + 2 * k; };
    int level;
    if (p % 2 == 0) {
        for (std::size_t j = 0; j < n / 2; j += 4) FirstRadix2(at, j, n / 2);
        tw += 2;
        level = p - 2;
    } else {
        for (std::size_t j = 0; j < n / 4; j += 4) FirstRadix4<Inverse>(at, j, n / 4);
        tw += 6;
        level = p - 3;
    }
    for (; level > 2; level -= 2) {
        const std::size_t d = std::size_t(1) << level, q = d / 2;
        for (std::size_t f = 0; f < n; f += 2 * d, tw += 6)
            for (std::size_t k = 0; k < q; k += 4)
                GroupRadix4(at(f + k), at(f + k + q), at(f + k + 2 * q), at(f + k + 3 * q), tw);
    }
    // Final radix-8: seven entries per group of eight values.
    const __m128 inv = _mm_set1_ps(1.0f / float(n));
    for (std::size_t f = 0; f < n; f += 8, tw += 14) {
        C4 A = LoadR4I4(at(f)), B = LoadR4I4(at(f + 4));
        __m128 w0r, w0i, w1r, w1i, w2r, w2i;
        Entry(tw, w0r, w0i);
        const __m128 e12 = _mm_loadu_ps(tw + 2);  // entries f>>1, (f+4)>>1
        w1r = _mm_shuffle_ps(e12, e12, _MM_SHUFFLE(2, 2, 0, 0));
        w1i = _mm_shuffle_ps(e12, e12, _MM_SHUFFLE(3, 3, 1, 1));
        SplitPairs4(tw + 6, w2r, w2i);  // entries f, f+2, f+4, f+6
        w2r = Order0213(w2r);
        w2i = Order0213(w2i);
        Radix8(A, B, w0r, w0i, w1r, w1i, w2r, w2i);
        if constexpr (Inverse) {
            A = Scale(A, inv);
            B = Scale(B, inv);
        }
        StoreRI4(at(f), A);
        StoreRI4(at(f + 4), B);
    }
    const std::int32_t* rs = blk.resort;
    for (std::int64_t k = 0; k < blk.pairs; ++k)
        Exchange8(at(std::size_t(rs[2 * k])), at(std::size_t(rs[2 * k + 1])));
}

template <bool Inverse>
void ColTransform(const rowcol::Params& blk, float* start, std::int64_t columns) {
    const int p = int(blk.order);
    if (p < 6 || !start || !blk.twiddles || columns < 8) return;
    const std::size_t n = std::size_t(1) << p;
    const std::size_t groups = std::size_t(columns / 8) * 2;  // groups of four columns
    const std::int64_t len = blk.rowLength;
    auto row = [start, len](std::size_t j) {
        return reinterpret_cast<float*>(reinterpret_cast<char*>(start) + std::int64_t(j) * len);
    };
    const float* tw = blk.twiddles;
    int level;
    if (p % 2 == 1) {
        for (std::size_t j = 0; j < n / 2; ++j) {
            float *r0 = row(j), *r1 = row(j + n / 2);
            for (std::size_t g = 0; g < groups; ++g) {
                float* c0 = r0 + 8 * g;
                float* c1 = r1 + 8 * g;
                FirstRadix2([&](std::size_t k) { return k == 0 ? c0 : c1; }, 0, 1);
            }
        }
        tw += 2;
        level = p - 2;
    } else {
        const std::size_t q = n / 4;
        for (std::size_t j = 0; j < q; ++j) {
            float* r[4] = {row(j), row(j + q), row(j + 2 * q), row(j + 3 * q)};
            for (std::size_t g = 0; g < groups; ++g) {
                const std::size_t o = 8 * g;
                FirstRadix4<Inverse>([&](std::size_t k) { return r[k] + o; }, 0, 1);
            }
        }
        tw += 6;
        level = p - 3;
    }
    for (; level >= 1; level -= 2) {
        const std::size_t d = std::size_t(1) << level, q = d / 2;
        for (std::size_t f = 0; f < n; f += 2 * d, tw += 6)
            for (std::size_t k = 0; k < q; ++k) {
                float *r0 = row(f + k), *r1 = row(f + k + q), *r2 = row(f + k + 2 * q),
                      *r3 = row(f + k + 3 * q);
                for (std::size_t g = 0; g < groups; ++g) {
                    const std::size_t o = 8 * g;
                    GroupRadix4(r0 + o, r1 + o, r2 + o, r3 + o, tw);
                }
            }
    }
    // Resort with R4I4 -> RI4 (and the inverse scaling); fixed points convert in place.
    const __m128 inv = _mm_set1_ps(1.0f / float(n));
    auto out = [&](C4 v) { return Inverse ? Scale(v, inv) : v; };
    const std::int32_t* rs = blk.resort;
    for (std::int64_t k = 0; k < blk.pairs; ++k) {
        float* a = row(std::size_t(rs[2 * k]));
        float* b = row(std::size_t(rs[2 * k + 1]));
        for (std::size_t g = 0; g < groups; ++g) {
            const std::size_t o = 8 * g;
            const C4 va = LoadR4I4(a + o);
            if (a == b) {
                StoreRI4(a + o, out(va));
            } else {
                const C4 vb = LoadR4I4(b + o);
                StoreRI4(a + o, out(vb));
                StoreRI4(b + o, out(va));
            }
        }
    }
}

}  // namespace calcwerk::CALCWERK_ISA

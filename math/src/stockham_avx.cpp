// Stockham kernels (this unit is built with -mavx; it runs only where Available()).
#define CALCWERK_ISA avx
#include "fast_kernels.h"
#include "stockham.h"

#include <immintrin.h>

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace calcwerk::stockham {
namespace {

using V = __m256;  // four complex values, interleaved

inline V Ld(const float* p) {
    return _mm256_loadu_ps(p);
}
inline void St(float* p, V v) {
    _mm256_storeu_ps(p, v);
}
inline V Bc(const float* p) {
    return _mm256_broadcast_ss(p);
}

// a * (wr + i wi), wr and wi duplicated over each pair.
inline V CMul(V a, V wr, V wi) {
    return _mm256_addsub_ps(_mm256_mul_ps(a, wr), _mm256_mul_ps(_mm256_permute_ps(a, 0xB1), wi));
}
// a * w, w interleaved.
inline V CMulV(V a, V w) {
    return CMul(a, _mm256_moveldup_ps(w), _mm256_movehdup_ps(w));
}

// i * z
inline V MulJ(V z) {
    const V sign = _mm256_setr_ps(-0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f);
    return _mm256_xor_ps(_mm256_permute_ps(z, 0xB1), sign);
}

// Four-point transform without twiddles: y0 = a+b+c+d, y1 = a -/+ i b - c +/- i d, ...
template <bool Inv>
inline void Dft4(V a, V b, V c, V d, V& y0, V& y1, V& y2, V& y3) {
    const V apc = _mm256_add_ps(a, c), amc = _mm256_sub_ps(a, c);
    const V bpd = _mm256_add_ps(b, d), jb = MulJ(_mm256_sub_ps(b, d));
    y0 = _mm256_add_ps(apc, bpd);
    y2 = _mm256_sub_ps(apc, bpd);
    if constexpr (Inv) {
        y1 = _mm256_add_ps(amc, jb);
        y3 = _mm256_sub_ps(amc, jb);
    } else {
        y1 = _mm256_sub_ps(amc, jb);
        y3 = _mm256_add_ps(amc, jb);
    }
}

// 4x4 transpose of complex values (64-bit elements).
inline void Transpose4(V& r0, V& r1, V& r2, V& r3) {
    const __m256d a = _mm256_castps_pd(r0), b = _mm256_castps_pd(r1);
    const __m256d c = _mm256_castps_pd(r2), d = _mm256_castps_pd(r3);
    const __m256d t0 = _mm256_unpacklo_pd(a, b), t1 = _mm256_unpackhi_pd(a, b);
    const __m256d t2 = _mm256_unpacklo_pd(c, d), t3 = _mm256_unpackhi_pd(c, d);
    r0 = _mm256_castpd_ps(_mm256_permute2f128_pd(t0, t2, 0x20));
    r1 = _mm256_castpd_ps(_mm256_permute2f128_pd(t1, t3, 0x20));
    r2 = _mm256_castpd_ps(_mm256_permute2f128_pd(t0, t2, 0x31));
    r3 = _mm256_castpd_ps(_mm256_permute2f128_pd(t1, t3, 0x31));
}

// Radix-4 pass of s interleaved transforms of length n (s a multiple of 4), complex
// indices: in[q + is * j], out[q + s * (4 p + k)], j = p + k n/4.
template <bool Inv>
void Pass(const float* in, std::size_t is, float* out, std::size_t n, std::size_t s,
          const float* tw) {
    const std::size_t m = n / 4;
    const std::size_t im = 2 * is * m;
    for (std::size_t p = 0; p < m; ++p, tw += 6) {
        const V w1r = Bc(tw), w1i = Bc(tw + 1), w2r = Bc(tw + 2), w2i = Bc(tw + 3),
                w3r = Bc(tw + 4), w3i = Bc(tw + 5);
        const float* i0 = in + 2 * is * p;
        float* o0 = out + 8 * s * p;
        for (std::size_t q = 0; q < 2 * s; q += 8) {
            V y0, y1, y2, y3;
            Dft4<Inv>(Ld(i0 + q), Ld(i0 + im + q), Ld(i0 + 2 * im + q), Ld(i0 + 3 * im + q), y0, y1,
                      y2, y3);
            St(o0 + q, y0);
            St(o0 + 2 * s + q, CMul(y1, w1r, w1i));
            St(o0 + 4 * s + q, CMul(y2, w2r, w2i));
            St(o0 + 6 * s + q, CMul(y3, w3r, w3i));
        }
    }
}

// The first pass of one transform (s = 1): four groups p at a time, then transposed.
template <bool Inv>
void FirstPass(const float* in, float* out, std::size_t n, const float* tw) {
    const std::size_t m = n / 4;
    for (std::size_t p = 0; p < m; p += 4, tw += 24) {
        const float* i0 = in + 2 * p;
        V y0, y1, y2, y3;
        Dft4<Inv>(Ld(i0), Ld(i0 + 2 * m), Ld(i0 + 4 * m), Ld(i0 + 6 * m), y0, y1, y2, y3);
        // The duplicating loads of the twiddles cost no shuffles.
        y1 = CMulV(y1, Ld(tw));
        y2 = CMulV(y2, Ld(tw + 8));
        y3 = CMulV(y3, Ld(tw + 16));
        Transpose4(y0, y1, y2, y3);
        float* o = out + 8 * p;
        St(o, y0);
        St(o + 8, y1);
        St(o + 16, y2);
        St(o + 24, y3);
    }
}

// Output addressing of the last pass: contiguous, or rows of eight values 'pitch'
// complex values apart.
struct Contiguous {
    float* base;
    float* operator()(std::size_t idx) const { return base + 2 * idx; }
};
struct Pitched {
    float* base;
    std::size_t pitch;
    float* operator()(std::size_t idx) const { return base + 2 * ((idx >> 3) * pitch + (idx & 7)); }
};

// Last pass, length 4, no twiddles: in[q + s k] -> out(q + s k); may run in place.
template <bool Inv, class Out>
void Last4(const float* in, Out out, std::size_t s, bool scale, float k) {
    const V f = _mm256_set1_ps(k);
    for (std::size_t q = 0; q < s; q += 4) {
        V y0, y1, y2, y3;
        const float* i = in + 2 * q;
        Dft4<Inv>(Ld(i), Ld(i + 2 * s), Ld(i + 4 * s), Ld(i + 6 * s), y0, y1, y2, y3);
        if (scale) {
            y0 = _mm256_mul_ps(y0, f);
            y1 = _mm256_mul_ps(y1, f);
            y2 = _mm256_mul_ps(y2, f);
            y3 = _mm256_mul_ps(y3, f);
        }
        St(out(q), y0);
        St(out(q + s), y1);
        St(out(q + 2 * s), y2);
        St(out(q + 3 * s), y3);
    }
}

// Eight-point transform without outer twiddles, a[] in natural order, y[] out.
template <bool Inv>
inline void Dft8(const V* a, V* y) {
    const V h = _mm256_set1_ps(0.70710678118654752f);
    V u[4], v[4];
    for (int j = 0; j < 4; ++j) {
        u[j] = _mm256_add_ps(a[j], a[j + 4]);
        v[j] = _mm256_sub_ps(a[j], a[j + 4]);
    }
    // v1 *= (1 -/+ i)/sqrt2, v2 *= -/+ i, v3 *= (-1 -/+ i)/sqrt2
    const V j1 = MulJ(v[1]), j3 = MulJ(v[3]);
    if constexpr (Inv) {
        v[1] = _mm256_mul_ps(_mm256_add_ps(v[1], j1), h);
        v[2] = MulJ(v[2]);
        v[3] = _mm256_mul_ps(_mm256_sub_ps(j3, v[3]), h);
    } else {
        v[1] = _mm256_mul_ps(_mm256_sub_ps(v[1], j1), h);
        v[2] = _mm256_sub_ps(_mm256_setzero_ps(), MulJ(v[2]));
        v[3] = _mm256_mul_ps(_mm256_sub_ps(_mm256_setzero_ps(), _mm256_add_ps(v[3], j3)), h);
    }
    Dft4<Inv>(u[0], u[1], u[2], u[3], y[0], y[2], y[4], y[6]);
    Dft4<Inv>(v[0], v[1], v[2], v[3], y[1], y[3], y[5], y[7]);
}

// Radix-8 pass, addressed as Pass: in[q + is j], out[q + s (8 p + k)], j = p + k n/8.
template <bool Inv>
void Pass8(const float* in, std::size_t is, float* out, std::size_t n, std::size_t s,
           const float* tw) {
    const std::size_t m = n / 8;
    const std::size_t im = 2 * is * m;
    for (std::size_t p = 0; p < m; ++p, tw += 14) {
        V wr[7], wi[7];
        for (int k = 0; k < 7; ++k) {
            wr[k] = Bc(tw + 2 * k);
            wi[k] = Bc(tw + 2 * k + 1);
        }
        const float* i0 = in + 2 * is * p;
        float* o0 = out + 16 * s * p;
        for (std::size_t q = 0; q < 2 * s; q += 8) {
            V a[8], y[8];
            for (int k = 0; k < 8; ++k) a[k] = Ld(i0 + k * im + q);
            Dft8<Inv>(a, y);
            St(o0 + q, y[0]);
            for (int k = 1; k < 8; ++k) St(o0 + 2 * s * k + q, CMul(y[k], wr[k - 1], wi[k - 1]));
        }
    }
}

// Last pass, length 8, no twiddles beyond the eighth roots.
template <bool Inv, class Out>
void Last8(const float* in, Out out, std::size_t s, bool scale, float k) {
    const V f = _mm256_set1_ps(k);
    for (std::size_t q = 0; q < s; q += 4) {
        const float* i = in + 2 * q;
        V a[8], y[8];
        for (int j = 0; j < 8; ++j) a[j] = Ld(i + 2 * s * j);
        Dft8<Inv>(a, y);
        for (int j = 0; j < 8; ++j) St(out(q + s * j), scale ? _mm256_mul_ps(y[j], f) : y[j]);
    }
}

// The same with radix 8 (s = 1), each value's eight outputs stored as one row.
template <bool Inv>
void FirstPass8(const float* in, float* out, std::size_t n, const float* tw) {
    const std::size_t m = n / 8;
    for (std::size_t p = 0; p < m; p += 4, tw += 56) {
        const float* i0 = in + 2 * p;
        V a[8], y[8];
        for (int k = 0; k < 8; ++k) a[k] = Ld(i0 + 2 * m * k);
        Dft8<Inv>(a, y);
        for (int k = 1; k < 8; ++k) y[k] = CMulV(y[k], Ld(tw + 8 * (k - 1)));
        Transpose4(y[0], y[1], y[2], y[3]);
        Transpose4(y[4], y[5], y[6], y[7]);
        float* o = out + 16 * p;
        for (int i = 0; i < 4; ++i) {
            St(o + 16 * i, y[i]);
            St(o + 16 * i + 8, y[i + 4]);
        }
    }
}

// Scratch storage of the calling thread, grown on demand.
struct ScratchFree {
    void operator()(float* p) const { ::operator delete[](p, std::align_val_t(64)); }
};
thread_local std::unique_ptr<float[], ScratchFree> t_scratch;
thread_local std::size_t t_scratchFloats = 0;

float* Scratch(std::size_t floats) {
    if (t_scratchFloats < floats) {
        float* p = static_cast<float*>(
            ::operator new[](floats * sizeof(float), std::align_val_t(64), std::nothrow));
        if (!p) return nullptr;
        t_scratch.reset(p);
        t_scratchFloats = floats;
    }
    return t_scratch.get();
}

// Ends the transform whose last pass reads 'cur' with stride s (n = 4 or 8 values left).
template <bool Inv, class Out>
void Last(const float* cur, Out out, std::size_t n, std::size_t s, bool scale, float k) {
    if (n == 4)
        Last4<Inv>(cur, out, s, scale, k);
    else
        Last8<Inv>(cur, out, s, scale, k);
}

template <bool Inv>
void OneDim(float* x, int order, const Tables& t, float* y) {
    const std::size_t total = std::size_t(1) << order;
    const std::size_t first = std::size_t(FirstRadix(order));
    if (first == 8)
        FirstPass8<Inv>(x, y, total, t.first[Inv]);
    else
        FirstPass<Inv>(x, y, total, t.first[Inv]);
    int r[16], last = 0;
    const int count = Plan(order - FirstBits(order), r, &last);
    const float* tw = t.pass[Inv];
    float* cur = y;
    float* dst = x;
    std::size_t n = total / first, s = first;
    for (int i = 0; i < count; ++i) {
        const std::size_t R = std::size_t(r[i]);
        if (R == 8)
            Pass8<Inv>(cur, s, dst, n, s, tw);
        else
            Pass<Inv>(cur, s, dst, n, s, tw);
        tw += 2 * (R - 1) * (n / R);
        std::swap(cur, dst);
        n /= R;
        s *= R;
    }
    Last<Inv>(cur, Contiguous{x}, n, s, Inv, 1.0f / float(total));
}

// Eight interleaved transforms of length 2^order: element j of lane l at in[l + is j];
// passes between a and b; the result goes through 'out' (index l + 8 k).
template <bool Inv, class Out>
void Batch8(const float* in, std::size_t is, int order, const float* tw, float* a, float* b,
            Out out, bool scale, float k) {
    int r[16], last = 0;
    const int count = Plan(order, r, &last);
    std::size_t n = std::size_t(1) << order, s = 8;
    const float* cur = in;
    float* dst = a;
    for (int i = 0; i < count; ++i) {
        const std::size_t R = std::size_t(r[i]);
        if (R == 8)
            Pass8<Inv>(cur, is, dst, n, s, tw);
        else
            Pass<Inv>(cur, is, dst, n, s, tw);
        tw += 2 * (R - 1) * (n / R);
        cur = dst;
        dst = dst == a ? b : a;
        n /= R;
        s *= R;
        is = s;
    }
    Last<Inv>(cur, out, n, s, scale, k);
}

template <bool Inv>
void FourStep(float* x, int order, const Tables& t, float* scratch) {
    const int p1 = order / 2, p2 = order - p1;
    const std::size_t n1 = std::size_t(1) << p1, n2 = std::size_t(1) << p2;
    const Tables& t1 = *Prepare(p1);
    const Tables& t2 = *Prepare(p2);
    float* tr = scratch;                 // N values, transposed intermediate
    float* a = scratch + 2 * (n1 * n2);  // 8 max(n1, n2) values each
    float* b = a + 16 * n2;
    // Columns: x[n2 j1 + j2] over j1, eight columns j2 = 8 c + l at a time.
    for (std::size_t c = 0; c < n2 / 8; ++c) {
        Batch8<Inv>(x + 16 * c, n2, p1, t1.batch[Inv], a, b, Contiguous{a}, false, 1.0f);
        const float* lane = t.lane[Inv];
        const float* blk = t.block[Inv] + 2 * n1 * c;
        // y[k1][l] * W^(k1 (8c + l)), written to tr[(8 c + l) n1 + k1].
        for (std::size_t k1 = 0; k1 < n1; k1 += 4) {
            V lo[4], hi[4];
            for (int i = 0; i < 4; ++i) {
                const std::size_t r = k1 + i;
                const V br = Bc(blk + 2 * r), bi = Bc(blk + 2 * r + 1);
                const V wlo = CMul(Ld(lane + 16 * r), br, bi),
                        whi = CMul(Ld(lane + 16 * r + 8), br, bi);
                lo[i] = CMulV(Ld(a + 16 * r), wlo);
                hi[i] = CMulV(Ld(a + 16 * r + 8), whi);
            }
            Transpose4(lo[0], lo[1], lo[2], lo[3]);
            Transpose4(hi[0], hi[1], hi[2], hi[3]);
            float* o = tr + 2 * (8 * c * n1 + k1);
            for (int l = 0; l < 4; ++l) {
                St(o + 2 * n1 * l, lo[l]);
                St(o + 2 * n1 * (l + 4), hi[l]);
            }
        }
    }
    // Rows: tr[j2 n1 + k1] over j2, eight k1 = 8 c + l at a time, to x[k1 + n1 k2].
    for (std::size_t c = 0; c < n1 / 8; ++c)
        Batch8<Inv>(tr + 16 * c, n1, p2, t2.batch[Inv], a, b, Pitched{x + 16 * c, n1}, Inv,
                    1.0f / float(n1 * n2));
}

template <bool Inv>
bool Run(float* x, int order) {
    const Tables* t = Prepare(order);
    if (!t) return false;
    const std::size_t total = std::size_t(1) << order;
    if (order < kSplitOrder) {
        float* y = Scratch(2 * total);
        if (!y) return false;
        OneDim<Inv>(x, order, *t, y);
    } else {
        const std::size_t n2 = std::size_t(1) << (order - order / 2);
        float* s = Scratch(2 * total + 32 * n2);
        if (!s) return false;
        FourStep<Inv>(x, order, *t, s);
    }
    return true;
}

template <int P, bool Inv>
void Kernel(float* x) {
    if constexpr (P < kMinOrder)
        avx::Kernel<P, Inv>(x);
    else if (!Run<Inv>(x, P))
        avx::Kernel<P, Inv>(x);
}

template <bool Inv, std::size_t... I>
const fast::KernelFn* Table(std::index_sequence<I...>) {
    static constexpr fast::KernelFn table[] = {&Kernel<int(I) + 3, Inv>...};
    return table;
}

}  // namespace

bool Transform(float* x, int order, bool inverse) {
    if (!x) return false;
    return inverse ? Run<true>(x, order) : Run<false>(x, order);
}

const fast::KernelFn* Kernels(bool inverse) {
    return inverse ? Table<true>(std::make_index_sequence<19>())
                   : Table<false>(std::make_index_sequence<19>());
}

}  // namespace calcwerk::stockham

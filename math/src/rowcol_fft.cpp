#include "RowColFFT.h"

#include "fft_simd.h"

#include <cmath>

using namespace calcwerk::simd;

namespace {

constexpr double kTwoPi = 6.283185307179586;

std::uint32_t BitRev(std::uint64_t v, int bits)
{
    std::uint32_t r = 0;
    for (int b = 0; b < bits; ++b, v >>= 1)
        r = (r << 1) | std::uint32_t(v & 1u);
    return r;
}

// Appends the entry for x: (cos, sin) to the inverse table, (cos, -sin) to the forward one.
struct TableWriter {
    std::vector<float>& fwd;
    std::vector<float>& inv;
    int p;
    void Entry(std::uint64_t x)
    {
        const double n = std::ldexp(1.0, p);
        const double theta = double(BitRev(x, p)) * kTwoPi / n;
        const float c = float(std::cos(theta)), s = float(std::sin(theta));
        inv.push_back(c);
        inv.push_back(s);
        fwd.push_back(c);
        fwd.push_back(-s);
    }
};

inline void Entry(const float* tw, __m128& wr, __m128& wi)
{
    wr = _mm_set1_ps(tw[0]);
    wi = _mm_set1_ps(tw[1]);
}

// First radix-4 stage (twiddles 1, 1 and -i / +i), four quarters of q values; RI4 in, R4I4 out.
template <bool Inverse, class At>
inline void FirstRadix4(At at, std::size_t j, std::size_t q)
{
    float *p0 = at(j), *p1 = at(j + q), *p2 = at(j + 2 * q), *p3 = at(j + 3 * q);
    C4 a = LoadRI4(p0), b = LoadRI4(p1), c = LoadRI4(p2), d = LoadRI4(p3);
    const C4 a1 = Add(a, c), c1 = Sub(a, c), b1 = Add(b, d), d1 = MulI<Inverse>(Sub(b, d));
    StoreR4I4(p0, Add(a1, b1));
    StoreR4I4(p1, Sub(a1, b1));
    StoreR4I4(p2, Add(c1, d1));
    StoreR4I4(p3, Sub(c1, d1));
}

template <class At>
inline void FirstRadix2(At at, std::size_t j, std::size_t h)
{
    float *p0 = at(j), *p1 = at(j + h);
    const C4 a = LoadRI4(p0), b = LoadRI4(p1);
    StoreR4I4(p0, Add(a, b));
    StoreR4I4(p1, Sub(a, b));
}

// Two radix-2 levels on R4I4 groups: spans 2q and q with twiddles w1 (span 2q),
// w2 and w3 (span q, first and second half).
inline void Radix4(float* p0, float* p1, float* p2, float* p3, const float* tw)
{
    __m128 r, i;
    C4 a = LoadR4I4(p0), b = LoadR4I4(p1), c = LoadR4I4(p2), d = LoadR4I4(p3);
    Entry(tw, r, i);
    Butterfly(a, c, r, i);
    Butterfly(b, d, r, i);
    Entry(tw + 2, r, i);
    Butterfly(a, b, r, i);
    Entry(tw + 4, r, i);
    Butterfly(c, d, r, i);
    StoreR4I4(p0, a);
    StoreR4I4(p1, b);
    StoreR4I4(p2, c);
    StoreR4I4(p3, d);
}

template <bool Inverse>
void RowTransform(const BFFT_RI4_RI4::RowBlock& blk, float* x)
{
    const int p = int(blk.order);
    if (p < 6 || !x || !blk.twiddles)
        return;
    const std::size_t n = std::size_t(1) << p;
    const float* tw = blk.twiddles;
    auto at = [x](std::size_t k) { return x + 2 * k; };
    int level;
    if (p % 2 == 0) {
        for (std::size_t j = 0; j < n / 2; j += 4)
            FirstRadix2(at, j, n / 2);
        tw += 2;
        level = p - 2;
    } else {
        for (std::size_t j = 0; j < n / 4; j += 4)
            FirstRadix4<Inverse>(at, j, n / 4);
        tw += 6;
        level = p - 3;
    }
    for (; level > 2; level -= 2) {
        const std::size_t d = std::size_t(1) << level, q = d / 2;
        for (std::size_t f = 0; f < n; f += 2 * d, tw += 6)
            for (std::size_t k = 0; k < q; k += 4)
                Radix4(at(f + k), at(f + k + q), at(f + k + 2 * q), at(f + k + 3 * q), tw);
    }
    // Final radix-8: seven entries per group of eight values.
    const __m128 inv = _mm_set1_ps(1.0f / float(n));
    for (std::size_t f = 0; f < n; f += 8, tw += 14) {
        C4 A = LoadR4I4(at(f)), B = LoadR4I4(at(f + 4));
        __m128 w0r, w0i, w1r, w1i, w2r, w2i;
        Entry(tw, w0r, w0i);
        const __m128 e12 = _mm_loadu_ps(tw + 2); // entries f>>1, (f+4)>>1
        w1r = _mm_shuffle_ps(e12, e12, _MM_SHUFFLE(2, 2, 0, 0));
        w1i = _mm_shuffle_ps(e12, e12, _MM_SHUFFLE(3, 3, 1, 1));
        SplitPairs4(tw + 6, w2r, w2i); // entries f, f+2, f+4, f+6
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
void ColTransform(const BFFT_RI4_RI4::ColBlock& blk, float* start, std::int64_t columns)
{
    const int p = int(blk.order);
    if (p < 6 || !start || !blk.twiddles || columns < 8)
        return;
    const std::size_t n = std::size_t(1) << p;
    const std::size_t groups = std::size_t(columns / 8) * 2; // groups of four columns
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
                float *r0 = row(f + k), *r1 = row(f + k + q), *r2 = row(f + k + 2 * q), *r3 = row(f + k + 3 * q);
                for (std::size_t g = 0; g < groups; ++g) {
                    const std::size_t o = 8 * g;
                    Radix4(r0 + o, r1 + o, r2 + o, r3 + o, tw);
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

} // namespace

BFFT_RI4_RI4::BFFT_RI4_RI4(const BFFT_RI4_RI4& o)
    : m_rowOrder(o.m_rowOrder), m_colOrder(o.m_colOrder), m_rowForward(o.m_rowForward),
      m_rowInverse(o.m_rowInverse), m_colForward(o.m_colForward), m_colInverse(o.m_colInverse),
      m_rowFwdTw(o.m_rowFwdTw), m_rowInvTw(o.m_rowInvTw), m_rowResort(o.m_rowResort),
      m_colFwdTw(o.m_colFwdTw), m_colInvTw(o.m_colInvTw), m_colResort(o.m_colResort)
{
    Relink();
}

BFFT_RI4_RI4& BFFT_RI4_RI4::operator=(const BFFT_RI4_RI4& o)
{
    if (this != &o) {
        BFFT_RI4_RI4 copy(o);
        *this = std::move(copy);
    }
    return *this;
}

BFFT_RI4_RI4& BFFT_RI4_RI4::operator=(BFFT_RI4_RI4&& o) noexcept
{
    if (this == &o)
        return *this;
    m_rowOrder = o.m_rowOrder;
    m_colOrder = o.m_colOrder;
    m_rowForward = o.m_rowForward;
    m_rowInverse = o.m_rowInverse;
    m_colForward = o.m_colForward;
    m_colInverse = o.m_colInverse;
    m_rowFwdTw = std::move(o.m_rowFwdTw);
    m_rowInvTw = std::move(o.m_rowInvTw);
    m_rowResort = std::move(o.m_rowResort);
    m_colFwdTw = std::move(o.m_colFwdTw);
    m_colInvTw = std::move(o.m_colInvTw);
    m_colResort = std::move(o.m_colResort);
    return *this;
}

void BFFT_RI4_RI4::Relink()
{
    auto link = [](auto& blk, const std::vector<float>& tw, const std::vector<std::int32_t>& rs) {
        blk.twiddles = blk.twiddles ? tw.data() : nullptr;
        blk.resort = blk.resort ? rs.data() : nullptr;
    };
    link(m_rowForward, m_rowFwdTw, m_rowResort);
    link(m_rowInverse, m_rowInvTw, m_rowResort);
    link(m_colForward, m_colFwdTw, m_colResort);
    link(m_colInverse, m_colInvTw, m_colResort);
}

std::int64_t BFFT_RI4_RI4::iSetFourieOrderRows(std::int64_t order)
{
    if (order < 6 || order > 29)
        return 0;
    m_rowOrder = order;
    InitFftResortCS();
    const std::int64_t pairs = std::int64_t(m_rowResort.size() / 2);
    m_rowForward = {order, m_rowFwdTw.data(), m_rowResort.data(), pairs};
    m_rowInverse = {order, m_rowInvTw.data(), m_rowResort.data(), pairs};
    return order;
}

std::int64_t BFFT_RI4_RI4::iSetFourieOrderCols(std::int64_t order, std::int64_t rowLength)
{
    if (order < 6 || order > 29)
        return 0;
    m_colOrder = order;
    InitFftColsResortCS();
    const std::int64_t pairs = std::int64_t(m_colResort.size() / 2);
    m_colForward = {order, rowLength, m_colFwdTw.data(), m_colResort.data(), pairs};
    m_colInverse = {order, rowLength, m_colInvTw.data(), m_colResort.data(), pairs};
    return order;
}

void BFFT_RI4_RI4::SetRowLen(std::int64_t rowLength)
{
    m_colForward.rowLength = rowLength;
    m_colInverse.rowLength = rowLength;
}

void BFFT_RI4_RI4::InitFftResortCS()
{
    const int p = int(m_rowOrder);
    if (p < 6 || p > 29)
        return;
    m_rowFwdTw.clear();
    m_rowInvTw.clear();
    m_rowResort.clear();
    const std::uint64_t n = std::uint64_t(1) << p;
    TableWriter w{m_rowFwdTw, m_rowInvTw, p};
    int level = p - 1;
    std::uint64_t d = n / 2;
    if (p % 2 == 0) {
        w.Entry(0);
        level = p - 2;
        d = n / 4;
    }
    for (; level > 2; level -= 2, d /= 4)
        for (std::uint64_t f = 0; f < n; f += 2 * d) {
            w.Entry(f >> level);
            w.Entry(f >> (level - 1));
            w.Entry((f + d) >> (level - 1));
        }
    for (std::uint64_t f = 0; f < n; f += 8)
        for (std::uint64_t x : {f >> 2, f >> 1, (f + 4) >> 1, f, f + 2, f + 4, f + 6})
            w.Entry(x);
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint32_t r = BitRev(i, p);
        if (i < r) {
            m_rowResort.push_back(std::int32_t(i));
            m_rowResort.push_back(std::int32_t(r));
        }
    }
}

void BFFT_RI4_RI4::InitFftColsResortCS()
{
    const int p = int(m_colOrder);
    if (p < 6 || p > 29)
        return;
    m_colFwdTw.clear();
    m_colInvTw.clear();
    m_colResort.clear();
    const std::uint64_t n = std::uint64_t(1) << p;
    TableWriter w{m_colFwdTw, m_colInvTw, p};
    int level = p - 1;
    std::uint64_t d = n / 2;
    if (p % 2 == 1) {
        w.Entry(0);
        level = p - 2;
        d = n / 4;
    }
    for (; level >= 1; level -= 2, d /= 4)
        for (std::uint64_t f = 0; f < n; f += 2 * d) {
            w.Entry(f >> level);
            w.Entry(f >> (level - 1));
            w.Entry((f + d) >> (level - 1));
        }
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint32_t r = BitRev(i, p);
        if (r >= i) {
            m_colResort.push_back(std::int32_t(i));
            m_colResort.push_back(std::int32_t(r));
        }
    }
}

void BFFT_RI4_RI4::FFT(float* data) const { RowTransform<false>(m_rowForward, data); }
void BFFT_RI4_RI4::IFFT(float* data) const { RowTransform<true>(m_rowInverse, data); }
void BFFT_RI4_RI4::FFT(float* start, std::int64_t columns) const { ColTransform<false>(m_colForward, start, columns); }
void BFFT_RI4_RI4::IFFT(float* start, std::int64_t columns) const { ColTransform<true>(m_colInverse, start, columns); }

int BFFT_RI4_RI4::s_ibitr1(int value, int bits)
{
    int r = 0;
    for (int b = 0; b < bits; ++b, value >>= 1)
        r = (r << 1) | (value & 1);
    return r;
}

// Kernels of BFastFT_RI4_RI4: one instantiation per order and direction.
#include "FastFT.h"

#include "fast_tables.h"
#include "fft_simd.h"

#include <array>
#include <climits>
#include <utility>

using namespace calcwerk;
using namespace calcwerk::simd;

namespace {

template <bool Inverse>
inline void Twiddle(const float* t, std::size_t m, __m128& wr, __m128& wi)
{
    wr = _mm_set1_ps(t[2 * m]);
    wi = _mm_set1_ps(Inverse ? t[2 * m + 1] : -t[2 * m + 1]);
}

template <int P, bool Inverse>
void Kernel(float* x)
{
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
                Twiddle<Inverse>(t, m, wr, wi);
                float* base = x + 2 * m * len;
                for (std::size_t j = 0; j < half; j += 4) {
                    C4 a = LoadR4I4(base + 2 * j), b = LoadR4I4(base + 2 * (j + half));
                    Butterfly(a, b, wr, wi);
                    StoreR4I4(base + 2 * j, a);
                    StoreR4I4(base + 2 * (j + half), b);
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
constexpr auto MakeKernelTable(std::index_sequence<I...>)
{
    return std::array<BFastFT_RI4_RI4::Kernel, sizeof...(I)>{&Kernel<int(I) + 3, Inverse>...};
}

constexpr auto kForward = MakeKernelTable<false>(std::make_index_sequence<19>());
constexpr auto kInverse = MakeKernelTable<true>(std::make_index_sequence<19>());

template <class Mul>
void ForEachGroup(const float* op, float* data, int n, Mul mul)
{
    if (!op || !data || n < 4)
        return;
    const std::size_t groups = std::size_t(unsigned(n)) / 4;
    for (std::size_t g = 0; g < groups; ++g)
        mul(op + 8 * g, data + 8 * g);
}

template <class Int>
Int CeilPowerOfTwo(Int x)
{
    Int p = 0;
    while (p < Int(sizeof(Int) * CHAR_BIT - 1) && (Int(1) << p) < x)
        ++p;
    return p;
}

} // namespace

BFastFT_RI4_RI4::BFastFT_RI4_RI4() : m_forward{}, m_inverse{}, m_order(3)
{
    fast::PrepareOrder(3);
    for (int k = 0; k < 19; ++k) {
        m_forward[k] = kForward[k];
        m_inverse[k] = kInverse[k];
    }
}

int BFastFT_RI4_RI4::SetFourieOrder(int order)
{
    if (unsigned(order) - 3u > 18u)
        return 0;
    // A table whose storage could not be obtained is reported, not used.
    if (fast::PrepareOrder(order) != 0)
        return 0;
    m_order = order;
    return 1;
}

int BFastFT_RI4_RI4::SetFourieOrder(std::int64_t order)
{
    if (order < INT_MIN || order > INT_MAX)
        return 0;
    return SetFourieOrder(int(order));
}

int BFastFT_RI4_RI4::FFT(float* data) const
{
    if (!data || !fast::Twiddles(m_order))
        return 0;
    m_forward[m_order - 3](data);
    return 1;
}

int BFastFT_RI4_RI4::IFFT(float* data) const
{
    if (!data || !fast::Twiddles(m_order))
        return 0;
    m_inverse[m_order - 3](data);
    return 1;
}

void BFastFT_RI4_RI4::Arrange_RI4_R4I4(float* data, int n)
{
    if (!data || n < 4)
        return;
    const std::size_t groups = std::size_t(unsigned(n)) / 4;
    for (std::size_t g = 0; g < groups; ++g)
        StoreR4I4(data + 8 * g, LoadRI4(data + 8 * g));
}

void BFastFT_RI4_RI4::ComplexMultiplication_OpR4I4(const float* op, float* data, int n)
{
    ForEachGroup(op, data, n, [](const float* o, float* d) {
        const C4 w = LoadR4I4(o);
        StoreRI4(d, Mul(LoadRI4(d), w.r, w.i));
    });
}

void BFastFT_RI4_RI4::ComplexMultiplication_OpRI4(const float* op, float* data, int n)
{
    ForEachGroup(op, data, n, [](const float* o, float* d) {
        const C4 w = LoadRI4(o);
        StoreRI4(d, Mul(LoadRI4(d), w.r, w.i));
    });
}

int BFastFT_RI4_RI4::s_iCeilPowerOfTwo(int x) { return CeilPowerOfTwo<int>(x); }

std::int64_t BFastFT_RI4_RI4::s_i64CeilPowerOfTwo(std::int64_t x) { return CeilPowerOfTwo<std::int64_t>(x); }

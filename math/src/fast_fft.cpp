/*
 * Runs in-place float FFTs through a table of kernels, one per order from 3 to 21. The constructor
 * copies the kernel pointers, SetFourieOrder prepares the tables and selects the order, and FFT or
 * IFFT then calls the matching entry. The pointwise products and the rearrangement work on groups
 * of four complex values.
 */
#include "FastFT.h"

#include "FFTClass.h"

#include "fast_tables.h"
#include "fft_simd.h"
#include "stockham.h"

#include <climits>

using namespace calcwerk;
using namespace calcwerk::sse;

namespace {

// n counts complex values and is rounded down to whole groups: n = 10 processes 8 and leaves the
// last 2 alone.
template <class Mul>
void ForEachGroup(const float* op, float* data, int n, Mul mul) {
    if (!op || !data || n < 4) return;
    const std::size_t groups = std::size_t(unsigned(n)) / 4;
    for (std::size_t g = 0; g < groups; ++g) mul(op + 8 * g, data + 8 * g);
}

}  // namespace

BFastFT_RI4_RI4::BFastFT_RI4_RI4() : m_forward{}, m_inverse{}, m_order(3) {
    // Lets a new object transform at order 3 without a SetFourieOrder call. The result is ignored
    // because FFT and IFFT test the table themselves.
    fast::PrepareOrder(3);
    // Static, so the choice is made once and shared by all objects: Stockham first, then AVX, then
    // SSE.
    static const bool avx = fast::UseAvx();
    static const bool stockham = stockham::Available();
    const fast::KernelFn* forward = stockham ? stockham::Kernels(false)
                                    : avx    ? fast::AvxKernels(false)
                                             : fast::SseKernels(false);
    const fast::KernelFn* inverse = stockham ? stockham::Kernels(true)
                                    : avx    ? fast::AvxKernels(true)
                                             : fast::SseKernels(true);
    for (int k = 0; k < 19; ++k) {
        m_forward[k] = forward[k];
        m_inverse[k] = inverse[k];
    }
}

int BFastFT_RI4_RI4::SetFourieOrder(int order) {
    // One unsigned comparison covers both ends: 21 gives 18 and passes, while 2 wraps to a huge
    // value and fails. A rejected call keeps the previous order.
    if (unsigned(order) - 3u > 18u) return 0;
    // A table whose storage could not be obtained is reported, not used.
    if (fast::PrepareOrder(order) != 0) return 0;
    m_order = order;
    return 1;
}

int BFastFT_RI4_RI4::SetFourieOrder(std::int64_t order) {
    // Checked before narrowing, since 2^32 + 3 would otherwise turn into order 3.
    if (order < INT_MIN || order > INT_MAX) return 0;
    return SetFourieOrder(int(order));
}

int BFastFT_RI4_RI4::FFT(float* data) const {
    if (!data || !fast::Twiddles(m_order)) return 0;
    m_forward[m_order - 3](data);
    return 1;
}

int BFastFT_RI4_RI4::IFFT(float* data) const {
    if (!data || !fast::Twiddles(m_order)) return 0;
    m_inverse[m_order - 3](data);
    return 1;
}

void BFastFT_RI4_RI4::Arrange_RI4_R4I4(float* data, int n) {
    if (!data || n < 4) return;
    const std::size_t groups = std::size_t(unsigned(n)) / 4;
    for (std::size_t g = 0; g < groups; ++g) StoreR4I4(data + 8 * g, LoadRI4(data + 8 * g));
}

// Just op is in the R4I4 layout; data is read and written back as RI4.
void BFastFT_RI4_RI4::ComplexMultiplication_OpR4I4(const float* op, float* data, int n) {
    ForEachGroup(op, data, n, [](const float* o, float* d) {
        const C4 w = LoadR4I4(o);
        StoreRI4(d, Mul(LoadRI4(d), w.r, w.i));
    });
}

void BFastFT_RI4_RI4::ComplexMultiplication_OpRI4(const float* op, float* data, int n) {
    ForEachGroup(op, data, n, [](const float* o, float* d) {
        const C4 w = LoadRI4(o);
        StoreRI4(d, Mul(LoadRI4(d), w.r, w.i));
    });
}

// Returns the exponent, not the power: 5 gives 3.
int BFastFT_RI4_RI4::s_iCeilPowerOfTwo(int x) {
    return CFFTClass::CeilPowerOfTwo(x);
}

std::int64_t BFastFT_RI4_RI4::s_i64CeilPowerOfTwo(std::int64_t x) {
    return CFFTClass::CeilPowerOfTwo(x);
}

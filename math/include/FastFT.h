// BFastFT_RI4_RI4: in-place single-precision complex FFT of 2^p values, p = 3..21,
// one specialised kernel per order and direction, process-wide tables per order.
#pragma once

#include <cstdint>

class BFastFT_RI4_RI4 {
public:
    using Kernel = void (*)(float*);

    BFastFT_RI4_RI4();
    BFastFT_RI4_RI4(const BFastFT_RI4_RI4&) = default;
    BFastFT_RI4_RI4& operator=(const BFastFT_RI4_RI4&) = default;
    BFastFT_RI4_RI4& operator=(BFastFT_RI4_RI4&&) = default;

    int GetFourieOrder() const { return m_order; }
    // 1 for orders 3..21 (the order's tables are prepared once per process), else 0.
    int SetFourieOrder(int order);
    // Orders that do not fit an int are refused rather than cut to their low 32 bits.
    int SetFourieOrder(std::int64_t order);

    // In place on 2^order values (real, imaginary interleaved); 0 for a null pointer.
    // Forward unscaled, inverse divided by N.
    int FFT(float* data) const;
    int IFFT(float* data) const;

    // RI4 -> R4I4 for the first 4*floor(n/4) values; nothing for n < 4.
    static void Arrange_RI4_R4I4(float* data, int n);
    // data[k] *= op[k] for k < 4*floor(n/4); op in R4I4 or RI4.
    static void ComplexMultiplication_OpR4I4(const float* op, float* data, int n);
    static void ComplexMultiplication_OpRI4(const float* op, float* data, int n);

    // Smallest p with 2^p >= x; 0 for x <= 1.
    static int s_iCeilPowerOfTwo(int x);
    static std::int64_t s_i64CeilPowerOfTwo(std::int64_t x);

private:
    Kernel m_forward[20];
    Kernel m_inverse[20];
    int m_order;
};

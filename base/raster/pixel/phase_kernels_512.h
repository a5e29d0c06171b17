#pragma once
// The phase row kernels on eight lanes of AVX-512, for the pixel kernels only.
//
// They take the pixels in blocks of eight and leave the rest (fewer than eight) to the
// caller, who gives it to the four-lane kernels: each block does the same operations in the
// same order as two four-lane blocks (the same multiply-adds fused), so that estimates, values
// and bins are those of the other sets, bit for bit.
#include <cstdint>

namespace phase {

// The arctangents the fast formula's reduction moves by, and their tangents (one copy for
// every set).
struct Turns {
    double tan1, atan1, quarter;
};
// tan(pi / 8) rounded, and the arctangents of it and of 1 (pi / 8 and pi / 4 rounded, as atan
// gives them): constants, so that the kernels take them as operands.
inline constexpr Turns kTurns = {0x1.a827999fcef32p-2, 0x1.921fb54442d18p-2, 0x1.921fb54442d18p-1};

namespace avx512 {

// Estimates and FloatValues (estimate may be null) of the first n - n % 8 pixels, and when
// bins is not null the Bins of their estimates; the count of pixels done.
int Estimates(const double* re, const double* im, int n, double* out, uint32_t* bins);
// Estimates of parts that are integers.
int IntegerEstimates(const double* re, const double* im, int n, double* out, uint32_t* bins);
int FloatValues(const double* re, const double* im, int n, double* out, double* estimate,
                uint32_t* bins);

}  // namespace avx512
}  // namespace phase

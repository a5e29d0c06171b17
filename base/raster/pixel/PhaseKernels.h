#pragma once
// The phase of complex samples, atan2(im, re) moved into [0, 2 pi), as every pass stores it:
// one scalar rule per precision and the row kernels that follow it many pixels at a time.
//
// - Double: atan2 in double precision, 2 pi added to a negative angle (integer and double
//   components; the display conversion and its bins take it for float components too).
// - Float: the correctly rounded float of the exact atan2 (not the C library's atan2f, which
//   is not correctly rounded), widened, 2 pi added in double to a negative angle.
//
// The row kernels take a fast vector arctangent in double (within kTolerance relative of the
// exact one) and fall back to the scalar rule only where that error could matter: Estimates
// serves sums, FloatValues gives Float exactly (the exact routine only where the estimate lies
// within its bound of a float rounding boundary), Bins gives the bins of Double exactly (the
// exact phase only near a bin edge). AVX-512 or AVX2 is used when the processor has it; every
// set does the same operations, so the estimates do not depend on the processor.
#include <cstdint>

namespace phase {

// Relative bound of |estimate - exact| of the fast arctangent (with some margin).
constexpr double kTolerance = 0x1p-44;

// Bins of the phase histogram: floor(p x 255 / (2 pi)), limited to 0 .. 255, NaN in 0.
constexpr double kByteScale = 40.58451048843331;

// Bin of a value: (v + addend) x scale limited to 0 .. 255 and truncated; NaN to 0.
inline unsigned Bin(double v, double addend, double scale) {
    double x = (v + addend) * scale;
    if (x > 255.0) x = 255.0;
    if (x < 0.0) x = 0.0;
    return x == x ? static_cast<unsigned>(static_cast<int32_t>(x)) : 0u;
}

double Double(double re, double im);
double Float(float re, float im);

// out[i] within kTolerance of Double(re[i], im[i]) (exactly it for the pixels the fast
// formula does not serve: zero, tiny, huge or non-finite parts); bins (may be null) counted as
// Bins counts them from these estimates, in the same pass.
void Estimates(const double* re, const double* im, int n, double* out, uint32_t* bins = nullptr);
// The same in the vectors of one instruction set; false (out untouched) when the processor
// lacks it.
enum : int { kIsaBase = 0, kIsaAvx2 = 1, kIsaAvx512 = 2 };
bool EstimatesWith(int isa, const double* re, const double* im, int n, double* out,
                   uint32_t* bins = nullptr);
// Estimates of parts that are integers (integer pixel types widened), bit for bit, with fewer
// checks per pixel.
void IntegerEstimates(const double* re, const double* im, int n, double* out,
                      uint32_t* bins = nullptr);
bool IntegerEstimatesWith(int isa, const double* re, const double* im, int n, double* out,
                          uint32_t* bins = nullptr);

// out[i] = Float(re[i], im[i]) for parts that are floats widened to double; estimate (may be
// null) gets what Estimates gives, from the same arctangents, and bins (may be null) what Bins
// counts from them.
void FloatValues(const double* re, const double* im, int n, double* out,
                 double* estimate = nullptr, uint32_t* bins = nullptr);
bool FloatValuesWith(int isa, const double* re, const double* im, int n, double* out,
                     double* estimate = nullptr, uint32_t* bins = nullptr);

// Bins of Double(re[i], im[i]) by Bin(p, 0, kByteScale), pixel i into copy i % 4 of 256,
// given the estimates: those near a bin edge, or outside 0 .. 255, take the exact phase.
void Bins(const double* re, const double* im, const double* estimate, int n, uint32_t* bins);

}  // namespace phase

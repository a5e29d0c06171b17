#pragma once
// Rows of complex pixels as arrays of doubles: the parts split and widened, and the
// amplitudes, many pixels at a time (AVX2 or AVX-512 when the processor has it). The results are those
// of the plain loops, bit for bit: conversions and correctly rounded roots only.
#include <cstdint>

namespace complexrows {

// re[i], im[i]: the parts of pixel i of a row of n complex int16 or float pixels (machine
// byte order, any alignment).
void SplitInt16(const unsigned char* row, int n, double* re, double* im);
void SplitFloat(const unsigned char* row, int n, double* re, double* im);

// out[i] = sqrt(re[i]^2 + im[i]^2).
void Amplitudes(const double* re, const double* im, int n, double* out);

// The amplitudes of a row of n complex int16 pixels, as SplitInt16 and then Amplitudes give
// them, in one pass.
void AmplitudesInt16(const unsigned char* row, int n, double* out);

// The smallest and largest real and imaginary parts of a row of n > 0 complex int16 pixels,
// put where they are beyond the values held in reLo .. imHi; with powLo and powHi also those
// of re^2 + im^2 (exact, at most 2^31), whose roots are the extreme amplitudes.
void Int16Extremes(const unsigned char* row, int n, int& reLo, int& reHi, int& imLo, int& imHi,
                   uint32_t* powLo = nullptr, uint32_t* powHi = nullptr);
// The same with the vectors of one set (0 base, 1 AVX2, 2 AVX-512 with BW); false (nothing
// moved) when the processor lacks it.
bool Int16ExtremesWith(int isa, const unsigned char* row, int n, int& reLo, int& reHi, int& imLo,
                       int& imHi, uint32_t* powLo = nullptr, uint32_t* powHi = nullptr);

// The real and imaginary extremes of a row of n complex float pixels moved as a scan of the
// parts widened moves held ones: NaN never wins, and a zero extreme of the row takes the
// sign of its first zero (a held zero stays).
void FloatExtremes(const unsigned char* row, int n, double& reLo, double& reHi, double& imLo,
                   double& imHi);

}  // namespace complexrows

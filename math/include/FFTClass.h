// CFFTClass: static radix-2 FFTs on split and interleaved arrays (none of them scales),
// the two-dimensional transforms of row arrays, and CeilPowerOfTwo.
// CVeryFastFT: two-dimensional transform of a contiguous square plane.
#pragma once

#include <cstdint>
#include <memory>

class CFFTClass {
public:
    CFFTClass() = default;
    CFFTClass(const CFFTClass&) = default;
    virtual ~CFFTClass() = default;

    // Smallest p with 2^p >= x (exact for every power of two); 0 for x <= 1.
    static int CeilPowerOfTwo(int x);
    static std::int64_t CeilPowerOfTwo(std::int64_t x);

    // Forward, factors from a table of s_InitFFT for the same order.
    static void fft(float* re, float* im, int order, const double* table);
    static void fft(float* data, int order, const double* table);
    // Forward, factors computed.
    static void fft(float* re, float* im, int order);
    static void fft(double* re, double* im, int order);
    static void fftComplex(double* data, int order);
    // Forward; with shift 1 the spectrum is centred (zero frequency at N/2).
    static void fft_new(float* re, float* im, int order, int shift);
    static void fft_new(double* re, double* im, int order, int shift);
    // Inverse, unscaled.
    static void ifft(float* re, float* im, int order, const double* table);
    static void ifft(float* re, float* im, int order);
    static void ifft(double* re, double* im, int order);
    static void ifftComplex(double* data, int order);

    // Per-stage table: N - 1 (cos, sin) pairs (2N - 2 doubles).
    static void s_InitFFT(int order, double* table);
    static double* s_pdInitFFT(int order);
    static void s_FreeFFT(double* table);

    // z2 <- IFFT(z1 * conj(FFT(z2))) over the first count bins, unscaled.
    static void SyntAlmaz(const float* re1, const float* im1, float* re2, float* im2, int count, int order);
};

// CFFTClass: static radix-2 FFTs on split and interleaved arrays (none of them scales),
// the two-dimensional transforms of row arrays, and CeilPowerOfTwo.
// CVeryFastFT: two-dimensional transform of a contiguous square plane.
#pragma once

#include <cstdint>
#include <memory>

class CMeterInfo;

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
    static void SyntAlmaz(const float* re1, const float* im1, float* re2, float* im2, int count,
                          int order);

    // Forward transform of height rows of width pixels of a pixel type (1..16 but the
    // complex unsigned 11, 13, 15), zero-padded to powers of two, into N_h destination rows
    // of N_w complex values (doubles for types 8 and 10, else floats), scaled by
    // 1/(N_w N_h). 1 on success, 0 for a type it cannot convert (nothing done).
    static int FFT_2D(void** source, void** destination, int width, int height, int type,
                      CMeterInfo* meter);
    // As FFT_2D; with shift 1 the spectrum is centred in both directions.
    static int FFT_2D_NEW(void** source, void** destination, int width, int height, int type,
                          int shift, CMeterInfo* meter);
    // Unscaled inverse of complex rows (types 9 and 10) of power-of-two size; 0 for any
    // other size or type (nothing done).
    static int IFFT_2D(void** source, void** destination, int width, int height, int type,
                       CMeterInfo* meter);
};

// Two-dimensional transforms of a contiguous plane of 2^order rows of 2^order complex floats.
class CVeryFastFT {
public:
    explicit CVeryFastFT(int order);
    CVeryFastFT(const CVeryFastFT&) = delete;
    CVeryFastFT& operator=(const CVeryFastFT&) = delete;
    ~CVeryFastFT() = default;

    int AllocateDataMemory() { return 1; }
    void FreeDataMemory() {}
    // Results of CFFTClass::FFT_2D / IFFT_2D (1 on success); in and out may be one buffer.
    int FFT_2D_Rect(float* in, float* out);
    int IFFT_2D_Rect(float* in, float* out);

private:
    void SetRows(float* in, float* out);

    [[maybe_unused]] int m_order;
    int m_size;
    std::unique_ptr<void*[]> m_inRows;
    std::unique_ptr<void*[]> m_outRows;
};

/*
 * One-dimensional radix-2 FFTs for float and double data, in split or interleaved layout. The
 * public overloads wrap their pointers in a view and go to RunComputed, which evaluates twiddles
 * as needed, or RunTable, which reads them from a table made by s_InitFFT. Both run the stages and
 * then the reordering. Forward and inverse differ in the sign of the sine, so one table serves
 * both.
 */
#include "FFTClass.h"

#include "radix2.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

using namespace calcwerk::radix2;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The twiddle depends on b alone. For p = 2 and b = 1 the angle is π/2, giving (0, -1) forward and
// (0, 1) inverse. n is captured by value because the lambda outlives this call.
template <bool Inverse>
auto Computed(int p) {
    const double n = std::ldexp(1.0, p);
    return [n](int, std::size_t, std::uint32_t b) {
        const double theta = double(b) * kTwoPi / n;
        return std::pair<double, double>(std::cos(theta),
                                         Inverse ? std::sin(theta) : -std::sin(theta));
    };
}

// Running pair position: stage s, group g at pair 2^s - 1 + g.
template <bool Inverse>
auto FromTable(const double* table) {
    return [table](int s, std::size_t g, std::uint32_t) {
        // Stages before s occupy 2^s - 1 pairs. Stage 2, group 1 is pair 4, that is doubles 8 and
        // 9; s_InitFFT must write in this same order.
        const double* e = table + 2 * ((std::size_t(1) << s) - 1 + g);
        return std::pair<double, double>(e[0], Inverse ? e[1] : -e[1]);
    };
}

template <bool Inverse, class Data>
void RunComputed(const Data& x, int p) {
    if (p < 0) return;
    Stages<double>(x, p, Computed<Inverse>(p));
    ReorderComputed(x, p);
}

template <bool Inverse, class Data>
void RunTable(const Data& x, int p, const double* table) {
    // Without a table the data stays as it was, and the caller gets no signal.
    if (p < 0 || !table) return;
    Stages<double>(x, p, FromTable<Inverse>(table));
    ReorderComputed(x, p);
}

// Multiplying sample k by (-1)^k moves the spectrum by N/2 bins, so for N = 8 the zero frequency
// lands at index 4.
template <class T>
void Centre(T* re, T* im, int p) {
    const std::size_t n = std::size_t(1) << p;
    for (std::size_t k = 1; k < n; k += 2) {
        re[k] = -re[k];
        im[k] = -im[k];
    }
}

// Smallest p with 2^p >= x: 5 and 8 give 3, and anything up to 1 gives 0. The bound on p stops
// before the sign bit is shifted, so an int of 2^30 + 1 yields 31.
template <class Int>
Int Ceil2(Int x) {
    Int p = 0;
    while (p < Int(sizeof(Int) * CHAR_BIT - 1) && (Int(1) << p) < x) ++p;
    return p;
}

}  // namespace

int CFFTClass::CeilPowerOfTwo(int x) {
    return Ceil2<int>(x);
}
std::int64_t CFFTClass::CeilPowerOfTwo(std::int64_t x) {
    return Ceil2<std::int64_t>(x);
}

void CFFTClass::fft(float* re, float* im, int order, const double* table) {
    RunTable<false>(Split<float>{re, im}, order, table);
}
void CFFTClass::fft(float* data, int order, const double* table) {
    RunTable<false>(Interleaved<float>{data}, order, table);
}
void CFFTClass::fft(float* re, float* im, int order) {
    RunComputed<false>(Split<float>{re, im}, order);
}
void CFFTClass::fft(double* re, double* im, int order) {
    RunComputed<false>(Split<double>{re, im}, order);
}
void CFFTClass::fftComplex(double* data, int order) {
    RunComputed<false>(Interleaved<double>{data}, order);
}

void CFFTClass::fft_new(float* re, float* im, int order, int shift) {
    // The order test protects the shift by p in Centre; a negative order then does nothing in fft
    // either.
    if (shift == 1 && order >= 0) Centre(re, im, order);
    fft(re, im, order);
}
void CFFTClass::fft_new(double* re, double* im, int order, int shift) {
    if (shift == 1 && order >= 0) Centre(re, im, order);
    fft(re, im, order);
}

void CFFTClass::ifft(float* re, float* im, int order, const double* table) {
    RunTable<true>(Split<float>{re, im}, order, table);
}
void CFFTClass::ifft(float* re, float* im, int order) {
    RunComputed<true>(Split<float>{re, im}, order);
}
void CFFTClass::ifft(double* re, double* im, int order) {
    RunComputed<true>(Split<double>{re, im}, order);
}
void CFFTClass::ifftComplex(double* data, int order) {
    RunComputed<true>(Interleaved<double>{data}, order);
}

// Stage s writes 2^s pairs, so table needs room for 2(N - 1) doubles.
void CFFTClass::s_InitFFT(int order, double* table) {
    if (order < 0 || !table) return;
    const std::size_t n = std::size_t(1) << order;
    double* out = table;
    for (int s = 0; s < order; ++s) {
        const std::size_t half = n >> (s + 1);
        for (std::size_t c = 0; c < n; c += 2 * half) {
            // The shifted c is twice the group number, whatever the stage. At order 3, stage 2,
            // group 1, c is 2, b is 2 and the angle is π/2.
            const std::uint32_t b = Reverse(std::uint32_t(c >> (order - 1 - s)), order);
            const double theta = double(b) * kTwoPi / double(n);
            *out++ = std::cos(theta);
            *out++ = std::sin(theta);
        }
    }
}

// Allocates N pairs, one more than s_InitFFT fills. Returns null for a bad order or lack of
// memory; the caller releases the table with s_FreeFFT.
double* CFFTClass::s_pdInitFFT(int order) {
    if (order < 0 || order >= 30) return nullptr;
    double* table = new (std::nothrow) double[2 * (std::size_t(1) << order)]();
    if (table) s_InitFFT(order, table);
    return table;
}

void CFFTClass::s_FreeFFT(double* table) {
    delete[] table;
}

// Circular cross-correlation by spectra: the second signal is transformed in place, the first
// spectrum is multiplied by its conjugate, and the product is transformed back. re1 and im1 are
// used as they come, so they must already be a spectrum.
void CFFTClass::SyntAlmaz(const float* re1, const float* im1, float* re2, float* im2, int count,
                          int order) {
    if (order < 0) return;
    fft(re2, im2, order);
    // Limits the products to the 2^order bins that exist: count = 100 at order 6 handles 64.
    const int n = int(std::min<std::int64_t>(count, std::int64_t(1) << order));
    for (int k = 0; k < n; ++k) {
        // Copies are needed because re2[k] is overwritten before im2[k] is computed from it.
        const float r = re2[k], i = im2[k];
        re2[k] = re1[k] * r + im1[k] * i;
        im2[k] = im1[k] * r - re1[k] * i;
    }
    ifft(re2, im2, order);
}

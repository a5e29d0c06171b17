#pragma once
// Display conversion of raster lines: a line of any pixel type becomes 8-bit or 16-bit
// values through a linear stretch with clamping, per value cast(limit(linear(v))).
#include <cmath>
#include <cstdint>
#include <limits>

namespace sar {

// (x + addend) * factor.
template <class T>
struct Linear {
    T addend{};
    T factor{1};
    Linear() = default;
    Linear(T a, T f) : addend(a), factor(f) {}
    T operator()(T x) const { return (x + addend) * factor; }
};

// Clamps to the range of Out (0 .. max); NaN passes unchanged.
template <class In, class Out>
struct Limit {
    In operator()(In x) const {
        constexpr In top = static_cast<In>(std::numeric_limits<Out>::max());
        if (x > top) return top;
        if (x < In(0)) return In(0);
        return x;
    }
};

// Truncates toward zero to a 32-bit signed integer and keeps the low bits of Out; NaN and
// values outside that range become the lowest 32-bit integer (low bits 0).
template <class In, class Out>
struct Type_cast {
    Out operator()(In x) const {
        int32_t t = std::numeric_limits<int32_t>::min();
        if (x > In(-2147483649.0) && x < In(2147483648.0)) t = static_cast<int32_t>(x);
        return static_cast<Out>(static_cast<uint32_t>(t));
    }
};

}  // namespace sar

// count samples of `type` to bytes at destination + i * destinationStep; sample i is read at
// source + i * sourceStep. component selects the value of complex samples. swap 1 reverses
// the source samples in place first (the caller's line then holds native order). Without
// both stretch pointers, codes 1-10 copy one byte per sample and codes 11-16 write nothing.
void ReadLineToByte(unsigned char* destination, int destinationStep, unsigned char* source,
                    int sourceStep, int type, int component, int swap, int count, double* minimum,
                    double* scale);
// The same into contiguous 16-bit cells with the scale 65535 / (maximum - minimum); without
// both pointers each cell gets the copied byte (high byte 0).
void Internal2ushort(unsigned short* destination, void* source, int count, int sourceStep, int type,
                     int component, int swap, const double* minimum, const double* maximum);
// Copies `length` bytes from source + columns[i] * pixelStep for i < count, advancing the
// destination by destinationStep.
void MoveDataToDegradeLine(unsigned char* destination, int destinationStep, unsigned char* source,
                           int pixelStep, int length, int* columns, int count);
// count (re, im) pairs to one double each: 1 phase, 2 real, 3 imaginary, else amplitude.
void ExtractDesiredComponent(double* source, int count, double* destination, int component);

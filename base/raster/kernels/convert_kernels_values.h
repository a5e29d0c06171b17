#pragma once
// Per-value rules shared by the conversion, component and fill kernels: the component type
// of each pixel type code, the plain conversion (low bytes kept, no saturation) and the
// saturating conversion of whole-raster retyping.
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "raster/pixel/sample_access.h"

namespace kernel_values {

// Component type and complex flag of a pixel type code 1-16.
template <int Code> struct PixelOf;
#define DARUR_PIXEL_OF(code, T, cplx)                 \
    template <> struct PixelOf<code> {                \
        using type = T;                               \
        static constexpr bool complex = cplx;         \
        static constexpr int size = sizeof(T) * (cplx ? 2 : 1); \
    };
DARUR_PIXEL_OF(1, uint8_t, false)
DARUR_PIXEL_OF(2, int8_t, false)
DARUR_PIXEL_OF(3, uint16_t, false)
DARUR_PIXEL_OF(4, int16_t, false)
DARUR_PIXEL_OF(5, uint32_t, false)
DARUR_PIXEL_OF(6, int32_t, false)
DARUR_PIXEL_OF(7, float, false)
DARUR_PIXEL_OF(8, double, false)
DARUR_PIXEL_OF(9, float, true)
DARUR_PIXEL_OF(10, double, true)
DARUR_PIXEL_OF(11, uint8_t, true)
DARUR_PIXEL_OF(12, int8_t, true)
DARUR_PIXEL_OF(13, uint16_t, true)
DARUR_PIXEL_OF(14, int16_t, true)
DARUR_PIXEL_OF(15, uint32_t, true)
DARUR_PIXEL_OF(16, int32_t, true)
#undef DARUR_PIXEL_OF

template <class T>
inline T Load(const unsigned char* p) {
    return convert_detail::Load<T>(p);
}
template <class T>
inline void Put(unsigned char* p, T v) {
    convert_detail::Put<T>(p, v);
}

// Plain conversion of a double into D: truncation toward zero through a signed 32-bit
// integer (64-bit for uint32) keeping the low bytes; floats by the ordinary conversion.
template <class D>
inline D PlainFromDouble(double v) {
    if constexpr (std::is_floating_point_v<D>) {
        return static_cast<D>(v);
    } else if constexpr (std::is_same_v<D, uint32_t>) {
        return static_cast<D>(convert_detail::TruncI64(v));
    } else {
        return static_cast<D>(convert_detail::TruncI32(v));
    }
}

// Plain conversion of a value of S into D: integers widen with the source's sign and keep
// the low bytes, floats into integers as PlainFromDouble.
template <class D, class S>
inline D Plain(S v) {
    if constexpr (std::is_floating_point_v<D> || std::is_integral_v<S>) {
        return static_cast<D>(v);
    } else {
        return PlainFromDouble<D>(static_cast<double>(v));
    }
}

// Saturation bounds of the real types (the float bounds are 1e38 and 1e308).
template <class D> struct Bounds {
    static constexpr double lo = static_cast<double>(std::numeric_limits<D>::lowest());
    static constexpr double hi = static_cast<double>(std::numeric_limits<D>::max());
};
template <> struct Bounds<float> {
    static constexpr double lo = -1e38, hi = 1e38;
};
template <> struct Bounds<double> {
    static constexpr double lo = -1e308, hi = 1e308;
};

// Saturating conversion: below the lower bound the bound, above the upper bound the bound,
// else truncation toward zero (integers) or the ordinary conversion. Not-a-number gives 0
// in an integer type and stays not-a-number in a float type.
template <class D>
inline D Saturate(double v) {
    if (v < Bounds<D>::lo) return static_cast<D>(Bounds<D>::lo);
    if (v > Bounds<D>::hi) return static_cast<D>(Bounds<D>::hi);
    if constexpr (std::is_integral_v<D>) {
        if (std::isnan(v)) return D{0};
    }
    return static_cast<D>(v);
}

// Phase into D: truncation toward zero (integers, an integer phase is 0-6), as is for floats.
template <class D>
inline D PhaseTo(double p) {
    return PlainFromDouble<D>(p);
}

}  // namespace kernel_values

#pragma once
// What the code knows of the sixteen pixel type codes, in one place.
//
// Codes 1-8 are real samples (uint8, int8, uint16, int16, uint32, int32, float, double);
// codes 9-16 are complex samples of two components, real part first, of the component types
// float, double, uint8, int8, uint16, int16, uint32, int32. Code 17 (RGB) and every other
// value are no pixel type here: IsPixelType is false, BytesPerPixel 0 and the dispatchers
// return false without calling.
//
// Samples are loaded and stored through memcpy, so any byte address will do. FromDouble is
// the plain conversion every kernel uses (integers truncate toward zero through a signed
// 32-bit integer, uint32 through a 64-bit one, and keep the low bytes; NaN and values outside
// that integer give its lowest value; floats by the ordinary conversion). Saturate is the
// conversion of whole-raster retyping (clamped to the type's range, NaN 0 in integers).
// Everything is header-only and has no state.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "RDPPixelTypes.h"

namespace pixtype {

// ---- codes ----------------------------------------------------------------------------

constexpr int kFirstCode = 1;
constexpr int kLastCode = 16;
constexpr int kFirstComplexCode = 9;

constexpr bool IsPixelType(int code) {
    return code >= kFirstCode && code <= kLastCode;
}
constexpr bool IsComplexType(int code) {
    return code >= kFirstComplexCode && code <= kLastCode;
}
constexpr bool IsRealType(int code) {
    return code >= kFirstCode && code < kFirstComplexCode;
}

namespace detail {
// Indexed by code, 0 and codes outside 1-16 give 0.
constexpr int kBytes[kLastCode + 1] = {0, 1, 1, 2, 2, 4, 4, 4, 8, 8, 16, 2, 2, 4, 4, 8, 8};
// Real code of the component of each code.
constexpr int kComponent[kLastCode + 1] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 7, 8, 1, 2, 3, 4, 5, 6};
}  // namespace detail

// Bytes per pixel of codes 1-16 (both components for complex codes); 0 for other values.
constexpr int BytesPerPixel(int code) {
    return IsPixelType(code) ? detail::kBytes[code] : 0;
}
// Real code (1-8) of the component of codes 1-16; 0 for other values.
constexpr int ComponentCode(int code) {
    return IsPixelType(code) ? detail::kComponent[code] : 0;
}

// ---- code to C++ type -----------------------------------------------------------------

// A pixel kind: E the component type, kComplex whether two of them make a pixel.
template <class T, bool C>
struct Kind {
    using E = T;
    static constexpr bool kComplex = C;
    static constexpr int kBytes = static_cast<int>(sizeof(T)) * (C ? 2 : 1);
};

template <int Code>
struct KindOf;
#define DARUR_PIXEL_KIND(code, T, cplx) \
    template <>                         \
    struct KindOf<code> : Kind<T, cplx> {};
DARUR_PIXEL_KIND(1, uint8_t, false)
DARUR_PIXEL_KIND(2, int8_t, false)
DARUR_PIXEL_KIND(3, uint16_t, false)
DARUR_PIXEL_KIND(4, int16_t, false)
DARUR_PIXEL_KIND(5, uint32_t, false)
DARUR_PIXEL_KIND(6, int32_t, false)
DARUR_PIXEL_KIND(7, float, false)
DARUR_PIXEL_KIND(8, double, false)
DARUR_PIXEL_KIND(9, float, true)
DARUR_PIXEL_KIND(10, double, true)
DARUR_PIXEL_KIND(11, uint8_t, true)
DARUR_PIXEL_KIND(12, int8_t, true)
DARUR_PIXEL_KIND(13, uint16_t, true)
DARUR_PIXEL_KIND(14, int16_t, true)
DARUR_PIXEL_KIND(15, uint32_t, true)
DARUR_PIXEL_KIND(16, int32_t, true)
#undef DARUR_PIXEL_KIND

// ---- dispatch -------------------------------------------------------------------------

// Calls f(KindOf<code>{}) for a code 1-16 and returns true; false for any other code.
template <class F>
inline bool Visit(int code, F&& f) {
    switch (code) {
        case 1:
            f(KindOf<1>{});
            return true;
        case 2:
            f(KindOf<2>{});
            return true;
        case 3:
            f(KindOf<3>{});
            return true;
        case 4:
            f(KindOf<4>{});
            return true;
        case 5:
            f(KindOf<5>{});
            return true;
        case 6:
            f(KindOf<6>{});
            return true;
        case 7:
            f(KindOf<7>{});
            return true;
        case 8:
            f(KindOf<8>{});
            return true;
        case 9:
            f(KindOf<9>{});
            return true;
        case 10:
            f(KindOf<10>{});
            return true;
        case 11:
            f(KindOf<11>{});
            return true;
        case 12:
            f(KindOf<12>{});
            return true;
        case 13:
            f(KindOf<13>{});
            return true;
        case 14:
            f(KindOf<14>{});
            return true;
        case 15:
            f(KindOf<15>{});
            return true;
        case 16:
            f(KindOf<16>{});
            return true;
        default:
            return false;
    }
}

// Calls f.template operator()<E, bComplex>() with the component type of a code 1-16; false
// for any other code.
template <class F>
inline bool Dispatch(int code, F&& f) {
    return Visit(code, [&](auto k) {
        using K = decltype(k);
        f.template operator()<typename K::E, K::kComplex>();
    });
}

// Calls f.template operator()<E>() with the component type of a code 1-16 (real and complex
// codes of one component type alike); false for any other code.
template <class F>
inline bool DispatchComponent(int code, F&& f) {
    return Visit(code, [&](auto k) { f.template operator()<typename decltype(k)::E>(); });
}

// ---- unaligned samples ----------------------------------------------------------------

template <class T>
inline T Load(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
inline void Store(void* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

template <class T>
inline double LoadDouble(const void* p) {
    return static_cast<double>(Load<T>(p));
}

// ---- conversions ----------------------------------------------------------------------

// Truncation toward zero into the integer I; NaN and values outside I give its lowest value
// (as the processor's conversion does), never undefined behaviour.
template <class I>
inline I Truncate(double v) {
    static_assert(std::is_integral_v<I> && std::is_signed_v<I>);
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
    constexpr double hi = -lo;  // the upper power of two, excluded
    if (v >= lo && v < hi) return static_cast<I>(v);
    return std::numeric_limits<I>::min();
}

inline int32_t TruncI32(double v) {
    return Truncate<int32_t>(v);
}
inline int64_t TruncI64(double v) {
    return Truncate<int64_t>(v);
}

// Truncation toward zero of a float value into the integer I, clamped: NaN 0, the range's
// ends at and beyond them (the row conversion of layer copies).
template <class I, class F>
inline I TruncateClamped(F v) {
    if (std::isnan(v)) return 0;
    constexpr F lo = static_cast<F>(std::numeric_limits<I>::min());
    constexpr F hi = static_cast<F>(std::numeric_limits<I>::max());
    if (v <= lo) return std::numeric_limits<I>::min();
    if (v >= hi) return std::numeric_limits<I>::max();
    return static_cast<I>(v);
}

// The plain conversion of a double into the component type T (see the top of this file).
template <class T>
inline T FromDouble(double v) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        return static_cast<T>(static_cast<uint64_t>(TruncI64(v)));
    } else {
        return static_cast<T>(static_cast<uint32_t>(TruncI32(v)));
    }
}

// Plain conversion of a value of S into D: integers widen with the source's sign and keep the
// low bytes, floats into integers as FromDouble.
template <class D, class S>
inline D Convert(S v) {
    if constexpr (std::is_floating_point_v<D> || std::is_integral_v<S>) {
        return static_cast<D>(v);
    } else {
        return FromDouble<D>(static_cast<double>(v));
    }
}

// Saturation bounds of the component types (the float bounds are 1e38 and 1e308).
template <class D>
struct Bounds {
    static constexpr double lo = static_cast<double>(std::numeric_limits<D>::lowest());
    static constexpr double hi = static_cast<double>(std::numeric_limits<D>::max());
};
template <>
struct Bounds<float> {
    static constexpr double lo = -1e38, hi = 1e38;
};
template <>
struct Bounds<double> {
    static constexpr double lo = -1e308, hi = 1e308;
};

// Saturating conversion: below the lower bound the bound, above the upper bound the bound,
// else truncation toward zero (integers) or the ordinary conversion. NaN gives 0 in an
// integer type and stays NaN in a float type.
template <class D>
inline D Saturate(double v) {
    if (v < Bounds<D>::lo) return static_cast<D>(Bounds<D>::lo);
    if (v > Bounds<D>::hi) return static_cast<D>(Bounds<D>::hi);
    if constexpr (std::is_integral_v<D>) {
        if (std::isnan(v)) return D{0};
    }
    return static_cast<D>(v);
}

// ---- complex samples ------------------------------------------------------------------

constexpr double kTwoPi = 6.283185307179586;

// Phase of (re, im) in [0, 2pi).
inline double Phase(double re, double im) {
    return Arg(re, im);
}
inline double Amplitude(double re, double im) {
    return std::sqrt(re * re + im * im);
}

// Component codes 0-3 (amplitude, phase, real, imaginary).
inline bool IsComponent(int comp) {
    return comp >= RDP_COMP_AMPLITUDE && comp <= RDP_COMP_IMAG;
}

// Component comp of (re, im); codes outside 0-3 give the amplitude.
inline double Component(double re, double im, int comp) {
    switch (comp) {
        case RDP_COMP_PHASE:
            return Phase(re, im);
        case RDP_COMP_REAL:
            return re;
        case RDP_COMP_IMAG:
            return im;
        default:
            return Amplitude(re, im);
    }
}

// Parts of a complex sample of component type C at p.
template <class C>
inline double Re(const unsigned char* p) {
    return LoadDouble<C>(p);
}
template <class C>
inline double Im(const unsigned char* p) {
    return LoadDouble<C>(p + sizeof(C));
}

// Components of pixel i of a row of kind K as doubles (imaginary 0 for real kinds).
template <class K>
inline void Components(const unsigned char* row, int64_t i, double& re, double& im) {
    const unsigned char* p = row + i * K::kBytes;
    re = LoadDouble<typename K::E>(p);
    im = K::kComplex ? LoadDouble<typename K::E>(p + sizeof(typename K::E)) : 0.0;
}

// The value of pixel i: itself for real kinds, the amplitude for complex ones.
template <class K>
inline double Value(const unsigned char* row, int64_t i) {
    double re, im;
    Components<K>(row, i, re, im);
    if constexpr (K::kComplex) return Amplitude(re, im);
    return re;
}

}  // namespace pixtype

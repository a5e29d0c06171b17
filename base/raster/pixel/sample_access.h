#pragma once
// Reading and storing samples of every pixel type from unaligned byte addresses, and the
// value of a complex sample by component code. Shared by the line kernels of this folder.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "RDPPixelTypes.h"

namespace convert_detail {

template <class T>
inline T Load(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
inline void Put(void* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

template <class T>
inline double LoadDouble(const void* p) {
    return static_cast<double>(Load<T>(p));
}

// Truncation toward zero; NaN and values outside the range give the lowest value (as the
// processor's conversion does), never undefined behaviour.
inline int32_t TruncI32(double v) {
    if (v > -2147483649.0 && v < 2147483648.0) return static_cast<int32_t>(v);
    return std::numeric_limits<int32_t>::min();
}

inline int64_t TruncI64(double v) {
    if (v >= -9223372036854775808.0 && v < 9223372036854775808.0) return static_cast<int64_t>(v);
    return std::numeric_limits<int64_t>::min();
}

// Stores a double as a sample of the store type S: integers truncate toward zero and keep
// the low bytes (8 and 16 bits through a 32-bit integer, 32 unsigned bits through a 64-bit
// one), floats round to nearest, doubles copy.
template <class S>
inline void StoreTrunc(void* p, double v) {
    if constexpr (std::is_same_v<S, uint8_t> || std::is_same_v<S, uint16_t>) {
        Put<S>(p, static_cast<S>(static_cast<uint32_t>(TruncI32(v))));
    } else if constexpr (std::is_same_v<S, uint32_t>) {
        Put<S>(p, static_cast<uint32_t>(static_cast<uint64_t>(TruncI64(v))));
    } else if constexpr (std::is_same_v<S, int32_t>) {
        Put<S>(p, TruncI32(v));
    } else {
        Put<S>(p, static_cast<S>(v));
    }
}

// Store type of a component type: signed and unsigned of one width store alike, except the
// 32-bit ones.
template <class C> struct StoreOf { using type = C; };
template <> struct StoreOf<int8_t> { using type = uint8_t; };
template <> struct StoreOf<int16_t> { using type = uint16_t; };

// Phase of (re, im) in [0, 2pi).
inline double Phase(double re, double im) {
    return Arg(re, im);
}

inline double Amplitude(double re, double im) {
    return std::sqrt(re * re + im * im);
}

// Component value of a complex sample; false for component codes outside 0-3.
inline bool IsComponent(int comp) {
    return comp >= RDP_COMP_AMPLITUDE && comp <= RDP_COMP_IMAG;
}

inline double Component(double re, double im, int comp) {
    switch (comp) {
    case RDP_COMP_PHASE: return Phase(re, im);
    case RDP_COMP_REAL: return re;
    case RDP_COMP_IMAG: return im;
    default: return Amplitude(re, im);
    }
}

// Complex sample of component type C at p.
template <class C>
inline double Re(const unsigned char* p) {
    return LoadDouble<C>(p);
}
template <class C>
inline double Im(const unsigned char* p) {
    return LoadDouble<C>(p + sizeof(C));
}

constexpr double kTwoPi = 6.283185307179586;

// Calls f.template operator()<C, bIsComplex>() with the component type of a pixel type code
// 1-16; returns false for other codes.
template <class F>
inline bool DispatchType(int type, F&& f) {
    switch (type) {
    case 1: f.template operator()<uint8_t, false>(); return true;
    case 2: f.template operator()<int8_t, false>(); return true;
    case 3: f.template operator()<uint16_t, false>(); return true;
    case 4: f.template operator()<int16_t, false>(); return true;
    case 5: f.template operator()<uint32_t, false>(); return true;
    case 6: f.template operator()<int32_t, false>(); return true;
    case 7: f.template operator()<float, false>(); return true;
    case 8: f.template operator()<double, false>(); return true;
    case 9: f.template operator()<float, true>(); return true;
    case 10: f.template operator()<double, true>(); return true;
    case 11: f.template operator()<uint8_t, true>(); return true;
    case 12: f.template operator()<int8_t, true>(); return true;
    case 13: f.template operator()<uint16_t, true>(); return true;
    case 14: f.template operator()<int16_t, true>(); return true;
    case 15: f.template operator()<uint32_t, true>(); return true;
    case 16: f.template operator()<int32_t, true>(); return true;
    default: return false;
    }
}

}  // namespace convert_detail

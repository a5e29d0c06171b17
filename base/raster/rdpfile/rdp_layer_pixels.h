#pragma once
// Per-component helpers of the layer operations: typed loads from unaligned rows, the plain
// conversion of a double into a component (truncated toward zero, low bits kept), and the
// dispatch of a generic lambda by the component type of a pixel type code.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "RDPPixelTypes.h"

namespace rdplayer {

template <class T>
inline T Load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
inline void Store(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// Truncation toward zero; NaN and values outside the range give the lowest value, as the
// processor's conversion does.
template <class I>
inline I Truncate(double v) {
    if (!(v > static_cast<double>(std::numeric_limits<I>::min()) - 1.0) ||
        !(v < static_cast<double>(std::numeric_limits<I>::max()) + 1.0))
        return std::numeric_limits<I>::min();
    return static_cast<I>(v);
}

// Plain conversion: integer components take v truncated to int32 (uint32 to int64) and keep
// the low bits; float components round to nearest.
template <class T>
inline T FromDouble(double v) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        return static_cast<T>(static_cast<uint64_t>(Truncate<int64_t>(v)));
    } else {
        return static_cast<T>(static_cast<uint32_t>(Truncate<int32_t>(v)));
    }
}

// Calls f.template operator()<T>() with T the component type of the pixel type; false for
// codes outside 1..16.
template <class F>
inline bool DispatchComponent(int type, F&& f) {
    switch (GetRDPTypeComponent(type > 16 ? 0 : type)) {
        case 1: f.template operator()<uint8_t>(); return true;
        case 2: f.template operator()<int8_t>(); return true;
        case 3: f.template operator()<uint16_t>(); return true;
        case 4: f.template operator()<int16_t>(); return true;
        case 5: f.template operator()<uint32_t>(); return true;
        case 6: f.template operator()<int32_t>(); return true;
        case 7: f.template operator()<float>(); return true;
        case 8: f.template operator()<double>(); return true;
        default: return false;
    }
}

// Byte bin of (v - lower) * scale: truncated, 0 below 0 and for NaN, 255 from 255 up.
inline int ByteBin(double v, double lower, double scale) {
    const double b = (v - lower) * scale;
    if (b >= 255.0) return 255;
    return b > 0 ? static_cast<int>(b) : 0;
}

constexpr double kTwoPi = 6.283185307179586;

}  // namespace rdplayer

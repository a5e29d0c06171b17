#pragma once
// Forwarding header: the old names of the per-value rules, now in PixelTypeTraits.h.
#include "raster/pixel/PixelTypeTraits.h"

namespace kernel_values {
template <int Code>
struct PixelOf {
    using type = typename pixtype::KindOf<Code>::E;
    static constexpr bool complex = pixtype::KindOf<Code>::kComplex;
    static constexpr int size = pixtype::KindOf<Code>::kBytes;
};
using pixtype::Bounds;
using pixtype::Load;
using pixtype::Saturate;
template <class T>
inline void Put(unsigned char* p, T v) { pixtype::Store<T>(p, v); }
template <class D>
inline D PlainFromDouble(double v) { return pixtype::FromDouble<D>(v); }
template <class D, class S>
inline D Plain(S v) { return pixtype::Convert<D, S>(v); }
template <class D>
inline D PhaseTo(double p) { return pixtype::FromDouble<D>(p); }
}  // namespace kernel_values

namespace convert_detail {
using pixtype::Amplitude;
using pixtype::Im;
using pixtype::IsComponent;
using pixtype::Phase;
using pixtype::Re;
// Store type of a component type: signed and unsigned of one width store alike, except the
// 32-bit ones.
template <class C> struct StoreOf { using type = C; };
template <> struct StoreOf<int8_t> { using type = uint8_t; };
template <> struct StoreOf<int16_t> { using type = uint16_t; };
}  // namespace convert_detail

#pragma once
// Forwarding header: the old names of the sample helpers, now in PixelTypeTraits.h.
#include "raster/pixel/PixelTypeTraits.h"

namespace convert_detail {
using pixtype::Amplitude;
using pixtype::Component;
using pixtype::Im;
using pixtype::IsComponent;
using pixtype::kTwoPi;
using pixtype::Load;
using pixtype::LoadDouble;
using pixtype::Phase;
using pixtype::Re;
using pixtype::TruncI32;
using pixtype::TruncI64;
template <class T>
inline void Put(void* p, T v) { pixtype::Store<T>(p, v); }
template <class F>
inline bool DispatchType(int type, F&& f) { return pixtype::Dispatch(type, static_cast<F&&>(f)); }
}  // namespace convert_detail

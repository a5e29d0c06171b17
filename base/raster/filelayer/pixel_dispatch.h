#pragma once
// Forwarding header: the old names of the pixel kinds and loads, now in PixelTypeTraits.h.
#include "raster/pixel/PixelTypeTraits.h"

namespace pxk {
template <class T, bool C>
using Px = pixtype::Kind<T, C>;
using pixtype::Components;
using pixtype::Load;
using pixtype::Store;
using pixtype::Value;
using pixtype::Visit;
}  // namespace pxk

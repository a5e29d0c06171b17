#pragma once
// Declarations of the dispatcher instances, one per pixel type code 1..16 (internal).
#include <cstdint>

#include "SarFilters.h"

namespace speckle {
template <int Type, class C, class A, int NC>
void RunDespeckle(DespeckleParams params, int32_t width, int32_t height, CMeterInfoBase* meter, void** in, void** out,
                  int32_t threads, bool filterBorders);
}  // namespace speckle

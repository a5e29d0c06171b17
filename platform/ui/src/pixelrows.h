#pragma once
// Row kernels of the windowing layer's blits: pure functions over pixel rows, no Qt state.
#include <cstdint>

namespace plat::ui {

// Writes n pixels of blue, green, red bytes (a 24-bit DIB row) as opaque 32-bit pixels
// 0xffRRGGBB. src holds 3 * n bytes and dst n pixels; the two do not overlap.
void Bgr24ToRgb32(const unsigned char* src, uint32_t* dst, int n);

}  // namespace plat::ui

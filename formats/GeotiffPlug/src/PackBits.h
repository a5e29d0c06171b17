#pragma once
// PackBits (TIFF compression 32773): decoding of one stream into a buffer of known size.
#include <cstddef>
#include <cstdint>

namespace gtiff {

// Decodes src until out is full; false when src ends first. A run never writes past out.
bool UnpackBits(const uint8_t* src, size_t srcSize, uint8_t* out, size_t outSize);

}  // namespace gtiff

#pragma once
// Vector form of the stretch of float32 rows to display bytes with their histogram, for
// processors with AVX2: byte = 0 below 0 or for NaN, 255 above 255, else the truncation of
// (v - minimum) * gain, worked in double as the line kernels do, so the bytes are theirs.
#include <cstdint>

namespace vk {

// False (nothing written) when the processor has no AVX2.
bool StretchFloatRow(unsigned char* dst, uint32_t* hist, const unsigned char* src, int count, double minimum,
                     double gain);

}  // namespace vk

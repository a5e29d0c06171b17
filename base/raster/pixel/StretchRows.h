#pragma once
// Vector form of the stretch of float32 rows to display bytes with their histogram, for
// processors with AVX2: byte = 0 below 0 or for NaN, 255 above 255, else the truncation of
// (v - minimum) * gain, worked in double as the line kernels do, so the bytes are theirs.
// The float32 entry of g_afunReadLineToByteAndAddHist takes it where it can.
#include <cstdint>

namespace stretchrows {

// Stretches and counts the first count - count % 8 pixels and returns how many that was; 0
// (nothing written) when the processor has no AVX2.
int FloatRowToBytes(unsigned char* dst, uint32_t* hist, const unsigned char* src, int count,
                    double minimum, double gain);

}  // namespace stretchrows

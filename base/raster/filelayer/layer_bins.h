#pragma once
// Histogram counting of rows of real pixels for the passes that finish a layer.
//
// Pixel v goes to bin (v - lo) x scale, computed in double precision and truncated, with NaN
// and everything below 0 in bin 0 and everything from 255 up in bin 255: the same bin for
// every value whichever kernel counts it. Pixel i counts into copy i % 8 of eight copies of
// 256 bins (bins[c * 256 + bin]), so that runs of one bin do not wait on their own
// increments; the caller adds the copies.
#include <cstdint>

namespace layerbins {

enum : int { kIsaBase = 0, kIsaAvx2 = 1 };

// Counts the n pixels row[0], row[step], ... (machine byte order, any alignment) of the real
// pixel type code type (1-8) into bins; false, bins untouched, for any other code.
bool CountBins(int type, const unsigned char* row, int n, int step, double lo, double scale,
               uint32_t* bins);

// The same in the vectors of one instruction set; false when the processor lacks it.
bool CountBinsWith(int isa, int type, const unsigned char* row, int n, int step, double lo,
                   double scale, uint32_t* bins);

}  // namespace layerbins

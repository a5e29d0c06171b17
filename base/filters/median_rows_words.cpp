// The selection-network median kernels of the 16-bit pixels.
#include "median_networks.h"

namespace speckle {

namespace {

DARUR_MEDIAN_ROWS(uint16_t, U16)
DARUR_MEDIAN_ROWS(int16_t, S16)

}  // namespace

DARUR_MEDIAN_ROW(uint16_t, U16)
DARUR_MEDIAN_ROW(int16_t, S16)

}  // namespace speckle

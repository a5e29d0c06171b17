// The selection-network median kernels of the 8-bit pixels.
#include "median_networks.h"

namespace speckle {

namespace {

DARUR_MEDIAN_ROWS(uint8_t, U8)
DARUR_MEDIAN_ROWS(int8_t, S8)

}  // namespace

DARUR_MEDIAN_ROW(uint8_t, U8)
DARUR_MEDIAN_ROW(int8_t, S8)

}  // namespace speckle

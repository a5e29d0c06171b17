// The selection-network median kernels of the 32-bit integer pixels.
#include "median_networks.h"

namespace speckle {

namespace {

DARUR_MEDIAN_ROWS(uint32_t, U32)
DARUR_MEDIAN_ROWS(int32_t, S32)

}  // namespace

DARUR_MEDIAN_ROW(uint32_t, U32)
DARUR_MEDIAN_ROW(int32_t, S32)

}  // namespace speckle

// The selection-network median kernels of the 32-bit floating-point pixels.
#include "median_networks.h"

namespace speckle {

namespace {

DARUR_MEDIAN_ROWS(float, F32)

}  // namespace

DARUR_MEDIAN_ROW(float, F32)

}  // namespace speckle

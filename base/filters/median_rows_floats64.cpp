// The selection-network median kernels of the 64-bit floating-point pixels.
#include "median_networks.h"

namespace speckle {

namespace {

DARUR_MEDIAN_ROWS(double, F64)

}  // namespace

DARUR_MEDIAN_ROW(double, F64)

}  // namespace speckle

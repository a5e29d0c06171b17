// The dispatcher instances of the real pixel types 1..8.
#include "filter_types.h"
#include "filter_engine.h"

namespace speckle {
// filter_types.h only declares the template, so code including just that header links against
// these explicit instantiations; without one, a use of its type code fails at link time.
template void RunDespeckle<1, uint8_t, float, 1>(DespeckleParams, int32_t, int32_t, CMeterInfoBase*, void**, void**, int32_t, bool);
template void RunDespeckle<2, int8_t, float, 1>(DespeckleParams, int32_t, int32_t, CMeterInfoBase*, void**, void**, int32_t, bool);
template void RunDespeckle<3, uint16_t, float, 1>(DespeckleParams, int32_t, int32_t, CMeterInfoBase*, void**, void**, int32_t, bool);
template void RunDespeckle<4, int16_t, float, 1>(DespeckleParams, int32_t, int32_t, CMeterInfoBase*, void**, void**, int32_t, bool);
// From here the third argument is double: float's 24-bit significand holds every 16-bit integer
// exactly, but not every 32-bit one, 16777217 for example.
template void RunDespeckle<5, uint32_t, double, 1>(DespeckleParams, int32_t, int32_t, CMeterInfoBase*, void**, void**, int32_t, bool);
template void RunDespeckle<6, int32_t, double, 1>(DespeckleParams, int32_t, int32_t, CMeterInfoBase*, void**, void**, int32_t, bool);
template void RunDespeckle<7, float, double, 1>(DespeckleParams, int32_t, int32_t, CMeterInfoBase*, void**, void**, int32_t, bool);
template void RunDespeckle<8, double, double, 1>(DespeckleParams, int32_t, int32_t, CMeterInfoBase*, void**, void**, int32_t, bool);
}  // namespace speckle

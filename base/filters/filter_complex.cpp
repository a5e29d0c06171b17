// The dispatcher instances of the complex pixel types 9..16.
#include "filter_types.h"
#include "filter_engine.h"

namespace speckle {
// Explicit instantiation emits each function's code here. The first argument is the pixel type
// code, which is also the index into g_afunDespeckle, so it must stay paired with its component
// type.
template void RunDespeckle<9, float, double, 2>(DespeckleParams, int32_t, int32_t, CMeterInfoBase*, void**, void**, int32_t, bool);
template void RunDespeckle<10, double, double, 2>(DespeckleParams, int32_t, int32_t, CMeterInfoBase*, void**, void**, int32_t, bool);
template void RunDespeckle<11, uint8_t, float, 2>(DespeckleParams, int32_t, int32_t, CMeterInfoBase*, void**, void**, int32_t, bool);
template void RunDespeckle<12, int8_t, float, 2>(DespeckleParams, int32_t, int32_t, CMeterInfoBase*, void**, void**, int32_t, bool);
template void RunDespeckle<13, uint16_t, float, 2>(DespeckleParams, int32_t, int32_t, CMeterInfoBase*, void**, void**, int32_t, bool);
template void RunDespeckle<14, int16_t, float, 2>(DespeckleParams, int32_t, int32_t, CMeterInfoBase*, void**, void**, int32_t, bool);
// The 32-bit types take double where the smaller integers take float: a float has 24 significant
// bits, so 16777217 would round to 16777216, while 8- and 16-bit values fit exactly.
template void RunDespeckle<15, uint32_t, double, 2>(DespeckleParams, int32_t, int32_t, CMeterInfoBase*, void**, void**, int32_t, bool);
template void RunDespeckle<16, int32_t, double, 2>(DespeckleParams, int32_t, int32_t, CMeterInfoBase*, void**, void**, int32_t, bool);
}  // namespace speckle

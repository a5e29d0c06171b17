#pragma once
// Components of complex rasters (amplitude, phase, real and imaginary part), amplitude and
// phase at once, and amplitude with the unit-modulus (normalised) raster, with their tables.
#include <cstdint>

class CMemoryMapRDP;
class CMeterInfoBase;

// One component (0 amplitude, 1 phase, 2 real, 3 imaginary; others write nothing).
// Native table: slot S - 9, into the source's own component type. Full table: slot
// (S - 9) * 8 + (D - 1), D in 1-8.
using ComplexComponentFun = void (*)(void** srcRows, void** dstRows, int64_t width, int64_t height,
                                     int component);
// Amplitude and phase into type D: slot (S - 9) * 8 + (D - 1).
using ComplexTwoComponentsFun = void (*)(void** srcRows, void** amplRows, void** phaseRows,
                                         int64_t width, int64_t height, int threads,
                                         CMeterInfoBase* meter);
// Amplitude of type A and normalised raster of type 9 (N = 0) or 10 (N = 1):
// slot N * 64 + (S - 9) * 8 + (A - 1). Sets both rasters' types and creates their data.
using AmplAndNormalizeFun = void (*)(CMemoryMapRDP& src, CMemoryMapRDP& ampl, CMemoryMapRDP& norm,
                                     int threads, CMeterInfoBase* meter);

extern ComplexComponentFun const (&g_afunComplexComponentNative)[8];
extern ComplexComponentFun const (&g_afunComplexComponent)[64];
extern ComplexTwoComponentsFun const (&g_afunComplexTwoComponents)[64];
extern AmplAndNormalizeFun const (&g_afunAmplAndNormalize)[128];

// Operations of CMemoryMapRDP, the raster passed first (the source, never changed).
namespace mmrdp {

// New raster of the native component type holding the component; null when refused.
CMemoryMapRDP* pcmmCreateComplexComponent(const CMemoryMapRDP& self, int component, int threads,
                                          CMeterInfoBase* meter);
// New raster of type 1-8 holding the component; null when refused.
CMemoryMapRDP* pcmmCreateComplexComponent(const CMemoryMapRDP& self, int component, int type,
                                          int threads, CMeterInfoBase* meter);
// Fills ampl and phase (either may be null) in type 1-8: 0 done, -1 bad types, 30 / 20 / 10
// empty slot for both / amplitude only / phase only.
int iCreateComplexComponent(const CMemoryMapRDP& self, CMemoryMapRDP* ampl, CMemoryMapRDP* phase,
                            int type, int threads, CMeterInfoBase* meter);
// Fills ampl (type 1-8) and norm (9 or 10): 0 done, -1 bad types, 30 empty slot.
int iGetAmplAndNormalize(CMemoryMapRDP& self, CMemoryMapRDP& ampl, int amplType,
                         CMemoryMapRDP& norm, int normType, int threads, CMeterInfoBase* meter);

}  // namespace mmrdp

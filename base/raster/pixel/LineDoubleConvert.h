#pragma once
// Conversion of raster rows between pixel types and rows of doubles. Real codes give one
// double per pixel; complex codes two, in Cartesian (re, im) or polar (amplitude, phase)
// form. Stores from double truncate toward zero and keep the low bytes, without saturation.
#include <cstdint>

#include "plat/wintypes.h"

// count pixels of `type` into doubles; complex codes write 2 * count doubles (re, im).
// Codes outside 1-16 write nothing.
void ConvertLineToDouble(void* source, int count, int type, double* destination);
// count doubles into samples of the real code `type` (1-8); value i is read at
// source + i * sourceStep bytes and written at destination + i * destinationStep bytes.
// Other codes write nothing.
void ConvertLineFromDouble(int type, BYTE* destination, double* source, int count,
                           int destinationStep, int sourceStep);
// count stored values (components for complex codes) into one double per pixel: the value,
// or the amplitude for complex codes. Codes outside 1-16 do nothing.
void ConvertLineToDoubleAmpl(void* source, uint64_t count, int type, double* destination);

using PFN_ToDoubleAmpl = void (*)(const void* source, double* destination, uint64_t count);
// count pixels from count doubles (real codes) or count polar pairs (complex codes).
using PFN_FromDoublePolar = void (*)(void* destination, const double* source, int count);
// destination[2 * i + 1] = phase of source pixel columns[i], for i < count.
using PFN_PhaseAtColumns = void (*)(double* destination, const void* source, int count,
                                    const int* columns);

// Indexed by pixel type code - 1 (codes 1-16).
extern const PFN_ToDoubleAmpl g_afunToDoubleAmpl[16];
extern const PFN_FromDoublePolar g_afunFromDoublePolar[16];
// Null for the real codes 1-8.
extern const PFN_PhaseAtColumns g_afunPhaseAtColumns[16];

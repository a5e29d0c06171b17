#pragma once
// Pixel-type conversion of whole rasters (saturating) and copying of rectangles between
// rasters of any two pixel types (plain conversion), with their kernel tables and the small
// maps between related pixel type codes.
#include <cstdint>

class CMemoryMapRDP;
class CMeterInfoBase;

// Whole-raster conversion, real to real: slot (S - 1) * 8 + (D - 1), S and D in 1-8.
using ConvertTypeFun = void (*)(void** srcRows, void** dstRows, int64_t width, int64_t height,
                                int threads, CMeterInfoBase* meter);
// Rectangle copy: slot (S - 1) * 16 + (D - 1), S and D in 1-16. component (0 amplitude,
// 1 phase, 2 real, 3 imaginary) matters for a complex source and a real destination only.
using CopyRectFun = void (*)(void** srcRows, int64_t srcX, int64_t srcY, void** dstRows,
                             int64_t dstX, int64_t dstY, int64_t width, int64_t height,
                             int component, int threads, CMeterInfoBase* meter);

extern ConvertTypeFun const (&g_afunConvertType)[64];
extern CopyRectFun const (&g_afunCopyRect)[256];

// Unsigned real type of the same component width (floats stay float); 0 outside 1-16.
int GetRDPUnsignedTypeComponent(int type);
// Signed complex type whose components are as wide as the real type 1-8; else 0.
int GetRDPsignedComplexType(int type);
// True exactly when a - b is zero in the argument's precision.
bool bIsDoubleEQ(double a, double b);
bool bIsFloatEQ(float a, float b);

// Operations of CMemoryMapRDP, the raster passed first.
namespace mmrdp {

// Component type of a complex type 9-16 (7, 8, 1 ... 6); 0 otherwise.
int s_iGetComplexSubType(int type);

// New raster of type 1-8 with the values saturated into its range (a complex source gives
// its amplitude), tags 7 and up copied; null when refused. The caller owns it.
CMemoryMapRDP* pcmmConvertType(const CMemoryMapRDP& self, int type, int threads,
                               CMeterInfoBase* meter);

// Copies a rectangle of src (of its subset window with useWindow) to (dstX, dstY) of self
// by the plain conversion; a negative width or height takes as much as both allow.
// component (complex source, real destination): 0 amplitude, 1 phase, 2 real, 3 imaginary.
// 1 when copied, 0 when refused (nothing written), also for an unknown component.
int bCopyRect(CMemoryMapRDP& self, const CMemoryMapRDP& src, int useWindow, int64_t srcX,
              int64_t srcY, int64_t dstX, int64_t dstY, int64_t width, int64_t height,
              int component, int threads, CMeterInfoBase* meter);

}  // namespace mmrdp

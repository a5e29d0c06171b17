#pragma once
// Per-pixel-type line kernels. Real tables serve codes 1-8 at index code - 1, complex tables
// codes 9-16 at index code - 9; a caller checks the code before indexing. Counts are pixels.
//
// Stretch to bytes: s = (v - minimum) * scale; 255 above 255, 0 below 0 or for NaN, else s
// truncated. Complex kernels take the value by component code (0 amplitude, 1 phase in
// [0, 2pi), 2 real, 3 imaginary); any other code writes and counts nothing.
#include <cstdint>

using PFN_ReadLineToByte = void (*)(unsigned char* dst, const unsigned char* src, int count,
                                    double minimum, double scale);
using PFN_ReadLineToByteAndAddHist = void (*)(unsigned char* dst, uint32_t* hist256,
                                              const unsigned char* src, int count, double minimum,
                                              double scale);
using PFN_ReadLineComplexToByte = void (*)(unsigned char* dst, const unsigned char* src, int count,
                                           int component, double minimum, double scale);
using PFN_ReadLineComplexToByteAndAddHist = void (*)(unsigned char* dst, uint32_t* hist256,
                                                     const unsigned char* src, int count,
                                                     int component, double minimum, double scale);
// Minimum and maximum of one line; a count below 1 leaves both untouched.
using PFN_CalkMinMax = void (*)(const void* src, int count, double& minimum, double& maximum);
using PFN_CalkMinMaxComplex = void (*)(const void* src, int count, int component, double& minimum,
                                       double& maximum);
// hist[bin] += 1 with bin = trunc((v - minimum) * scale) limited to 0 .. bins - 1 (the
// amplitude for complex codes); NaN values are not counted.
using PFN_CalkHist = void (*)(int64_t* hist, int64_t bins, const unsigned char* src, int64_t count,
                              double minimum, double scale);

extern const PFN_ReadLineToByte g_afunReadLineToByte[8];
extern const PFN_ReadLineToByteAndAddHist g_afunReadLineToByteAndAddHist[8];
extern const PFN_ReadLineComplexToByte g_afunReadLineComplexToByte[8];
extern const PFN_ReadLineComplexToByteAndAddHist g_afunReadLineComplexToByteAndAddHist[8];
extern const PFN_CalkMinMax g_afunCalkMinMax[8];
extern const PFN_CalkMinMaxComplex g_afunCalkMinMaxComplex[8];
// Sixteen entries by code - 1: the real kernels, then the complex amplitude kernels, which
// g_afunCalkHistComplexAmpl points at (index code - 9).
extern const PFN_CalkHist g_afunCalkHist[16];
extern const PFN_CalkHist* const g_afunCalkHistComplexAmpl;

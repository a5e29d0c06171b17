#pragma once
// Fills of the image, a rectangle or a border with one value; transposition, direct and in
// square blocks; and framing by mirrored margins, with their kernel tables.
#include <cstdint>

class CMemoryMapRDP;
class CMeterInfoBase;

// Real tables: slot S - 1 (S in 1-8); complex tables: slot S - 9 (S in 9-16).
using SetValueFun = void (*)(void** rows, int64_t width, int64_t height, double value);
using SetValueRectFun = void (*)(void** rows, int64_t x0, int64_t y0, int64_t width, int64_t height,
                                 double value);
using SetValueBorderFun = void (*)(void** rows, int64_t width, int64_t height, double value,
                                   int thickness);
using SetValueComplexFun = void (*)(void** rows, int64_t width, int64_t height, double re,
                                    double im);
using SetValueRectComplexFun = void (*)(void** rows, int64_t x0, int64_t y0, int64_t width,
                                        int64_t height, double re, double im);
using SetValueBorderComplexFun = void (*)(void** rows, int64_t width, int64_t height, double re,
                                          double im, int thickness);
// Slot S - 1, one function per element size. Destination (dstX + i, dstY + j) = source
// (srcX + j, srcY + i) for i < srcRowCount, j < srcColCount.
using TranspFun = void (*)(void** dstRows, int64_t dstX, int64_t dstY, void** srcRows, int64_t srcX,
                           int64_t srcY, int64_t srcRowCount, int64_t srcColCount,
                           int64_t dstStride);
// Rows addressed as row 0 + stride * row. Destination (dstX + r, dstY + c) = source
// (srcX + c, srcY + r) for r < height, c < width.
using TranspBlockFun = void (*)(unsigned char* srcRow0, int64_t srcStride, int64_t srcX,
                                int64_t width, int64_t srcY, int64_t height, unsigned char* dstRow0,
                                int64_t dstStride, int64_t dstX, int64_t dstY, int64_t block,
                                int threads, CMeterInfoBase* meter);
// New raster framed by mirrored margins; null when the margins are negative or not smaller
// than the image.
using MirrorFramingFun = CMemoryMapRDP* (*)(CMemoryMapRDP& src, int rowMargin, int colMargin,
                                            int threads, CMeterInfoBase* meter);

extern SetValueFun const (&g_afunSetValue)[8];
extern SetValueRectFun const (&g_afunSetValueRect)[8];
extern SetValueBorderFun const (&g_afunSetValueBorder)[8];
extern SetValueComplexFun const (&g_afunSetValueComplex)[8];
extern SetValueRectComplexFun const (&g_afunSetValueRectComplex)[8];
extern SetValueBorderComplexFun const (&g_afunSetValueBorderComplex)[8];
extern TranspFun const (&g_afunTransp)[16];
extern TranspBlockFun const (&g_afunTranspBlock)[16];
extern MirrorFramingFun const (&g_afunMirrorFraming)[16];

// Operations of CMemoryMapRDP, the raster passed first (the destination of fills and
// transpositions).
namespace mmrdp {

// Invalid arguments are ignored silently; complex rasters get (value, 0).
void SetValue(CMemoryMapRDP& self, double value);
void SetValueRect(CMemoryMapRDP& self, int64_t x0, int64_t y0, int64_t width, int64_t height,
                  double value);
void SetValueBorder(CMemoryMapRDP& self, double value, int thickness);

// self becomes the transpose of src's area (its subset window with useWindow): 1, 0 refused.
int bTransp(CMemoryMapRDP& self, const CMemoryMapRDP& src, int useWindow);
// The srcRows x srcCols rectangle at (srcX, srcY) of the area goes transposed to (dstX, dstY).
int bTransp(CMemoryMapRDP& self, int64_t dstX, int64_t dstY, const CMemoryMapRDP& src,
            int useWindow, int64_t srcX, int64_t srcY, int64_t srcRows, int64_t srcCols);
// A width x height rectangle in square blocks with several threads: 1, 0 refused.
int bTranspBlock(CMemoryMapRDP& self, const CMemoryMapRDP& src, int useWindow, int64_t srcX,
                 int64_t width, int64_t srcY, int64_t height, int64_t dstX, int64_t dstY,
                 int64_t block, int threads, CMeterInfoBase* meter);

// New raster of the same type framed by mirrored margins; null when refused.
CMemoryMapRDP* pcmmMirrorFraming(CMemoryMapRDP& self, int rowMargin, int colMargin, int threads,
                                 CMeterInfoBase* meter);
// New bit-packed code 1 raster from a 0/1 32-bit float image; null unless type 7 and
// colMargin a multiple of 8.
CMemoryMapRDP* pcmmMirrorFramingF32toU8binary(CMemoryMapRDP& self, int rowMargin, int colMargin,
                                              int threads, CMeterInfoBase* meter);

}  // namespace mmrdp

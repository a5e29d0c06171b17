#pragma once
// Small pictures of an in-memory raster: reduced quick-looks written by the extension of the
// output path, 8-bit Windows bitmaps of one band, and 24-bit Windows bitmaps read into three
// 8-bit planes: the result codes and the contracts of the CMemoryMapRDP members
// iCreateQuickLook, iRDPtoBMP and s_iReadBMP, which are defined here.
//
// The bitmap reader refuses every read outside the file: the header's image size, offset,
// width and height are checked against the file's length before any row is read.
#include <cstdint>

#include "CreateViewStruct.h"
#include "MemoryMapRDP.h"

enum QuickLookResult {
    kQuickLookDone = 0,
    kQuickLookNoPath = 1,
    kQuickLookReductionFailed = 5,
    kQuickLookTiffFailed = 10,
    kQuickLookNoTiffWriter = 11,
    kQuickLookBmpFailed = 20,
    kQuickLookImgFailed = 30,
    kQuickLookNoImgWriter = 31,
    kQuickLookRdpFailed = 40,
};

enum BmpWriteResult { kBmpWriteDone = 0, kBmpWriteNotCreated = 10, kBmpWriteNoStatistics = 20 };

enum BmpReadResult {
    kBmpReadDone = 0,
    kBmpReadShort = 1,         // shorter than the 14-byte file header
    kBmpReadNotBM = 2,         // no "BM"
    kBmpReadNoInfoHeader = 3,  // fewer than 40 bytes after the file header
    kBmpReadUnsupported = 4,   // not 24 bits, 1 plane, uncompressed
    kBmpReadSizeMismatch = 5,  // the file does not hold the pixel rows its header announces
};

// CMemoryMapRDP::iCreateQuickLook: reduced copy of the image by factor (limited to
// 1 .. min(width, height) / 2) written as GeoTIFF (".tif"), BMP (".bmp"), IMG (".img", through
// registered save functions) or as an internal raster file (any other extension).
// QuickLookResult codes. Cancellation and other failures of the reduction leave as its
// exception.
//
// CMemoryMapRDP::iRDPtoBMP: one band (or the view's window of it) as an 8-bit bitmap
// stretched by the statistics of tag 2 and the view's stretch mode, with palette tag 201 or a
// grey ramp. The window must lie inside the image (clipped when it does not). BmpWriteResult
// codes.
//
// CMemoryMapRDP::s_iReadBMP: a 24-bit uncompressed bitmap into three 8-bit planes (pixel type
// 1). bottomUp true turns the file's bottom-up rows into a top-down image. Bitmaps with a
// negative height (top-down rows) are refused with 4. BmpReadResult codes.

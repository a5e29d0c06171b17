#pragma once
// Transfer of pixel rows of a raw (headerless) raster file into a memory buffer, into an
// open file layer or into another raw file, changing row order, pixel order and the byte
// order of every sample component on the way.
//
// A layout is a byte offset of the first stored row, a row step and a pixel step. Steps are
// plus or minus the row length and the pixel size: a negative row step stores the image
// bottom-up, a negative pixel step each row right to left. The pixel type code (1-17; 17 is
// one 3-byte component) fixes the component size; with swap not 0 the bytes of each
// component are reversed. File pixel steps must be exactly the pixel size, row steps hold at
// least a row; a memory pixel step at least the pixel size.
//
// Result 1: every row transferred; 0: a bad argument, a source that cannot be opened or is
// too short, a short read or a short write. A destination file this call created is removed
// again on failure. The progress object (may be null) is stepped once per image row; a
// cancellation, or any other exception of the class library, leaves as CRDPExcept code 11.
#include <cstdint>

#include "plat/wintypes.h"

class CFileLayer;
class CMeterInfoBase;

// width x height pixels of the file into buffer: image row r at buffer + r * bufferRowStep
// (from the last buffer row when the step is negative), pixel k at k * bufferPixelStep from
// the row's first pixel (from its last pixel when negative).
int SaveRasterData(BYTE* buffer, int bufferRowStep, int bufferPixelStep, const char* path,
                   int fileRowStep, int filePixelStep, int64_t fileOffset, int type, int swap,
                   int width, int height, CMeterInfoBase* meter);
// Every row of an open layer (of the same pixel size) from the file; the layer stays the
// caller's to close, also after a failure.
int SaveRasterData(CFileLayer* layer, const char* path, int fileRowStep, int filePixelStep,
                   int64_t fileOffset, int type, int swap, CMeterInfoBase* meter);
// width x height pixels from one raw file into another, opened if it exists (only the rows
// written change) or created.
int SaveRasterData(const char* destinationPath, int destinationRowStep, int destinationPixelStep,
                   int64_t destinationOffset, const char* sourcePath, int sourceRowStep,
                   int sourcePixelStep, int64_t sourceOffset, int type, int swap, int width,
                   int height, CMeterInfoBase* meter);

#pragma once
// Reduced (or enlarged) copies of rasters through the resampling passes: internal raster
// file to new internal raster file, and internal raster file or rows in memory to the
// caller's buffer. Every function returns 1 on success and 0 on failure; width and height
// are the destination size (at least 1 each), the source must be at least 2 x 2 pixels.
#include <cstdint>

#include "plat/wintypes.h"

class CMeterInfoBase;

// File to file through file layers, with the source's copyable tags and its transform tag
// 308 scaled by width / W and height / H. A failure, a cancellation included, leaves no
// destination file; no exception leaves the function (the progress object is then marked
// DeleteOnClose).
int Degrade(const char* destination, const char* source, int width, int height,
            CMeterInfoBase* meter);
// The same without tags and transform.
int DegradeNoCopyTags(const char* destination, const char* source, int width, int height,
                      CMeterInfoBase* meter);
// The source mapped into memory, the copy built in memory and written as a file with its
// statistics and previews; tags and transform follow when copyTags is not 0. meter may be null.
int Degrade(const char* destination, const char* source, int width, int height,
            CMeterInfoBase* meter, int copyTags);

// Into the caller's buffer: row j at buffer + j * rowStep, pixels of code type (the source's
// type, or any code of the same complexity, e.g. 9 for a source of code 10). rowStep must
// hold width pixels of type. meter may be null; it is only stepped, once per row. A
// cancellation (or any other exception) leaves as CRDPExcept code 11.
int DegradeToMemory(BYTE* buffer, int rowStep, int type, const char* source, int width, int height,
                    CMeterInfoBase* meter);
// From rows in memory of code type (row k at sourceRows + k * sourceRowStep); the sixth
// argument is not used.
int DegradeToMemoryRDPLayer(BYTE* buffer, int rowStep, int type, void* sourceRows,
                            int sourceRowStep, int ignored, int sourceWidth, int sourceHeight,
                            int width, int height, CMeterInfoBase* meter);
// The same from rows of code sourceType into a buffer of code type (of the same complexity).
int DegradeRowsToMemory(BYTE* buffer, int rowStep, int type, const void* sourceRows,
                        int64_t sourceRowStep, int sourceType, int sourceWidth, int sourceHeight,
                        int width, int height, CMeterInfoBase* meter);

// Transform tag 308 of the source (identity when absent) with a11, a12, b1 multiplied by sx
// and a21, a22, b2 by sy, written into the destination. 1 when written.
int SaveDegradeTransform(double sx, double sy, const char* source, const char* destination);

#pragma once
// The 200 x 200 previews of a raster: tag 4 (bytes, rows bottom-up; complex types amplitude
// and phase) and tag 6 (the same bytes top-down and the resampled samples), built from an
// internal raster file or from rows in memory.
//
// The raster is resampled to 200 x 200 samples (complex 64-bit as complex 32-bit), measured,
// and stretched from the minimum to mean + 2 deviations onto 0..255; phases map 0..2 pi onto
// 0..255. Real types fill preview, complex types complexPreview; extended always.
// 1 done; 0 refused or the raster could not be read and resampled, the records then left
// untouched. A cancellation from the meter passes through as CRDPExcept.
#include "RDPTags.h"

class CMeterInfoBase;

int PreviewCalc(PreViewTag* preview, PreViewTagComplex* complexPreview, PreViewExTag* extended,
                int type, const char* path, CMeterInfoBase* meter);
// Row r at firstPixel + r * rowStride; pixelStride is not used (pixels are packed). For type 1
// the preview bytes are the resampled samples themselves.
int PreviewCalcRDPLayer(PreViewTag* preview, PreViewTagComplex* complexPreview,
                        PreViewExTag* extended, int type, void* firstPixel, int rowStride,
                        int pixelStride, int width, int rows, CMeterInfoBase* meter);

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
#include <cstddef>
#include <cstdint>
#include <functional>

#include "RDPTags.h"

class CMeterInfoBase;

int PreviewCalc(PreViewTag* preview, PreViewTagComplex* complexPreview, PreViewExTag* extended,
                int type, const char* path, CMeterInfoBase* meter);
// Row r at firstPixel + r * rowStride; pixelStride is not used (pixels are packed). For type 1
// the preview bytes are the resampled samples themselves.
int PreviewCalcRDPLayer(PreViewTag* preview, PreViewTagComplex* complexPreview,
                        PreViewExTag* extended, int type, void* firstPixel, int rowStride,
                        int pixelStride, int width, int rows, CMeterInfoBase* meter);

// The raster's pixels as a format reads them in place: `type` pixels, row r starting at
// offset + r * rowStride, pixels pixelStride bytes apart (both at least the pixel's size),
// bytes swapped when swap. The preview is made from at most 400 x 400 pixels taken at even
// steps, so only those are read. read(offset, buffer, n) gives n bytes of a source of `size`
// bytes, false when it cannot. 1 done; 0 when the layout is not that of a raster of at least
// 2 x 2 pixels lying inside the source, or a read fails; the records are then left untouched.
struct RawRasterLayout {
    int type = 0;
    int width = 0, height = 0;
    int64_t offset = 0;
    int64_t rowStride = 0, pixelStride = 0;
    bool swap = false;
};
using RawBytesReader = std::function<bool(int64_t offset, void* buffer, size_t n)>;
int PreviewCalcRaw(PreViewTag* preview, PreViewTagComplex* complexPreview,
                   const RawRasterLayout& layout, int64_t size, const RawBytesReader& read);
// The same from the file at path, opened by the regular-file rule.
int PreviewCalcRawFile(PreViewTag* preview, PreViewTagComplex* complexPreview,
                       const RawRasterLayout& layout, const char* path);

// The host's picture of format command 6 from a tag-4 preview (200 x 200 bytes, rows
// bottom-up): min(width, 200) x min(height, 200) pixels of 3 bytes (blue, green, red), row r
// at pixels + r * rowStride holding preview row r, through the palette's entries when one is
// given, else grey.
void PreviewToThumbnail(const uint8_t* preview, const RDPPaletteTag* palette, int width,
                        int height, unsigned char* pixels, int rowStride);

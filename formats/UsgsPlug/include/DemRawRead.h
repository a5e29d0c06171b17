#pragma once
// In-place read fields of a view record for a raw grid of signed 16-bit samples (rows north
// to south, ncols samples a row, no header), as the GTOPO30 and SRTM formats answer format
// command 11. Header only.
//
// Pixel type 4, pixel stride 2, row stride ncols x 2. Option word 1 (the caller keeps its
// window): bit 0x100 and, for big-endian samples, 0x200 join the caller's option bits; a
// width or height of 0 becomes the grid's; with a decimation step d > 1 width and height are
// divided by d; the data offset is the window's first sample; then, with d > 1, both strides
// are multiplied by d. Any other option word: option bits 0x100 (and 0x200) only, the
// caller's size or the grid's, step 1, the data offset of the window's first sample.
// False, with the record unchanged, when a stride does not fit its 32-bit field.
#include <cstdint>

#include "CreateViewStruct.h"

namespace demraw {

inline bool FillRawRead(CreateViewStruct& v, int mode, int ncols, int nrows, bool bigEndian) {
    const int64_t step = mode == 1 && v.iStep > 1 ? v.iStep : 1;
    if (ncols < 0 || int64_t(ncols) * 2 * step > INT32_MAX) return false;
    v.aiRawType[0] = 4;
    v.aiRawPixelStride[0] = 2;
    v.aiRawRowStride[0] = ncols * 2;
    v.ai64RawOffset[0] = 0;
    const uint32_t order = bigEndian ? uint32_t(CVS_RAW_BIG_ENDIAN) : 0u;
    if (v.iWidth == 0) v.iWidth = ncols;
    if (v.iHeight == 0) v.iHeight = nrows;
    const int64_t first =
        int64_t(v.iTop) * v.aiRawRowStride[0] + int64_t(v.iLeft) * v.aiRawPixelStride[0];
    if (mode == 1) {
        v.uOptions |= CVS_RAW_FILLED | order;
        const int d = v.iStep;
        v.ai64RawOffset[0] = first;
        if (d > 1) {
            v.iWidth /= d;
            v.iHeight /= d;
            v.aiRawRowStride[0] *= d;
            v.aiRawPixelStride[0] *= d;
        }
        return true;
    }
    v.uOptions = CVS_RAW_FILLED | order;
    v.iStep = 1;
    v.ai64RawOffset[0] = first;
    return true;
}

}  // namespace demraw

#pragma once
// Rows of a raw file with any pixel stride into an open file layer. The offset is that of
// the first stored row; row r of the layer is stored row r, or with a negative stride stored
// row height - 1 - r (a bottom-up file), |rowStride| bytes apart; pixel k of a row lies
// k * pixelStride behind its first. Each read must lie wholly inside the file. With swap
// set the bytes of every sample component are reversed (complex samples: each part apart).
//
// Result 1 when every row was written; 0 on a bad layout, a read outside the file or a failed
// write. The progress object (may be null) is stepped once per row; its cancellation leaves
// as the exception it throws.
#include <cstdint>

class CFileLayer;
class CMeterInfoBase;

namespace transvertex {

int iCopyStridedRows(CFileLayer& layer, const char* path, int64_t offset, int rowStride,
                     int pixelStride, int type, int swap, CMeterInfoBase* progress);

}  // namespace transvertex

// In-place read fields of a GTOPO30 tile in a view record.
#include "CreateViewStruct.h"
#include "Gtopo30.h"
#include "RDPPixelTypes.h"

namespace gtopo30 {

void FillRawRead(CreateViewStruct& v, int mode, const Gtopo30Header& h) {
    v.aiRawType[0] = RDP_SINT16;
    v.aiRawPixelStride[0] = 2;
    v.aiRawRowStride[0] = h.ncols * 2;
    v.ai64RawOffset[0] = 0;
    const uint32_t order = h.BigEndian() ? CVS_RAW_BIG_ENDIAN : 0;
    if (mode == 1) {
        v.uOptions |= CVS_RAW_FILLED | order;
        if (v.iWidth == 0) v.iWidth = h.ncols;
        if (v.iHeight == 0) v.iHeight = h.nrows;
        const int d = v.iStep;
        if (d > 1) {
            v.iWidth /= d;
            v.iHeight /= d;
        }
        v.ai64RawOffset[0] += int64_t(v.iTop) * v.aiRawRowStride[0] +
                              int64_t(v.iLeft) * v.aiRawPixelStride[0];
        if (d > 1) {
            v.aiRawRowStride[0] *= d;
            v.aiRawPixelStride[0] *= d;
        }
        return;
    }
    v.uOptions = CVS_RAW_FILLED | order;
    if (v.iWidth == 0) v.iWidth = h.ncols;
    if (v.iHeight == 0) v.iHeight = h.nrows;
    v.iStep = 1;
    v.ai64RawOffset[0] =
        int64_t(v.iTop) * v.aiRawRowStride[0] + int64_t(v.iLeft) * v.aiRawPixelStride[0];
}

}  // namespace gtopo30

// Strided row reader of the raw and bitmap imports.
#include "StridedCopy.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "FileLayer.h"
#include "MeterInfo.h"
#include "RDPFormat.h"
#include "RDPPixelTypes.h"

namespace transvertex {

// Returns 1 when the whole layer is written and 0 on the first failure; rows written before that
// stay in the layer. A negative rowStride means that the rows are stored bottom-up, with offset
// still pointing at the first stored row.
int iCopyStridedRows(CFileLayer& layer, const char* path, int64_t offset, int rowStride,
                     int pixelStride, int type, int swap, CMeterInfoBase* progress) {
    const int bytes = GetSize(type);
    const int width = layer.Width(), height = layer.Height();
    if (!path || bytes <= 0 || pixelStride < bytes || width <= 0 || height <= 0 ||
        layer.PixelSize() != bytes || offset < 0)
        return 0;
    RDPFileSource src(path);
    if (!src.bIsOpen()) return 0;
    // The two halves of a complex value are swapped separately: 8 bytes are reversed as 4 + 4.
    const int component = IsRDPTypeComplex(type) ? bytes / 2 : bytes;
    // The span ends with the last pixel's own bytes, so a last row without trailing padding can
    // still be read: width 3, stride 4 and 1 byte per pixel need 9 bytes, not 12.
    const size_t span = static_cast<size_t>(width - 1) * static_cast<size_t>(pixelStride) + bytes;
    std::vector<unsigned char> raw(span), row(static_cast<size_t>(width) * bytes);
    for (int r = 0; r < height; ++r) {
        // With height 3 and rowStride -100, output row 0 is stored row 2, read at offset + 200.
        const int64_t stored = rowStride < 0 ? height - 1 - r : r;
        const int64_t at =
            offset + stored * (rowStride < 0 ? -static_cast<int64_t>(rowStride) : rowStride);
        if (at < 0 || !src.bReadAt(at, raw.data(), span)) return 0;
        for (int k = 0; k < width; ++k)
            std::memcpy(&row[static_cast<size_t>(k) * bytes],
                        &raw[static_cast<size_t>(k) * pixelStride], static_cast<size_t>(bytes));
        if (swap && component > 1)
            for (size_t c = 0; c + component <= row.size(); c += component)
                std::reverse(row.begin() + static_cast<std::ptrdiff_t>(c),
                             row.begin() + static_cast<std::ptrdiff_t>(c + component));
        if (!layer.WriteRow(row.data(), 0, r, width, 1)) return 0;
        if (progress) progress->StepIt();
    }
    return 1;
}

}  // namespace transvertex

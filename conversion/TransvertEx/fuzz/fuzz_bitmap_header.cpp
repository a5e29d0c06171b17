// The bitmap headers of any bytes, then the in-place read fields of a window and the palette:
// every field must describe bytes inside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "BitmapFormat.h"
#include "CreateViewStruct.h"
#include "RDPFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RDPMemorySource src({data, size});
    BitmapHeader h;
    if (!bReadBitmapHeader(src, h)) return 0;
    CreateViewStruct v{};
    iReadBitmapPalette(src, h, v.palette);
    for (int window = 0; window < 2; ++window) {
        v.iLeft = window ? h.width / 2 : 0;
        v.iTop = window ? h.AbsHeight() / 3 : 0;
        v.iWidth = window ? h.width - v.iLeft : 0;
        v.iHeight = window ? h.AbsHeight() - v.iTop : 0;
        v.iStep = window ? 2 : 0;
        for (int c = 0; c < 3; ++c) v.aiBand[c] = c % h.PixelBytes();
        if (!iBitmapOpenView(h, v)) continue;
        // First and last pixel of the window's stored rows lie inside the file.
        for (int c = 0; c < 3; ++c) {
            const int64_t stride = std::llabs(static_cast<int64_t>(v.aiRawRowStride[c]));
            const int64_t last = v.ai64RawOffset[c] + (v.iHeight > 0 ? (v.iHeight - 1) * stride : 0) +
                                 (v.iWidth > 0 ? (v.iWidth - 1) * int64_t(v.aiRawPixelStride[c]) : 0);
            if (v.ai64RawOffset[c] < 0 || (v.iWidth > 0 && v.iHeight > 0 && last >= h.fileSize)) std::abort();
        }
    }
    return 0;
}

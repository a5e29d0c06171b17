// Builds the preview of a raster read in place from arbitrary bytes: the first 32 bytes give
// the layout (pixel type, width, height, offset, row and pixel strides, byte order), the rest
// is the file the layout points into.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "RasterPreview.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 32) return 0;
    int32_t head[8];
    std::memcpy(head, data, sizeof head);
    RawRasterLayout L;
    L.type = head[0];
    L.width = head[1];
    L.height = head[2];
    L.offset = head[3];
    L.rowStride = head[4];
    L.pixelStride = head[5];
    L.swap = (head[6] & 1) != 0;
    const uint8_t* file = data + 32;
    const int64_t length = static_cast<int64_t>(size - 32);
    const auto read = [file, length](int64_t at, void* out, size_t n) {
        if (at < 0 || at > length || static_cast<int64_t>(n) > length - at) return false;
        std::memcpy(out, file + at, n);
        return true;
    };
    auto real = std::make_unique<PreViewTag>();
    auto complex = std::make_unique<PreViewTagComplex>();
    if (PreviewCalcRaw(real.get(), complex.get(), L, length, read)) {
        volatile unsigned sum = 0;
        for (int k = 0; k < kRDPPreviewBytes; ++k) sum = sum + real->data[k] + complex->ampl[k];
    }
    return 0;
}

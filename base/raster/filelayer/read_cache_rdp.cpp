// Row window on layer 0 of an internal raster file: the pixel rows are found through the
// layout of the pixel data tag, with or without its data block header.
#include <cstring>
#include <limits>

#include "RDPFormat.h"
#include "ReadCache.h"

namespace {

// The image tag: length, width, height, pixel type, flag, id of the pixel data tag.
struct ImageTag {
    int32_t length, width, height, type, flag, dataTag;
};
static_assert(sizeof(ImageTag) == 24);

}  // namespace

int CCacheRDP::Open(const char* path, int x, int y, int width, int height, int firstRow,
                    int windowRows, DWORD last) {
    if (!path || IsOpen()) return 0;
    RDPFileSource src(path);
    RDPTagMap map;
    if (!src.bIsOpen() || iRDPReadTagMap(src, 0, map) != 0) return 0;
    const auto image = map.data.find(0);
    ImageTag tag{};
    if (image == map.data.end() || !src.bRead(image->second, tag) || tag.length < 24) return 0;
    const int P = iRDPBytesPerPixel(tag.type);
    if (P == 0 || tag.width <= 0 || tag.height <= 0) return 0;
    const auto pixels = map.data.find(tag.dataTag);
    if (pixels == map.data.end()) return 0;
    RDPPixelLayout layout;
    if (iRDPReadPixelLayout(src, pixels->second, tag.width, tag.height, tag.type, layout) != 0 ||
        layout.stride > std::numeric_limits<int32_t>::max())
        return 0;

    if (x < 0 || y < 0 || x >= tag.width || y >= tag.height || width < 0 || height < 0) return 0;
    if (width == 0) width = tag.width - x;
    if (height == 0) height = tag.height - y;
    if (width > tag.width - x || height > tag.height - y) return 0;

    const int64_t offset =
        layout.firstRow + static_cast<int64_t>(y) * layout.stride + static_cast<int64_t>(x) * P;
    Width = tag.width;
    Height = tag.height;
    const int ok =
        CCacheRead::Open(path, static_cast<DWORD>(offset), static_cast<DWORD>(offset >> 32), width,
                         height, static_cast<int>(layout.stride), P, P, firstRow, windowRows, last);
    if (!ok) Width = Height = 0;
    return ok;
}

#pragma once
// The thumbnail of format command 6: the top-left part of the 200 x 200 preview (tag 4) of an
// internal raster file, through its palette (tag 201) or in grey, into the host's 24-bit rows.
#include <cstdint>

#include "RDPTags.h"

namespace rasterpane {

#pragma pack(push, 4)
struct ThumbnailRequest {
    int32_t width;
    int32_t height;
    unsigned char* pixels;  // 24-bit rows, blue, green, red
    int32_t rowStride;
};
#pragma pack(pop)

// Draws min(width, 200) x min(height, 200) pixels; nothing without a preview tag.
void DrawThumbnail(const char* path, const RDPImageTag& image, const ThumbnailRequest& request);

}  // namespace rasterpane

// Format command 6: the thumbnail of an internal raster file.
#include <algorithm>
#include <cstring>
#include <vector>

#include "RDPTagFunctions.h"
#include "Thumbnail.h"

namespace rasterpane {

void DrawThumbnail(const char* path, const RDPImageTag&, const ThumbnailRequest& request) {
    // A complex image's preview (80004 bytes) starts with its amplitude: only that part is read.
    std::vector<unsigned char> preview(sizeof(PreViewTag));
    if (!request.pixels || !GetTag(path, 0, kRDPTagPreview, static_cast<int>(preview.size()), preview.data())) return;
    int32_t length = 0;
    std::memcpy(&length, preview.data(), 4);
    if (length < static_cast<int>(preview.size())) return;  // a preview shorter than its pixels
    RDPPaletteTag palette;
    const bool colour = GetTag(path, 0, kRDPTagPalette, sizeof palette, &palette) &&
                        palette.length >= static_cast<int>(sizeof palette);
    const int w = std::min(request.width, kRDPPreviewSide), h = std::min(request.height, kRDPPreviewSide);
    const unsigned char* bytes = preview.data() + 4;
    for (int r = 0; r < h; ++r) {
        unsigned char* row = request.pixels + int64_t{r} * request.rowStride;
        for (int c = 0; c < w; ++c) {
            const unsigned char v = bytes[r * kRDPPreviewSide + c];
            unsigned char* px = row + 3 * c;
            if (colour) {
                px[0] = palette.entries[v][2];
                px[1] = palette.entries[v][1];
                px[2] = palette.entries[v][0];
            } else {
                px[0] = px[1] = px[2] = v;
            }
        }
    }
}

}  // namespace rasterpane

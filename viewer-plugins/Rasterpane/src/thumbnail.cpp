// Format command 6: the thumbnail of an internal raster file.
#include <algorithm>
#include <cstring>
#include <vector>

#include "RDPTagFunctions.h"
#include "RasterPreview.h"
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
    PreviewToThumbnail(preview.data() + 4, colour ? &palette : nullptr, request.width,
                       request.height, request.pixels, request.rowStride);
}

}  // namespace rasterpane

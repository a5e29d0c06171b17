// Pixel placement, projection name and frame normalisation of internal raster files.
#include <algorithm>
#include <cstring>

#include "RdpRecords.h"

namespace rasterpane {

// Interprets bytes that the caller has already read from a file: where pixel rows start and how
// far apart they lie, whether a projection record is geographic, and how corner longitudes are
// brought into one range. The functions are independent of each other and keep no state.
PixelPlacement PlacePixels(int64_t tagOffset, const unsigned char* head, int count,
                           int64_t rowStride) {
    PixelPlacement p{tagOffset + 4, rowStride};
    if (count < static_cast<int>(sizeof(PixelDataHead)) || std::memcmp(head, "RDP DATA 64b", 12) != 0)
        return p;  // an older pixel tag: its int32 length, then the rows
    PixelDataHead h;
    std::memcpy(&h, head, sizeof h);
    p.first = tagOffset + static_cast<int64_t>(sizeof h) + h.pad;
    if (h.align_log2 >= 1 && h.align_log2 <= 10) {
        // Rounds up to a power of two: align_log2 of 4 gives 16, so a stride of 100 becomes 112.
        // Outside 1 to 10 the stride stays as passed.
        const int64_t a = int64_t{1} << h.align_log2;
        p.rowStride = (rowStride + a - 1) / a * a;
    }
    return p;
}

bool IsGeographicProjection(const unsigned char* tag, int size) {
    constexpr int kNameAt = 8, kNameBytes = 50;
    if (!tag || size < kNameAt + kNameBytes) return false;
    const char* name = reinterpret_cast<const char*>(tag + kNameAt);
    // The comparison includes the terminator, so a longer name that merely starts with the word
    // does not match.
    return std::strncmp(name, "Geographic", kNameBytes) == 0;
}

bool NormaliseFrame(double corner[4][2]) {
    // A longitude of 190 becomes -170, while exactly 180 stays.
    for (int i = 0; i < 4; ++i)
        if (corner[i][1] > 180.00001) corner[i][1] -= 360;
    // corner: 0 left upper, 1 right upper, 2 left lower, 3 right lower; [0] latitude.
    const double top = std::min(corner[0][1], corner[1][1]);
    // Like top, this is a longitude: the larger one of the lower edge.
    const double bottom = std::max(corner[2][1], corner[3][1]);
    const double ruLat = corner[1][0], rlLat = corner[3][0];
    bool shift = false;
    if (ruLat > rlLat)
        shift = (top < 0 && bottom < 0 && top > bottom) || (top > 0 && bottom > 0 && top > bottom) ||
                (bottom < 0 && top > 0);
    else if (rlLat > ruLat)
        shift = (top < 0 && bottom < 0 && bottom > top) || (top > 0 && bottom > 0 && bottom > top) ||
                (bottom > 0 && top < 0);
    if (shift)
        for (int i = 0; i < 4; ++i) corner[i][1] += 360;
    return shift;
}

}  // namespace rasterpane

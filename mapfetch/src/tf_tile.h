#pragma once
// Decoding of a downloaded tile (JPEG colour or 16-bit PNG heights) and the copy of its overlap
// into a target raster. A tile is outside input: its bytes are bounded, its decoded size must be
// the part's size, and its pixel kind must match the raster being filled.
#include <cstdint>
#include <string>
#include <vector>

#include "tilefetch/tilefetch.h"

namespace tilefetch {

// Largest tile file accepted, far above a 512 x 512 JPEG or a 300 x 300 16-bit PNG.
constexpr size_t kMaxTileBytes = 8u << 20;

struct DecodedTile {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;       // 2: 16-bit heights, 3: RGB colour
    std::vector<uint8_t> pixels;  // rows north to south, width * bytesPerPixel bytes each
};

enum class TileFormat { Jpeg, Png };

// false (with a trace) when the bytes do not decode, when their header or their decoded image
// has more than 4096 pixels a side (the header is read before the decoder allocates), when a
// JPEG marker segment runs past the end of the bytes (the decoder would spin on it), or when
// the pixel kind is other than 8-bit RGB or 16-bit grey.
bool DecodeTile(const std::string& bytes, TileFormat format, DecodedTile& out);

struct TileTarget {
    const TfRaster* raster = nullptr;  // edges and size of the raster being filled
    TfColorRaster* color = nullptr;    // set during a colour load
    TfHeightRaster* height = nullptr;  // set during a height load
    double pixelsPerDegree = 0;
    bool feet = false;                 // heights in feet, stored as metres
};

// Copies the overlap of a tile placed at the part's north-west corner, rounded to the nearest
// raster pixel. false when the tile's
// size is not the part's, or its kind has no target raster (with a trace).
bool CopyTile(const DecodedTile& tile, const TfRasterPart& part, const TileTarget& target);

}  // namespace tilefetch

// A downloaded tile: decoded as JPEG or PNG (first byte chooses) and copied into a raster
// placed at an offset that the next bytes choose. No fault, no read or write outside the planes.
#include <cstdint>
#include <cstring>
#include <string>

#include "tf_objects.h"
#include "tf_tile.h"

using namespace tilefetch;

// DevIL's PNG reader keeps a small block on some broken files (inside libIL, not ours).
extern "C" const char* __lsan_default_suppressions() { return "leak:libIL.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const bool png = data[0] & 1;
    const int8_t ox = static_cast<int8_t>(data[1]), oy = static_cast<int8_t>(data[2]);
    const bool feet = data[3] & 1;
    const std::string bytes(reinterpret_cast<const char*>(data + 4), size - 4);
    DecodedTile tile;
    if (!DecodeTile(bytes, png ? TileFormat::Png : TileFormat::Jpeg, tile)) return 0;
    RasterPartImpl part;
    part.setWidth(tile.width);
    part.setHeight(tile.height);
    part.setLeft(ox);
    part.setRight(ox + tile.width);
    part.setTop(oy);
    part.setBottom(oy - tile.height);
    ColorRasterImpl color;
    HeightRasterImpl height;
    for (TfRaster* r : {static_cast<TfRaster*>(&color), static_cast<TfRaster*>(&height)}) {
        r->setLeft(0);
        r->setTop(0);
        r->setWidth(37);
        r->setHeight(23);
    }
    TileTarget t;
    t.pixelsPerDegree = 1;
    t.feet = feet;
    t.raster = &color;
    t.color = &color;
    (void)CopyTile(tile, part, t);
    t.raster = &height;
    t.color = nullptr;
    t.height = &height;
    (void)CopyTile(tile, part, t);
    // A part whose size is not the tile's must be refused.
    part.setWidth(tile.width + 1);
    if (CopyTile(tile, part, t)) __builtin_trap();
    return 0;
}

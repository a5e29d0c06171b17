#include "tf_tile.h"

#include <IL/il.h>

#include <algorithm>
#include <cstring>

#include "tf_trace.h"

namespace tilefetch {
namespace {

constexpr int kMaxTileSide = 4096;

void InitDevil() {
    static const bool done = [] {
        ilInit();
        ilEnable(IL_ORIGIN_SET);
        ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
        return true;
    }();
    (void)done;
}

}  // namespace

bool DecodeTile(const std::string& bytes, TileFormat format, DecodedTile& out) {
    out = {};
    if (bytes.empty() || bytes.size() > kMaxTileBytes) {
        Trace("GetMap debug: readTile: loading error");
        return false;
    }
    InitDevil();
    const ILuint image = ilGenImage();
    ilBindImage(image);
    bool ok = ilLoadL(format == TileFormat::Jpeg ? IL_JPG : IL_PNG, bytes.data(),
                      static_cast<ILuint>(bytes.size())) == IL_TRUE;
    if (!ok) {
        Trace("GetMap debug: readTile: loading error");
    } else {
        const int w = ilGetInteger(IL_IMAGE_WIDTH);
        const int h = ilGetInteger(IL_IMAGE_HEIGHT);
        const int bpp = ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL);
        const ILenum fmt = static_cast<ILenum>(ilGetInteger(IL_IMAGE_FORMAT));
        const ILenum type = static_cast<ILenum>(ilGetInteger(IL_IMAGE_TYPE));
        const bool heights = bpp == 2 && fmt == IL_LUMINANCE && type == IL_UNSIGNED_SHORT;
        bool colour = bpp == 3 && type == IL_UNSIGNED_BYTE && (fmt == IL_RGB || fmt == IL_BGR);
        if (colour && fmt == IL_BGR) colour = ilConvertImage(IL_RGB, IL_UNSIGNED_BYTE) == IL_TRUE;
        if (w <= 0 || h <= 0 || w > kMaxTileSide || h > kMaxTileSide) {
            Trace("GetMap debug: readTile: loading error");
            ok = false;
        } else if (!heights && !colour) {
            Trace("GetMap debug: readTile: bits error: bpp =", bpp);
            ok = false;
        } else {
            out.width = w;
            out.height = h;
            out.bytesPerPixel = bpp;
            const size_t n = size_t(w) * size_t(h) * size_t(bpp);
            const ILubyte* data = ilGetData();
            if (!data || static_cast<size_t>(ilGetInteger(IL_IMAGE_SIZE_OF_DATA)) < n) {
                ok = false;
                out = {};
            } else {
                out.pixels.assign(data, data + n);
            }
        }
    }
    ilBindImage(0);
    ilDeleteImage(image);
    return ok;
}

bool CopyTile(const DecodedTile& tile, const TfRasterPart& part, const TileTarget& t) {
    if (!t.raster || tile.width != part.width() || tile.height != part.height() ||
        tile.pixels.size() != size_t(tile.width) * size_t(tile.height) * size_t(tile.bytesPerPixel)) {
        Trace("GetMap debug: readTile: size error");
        return false;
    }
    const bool heights = tile.bytesPerPixel == 2;
    if (heights ? !(t.height && t.height->heights()) : !(t.color && t.color->red())) {
        Trace("GetMap debug: readTile: bits error: bpp =", tile.bytesPerPixel);
        return false;
    }
    const TfRaster& r = *t.raster;
    const int64_t dx = static_cast<int64_t>((part.left() - r.left()) * t.pixelsPerDegree);
    const int64_t dy = static_cast<int64_t>((part.top() - r.top()) * t.pixelsPerDegree);
    const int64_t tW = tile.width, tH = tile.height, rW = r.width(), rH = r.height();
    const int64_t cols = dx < 0 ? std::min(rW, tW + dx) : std::min(rW - dx, tW);
    const int64_t rows = dy < 0 ? std::min(rH + dy, tH) : std::min(rH, tH - dy);
    if (cols <= 0 || rows <= 0) return true;  // no overlap
    const int64_t tileRow0 = std::max<int64_t>(dy, 0), tileCol0 = std::max<int64_t>(-dx, 0);
    const int64_t rasRow0 = std::max<int64_t>(-dy, 0), rasCol0 = std::max<int64_t>(dx, 0);
    for (int64_t y = 0; y < rows; ++y) {
        const uint8_t* src = tile.pixels.data() + ((tileRow0 + y) * tW + tileCol0) * tile.bytesPerPixel;
        const int64_t dst = (rasRow0 + y) * rW + rasCol0;
        if (heights) {
            int16_t* h = t.height->heights() + dst;
            for (int64_t x = 0; x < cols; ++x) {
                uint16_t u;
                std::memcpy(&u, src + 2 * x, 2);
                const auto v = static_cast<int16_t>(u);
                h[x] = t.feet ? static_cast<int16_t>(static_cast<int>(v * 0.3048)) : v;
            }
        } else {
            uint8_t* rr = t.color->red() + dst;
            uint8_t* gg = t.color->green() + dst;
            uint8_t* bb = t.color->blue() + dst;
            for (int64_t x = 0; x < cols; ++x) {
                rr[x] = src[3 * x];
                gg[x] = src[3 * x + 1];
                bb[x] = src[3 * x + 2];
            }
        }
    }
    return true;
}

}  // namespace tilefetch

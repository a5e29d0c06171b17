/*
 * Turns the bytes of a downloaded tile into plain pixels and pastes the part that overlaps into a
 * larger raster. DecodeTile first parses the header itself and, for JPEG, walks the marker
 * segments, so that the image library only sees input whose stated size and structure have passed.
 * It then copies the decoded pixels out of the library's image and deletes that image. CopyTile
 * works from the resulting DecodedTile alone, turning the difference between the tile's and the
 * raster's edges into pixel offsets and clipping to both.
 */
#include "tf_tile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tf_libs.h"
#include "tf_trace.h"

namespace tilefetch {
namespace {

constexpr int kMaxTileSide = 4096;

// Big-endian reads with no bounds check: the caller must know that 2 bytes, or 4 for Be32, are
// there.
uint32_t Be16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t Be32(const unsigned char* p) { return Be16(p) << 16 | Be16(p + 2); }

// The image size its header states, read before the decoder allocates for it; false when the
// header cannot be found.
bool HeaderSize(const std::string& bytes, TileFormat format, uint32_t& w, uint32_t& h) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (format == TileFormat::Png) {
        static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        // The signature takes 8 bytes, then come the chunk length (4), its type at 12, the width
        // at 16 and the height at 20, hence the minimum of 24.
        if (n < 24 || std::memcmp(p, sig, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
        w = Be32(p + 16);
        h = Be32(p + 20);
        return true;
    }
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
    size_t i = 2;
    while (i + 4 <= n) {
        if (p[i] != 0xFF) return false;
        const unsigned char m = p[i + 1];
        if (m == 0xFF) { ++i; continue; }  // fill byte
        // These markers stand alone, with no length field to read.
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) { i += 2; continue; }
        if (m == 0xD9 || m == 0xDA) return false;  // end or scan before any frame header
        const size_t len = Be16(p + i + 2);
        if (len < 2) return false;
        // The frame headers lie in C0 to CF, except C4, C8 and CC, which mark other things. After
        // the marker and length comes one precision byte, then the height before the width, so 9
        // bytes are needed.
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            if (i + 9 > n) return false;
            h = Be16(p + i + 5);
            w = Be16(p + i + 7);
            return true;
        }
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // puts the next marker at 20.
        i += 2 + len;
    }
    return false;
}

// Every marker segment of a JPEG stream lies inside the bytes, up to its end marker or its
// last byte. The decoder spins for ever skipping a segment that runs past the end of the data
// (its source gives no more bytes and reports no end), so such a stream is refused before it.
bool JpegSegmentsFit(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    // HeaderSize has already checked the start marker, so this must run after it.
    size_t i = 2;  // after the start marker
    bool scan = false;
    while (i < n) {
        if (p[i] != 0xFF || i + 1 >= n) {  // entropy-coded data, or bytes the decoder passes over
            ++i;
            continue;
        }
        const unsigned char m = p[i + 1];
        if (m == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (scan && m == 0x00) {  // a stuffed 0xFF inside the scan
            i += 2;
            continue;
        }
        if (m == 0x00 || m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) {  // no length
            i += 2;
            continue;
        }
        if (m == 0xD9) return true;  // end of image: the decoder reads no further
        if (i + 4 > n) return false;
        const size_t len = Be16(p + i + 2);
        // The check above guarantees i + 4 <= n, so the subtraction cannot wrap. With n = 100 and
        // i = 90, the longest length accepted is 8.
        if (len < 2 || len > n - i - 2) return false;
        i += 2 + len;
        // Entropy-coded data follows only a scan header, and it has no length: the loop then steps
        // through it byte by byte to the next marker.
        scan = m == 0xDA;
    }
    return true;
}

}  // namespace

bool DecodeTile(const std::string& bytes, TileFormat format, DecodedTile& out) {
    // Cleared first, so a failure never leaves the pixels of an earlier tile behind.
    out = {};
    if (bytes.empty() || bytes.size() > kMaxTileBytes) {
        Trace("GetMap debug: readTile: loading error");
        return false;
    }
    uint32_t hw = 0, hh = 0;
    // The order matters: the size limits need hw and hh filled in, and the segment walk relies on
    // the start marker having been seen.
    if (!HeaderSize(bytes, format, hw, hh) || hw == 0 || hh == 0 || hw > uint32_t(kMaxTileSide) ||
        hh > uint32_t(kMaxTileSide) || (format == TileFormat::Jpeg && !JpegSegmentsFit(bytes))) {
        Trace("GetMap debug: readTile: loading error");
        return false;
    }
    const DevilFunctions* devil = Devil();
    if (!devil) {
        Trace("GetMap debug: readTile: no decoder");
        return false;
    }
    const DevilFunctions& il = *devil;
    // From here on there is no early return, so every path reaches the unbind and delete at the
    // end.
    const ILuint image = il.ilGenImage();
    il.ilBindImage(image);
    bool ok = il.ilLoadL(format == TileFormat::Jpeg ? IL_JPG : IL_PNG, bytes.data(),
                      static_cast<ILuint>(bytes.size())) == IL_TRUE;
    if (!ok) {
        Trace("GetMap debug: readTile: loading error");
    } else {
        const int w = il.ilGetInteger(IL_IMAGE_WIDTH);
        const int h = il.ilGetInteger(IL_IMAGE_HEIGHT);
        const int bpp = il.ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL);
        const ILenum fmt = static_cast<ILenum>(il.ilGetInteger(IL_IMAGE_FORMAT));
        const ILenum type = static_cast<ILenum>(il.ilGetInteger(IL_IMAGE_TYPE));
        const bool heights = bpp == 2 && fmt == IL_LUMINANCE && type == IL_UNSIGNED_SHORT;
        bool colour = bpp == 3 && type == IL_UNSIGNED_BYTE && (fmt == IL_RGB || fmt == IL_BGR);
        // CopyTile expects red first, so BGR is reordered here; a failed conversion clears colour
        // and ends in the bits error below.
        if (colour && fmt == IL_BGR) colour = il.ilConvertImage(IL_RGB, IL_UNSIGNED_BYTE) == IL_TRUE;
        // The decoder's own figures are checked again, since the copy below is sized by them and
        // not by the header.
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
            const ILubyte* data = il.ilGetData();
            // Without this test, assign could read past the decoder's buffer. The size fields are
            // already set by now, so they are cleared again.
            if (!data || static_cast<size_t>(il.ilGetInteger(IL_IMAGE_SIZE_OF_DATA)) < n) {
                ok = false;
                out = {};
            } else {
                out.pixels.assign(data, data + n);
            }
        }
    }
    il.ilBindImage(0);
    il.ilDeleteImage(image);
    return ok;
}

bool CopyTile(const DecodedTile& tile, const TfRasterPart& part, const TileTarget& t) {
    // Also proves that the pixel buffer holds every byte the loops below can index.
    if (!t.raster || tile.width != part.width() || tile.height != part.height() ||
        tile.pixels.size() != size_t(tile.width) * size_t(tile.height) * size_t(tile.bytesPerPixel)) {
        Trace("GetMap debug: readTile: size error");
        return false;
    }
    const bool heights = tile.bytesPerPixel == 2;
    // Testing red alone is enough for TfColorRasterT, which frees all three planes when one is
    // missing. The planes must have the size of t.raster, because the offsets are computed from
    // it.
    if (heights ? !(t.height && t.height->heights()) : !(t.color && t.color->red())) {
        Trace("GetMap debug: readTile: bits error: bpp =", tile.bytesPerPixel);
        return false;
    }
    const TfRaster& r = *t.raster;
    // Offsets to the nearest pixel: edges in degrees carry rounding noise (0.18 * 1200 is
    // 215.99999...), and a raster pixel takes the tile pixel under its centre.
    const int64_t dx = std::llround((part.left() - r.left()) * t.pixelsPerDegree);
    // Positive when the tile starts north of the raster, so its first dy rows are skipped; a
    // positive dx means that the tile starts east of the raster's left edge.
    const int64_t dy = std::llround((part.top() - r.top()) * t.pixelsPerDegree);
    const int64_t tW = tile.width, tH = tile.height, rW = r.width(), rH = r.height();
    // For a raster 400 wide and a tile 300 wide, dx = 200 leaves 200 columns, written from raster
    // column 200; dx = -100 also leaves 200, read from tile column 100.
    const int64_t cols = dx < 0 ? std::min(rW, tW + dx) : std::min(rW - dx, tW);
    const int64_t rows = dy < 0 ? std::min(rH + dy, tH) : std::min(rH, tH - dy);
    // A tile wholly outside counts as success and leaves the raster untouched.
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
                // The pixels are stored as bytes, so each height is copied out instead of being
                // read through a 16-bit pointer.
                std::memcpy(&u, src + 2 * x, 2);
                const auto v = static_cast<int16_t>(u);
                // Truncates toward zero: 1000 feet become 304 metres and -10 become -3.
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

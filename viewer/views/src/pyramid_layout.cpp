// Level count, level sizes, the tile tables and the cache file name of the display pyramid.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "RasterData.h"
#include "RDPPixelTypes.h"

namespace {
// Rounds up for a >= 0 and b > 0, so a partial pixel or tile at the edge counts as a whole one:
// 769 / 2 gives 385.
int CeilDiv(int64_t a, int64_t b) { return static_cast<int>((a + b - 1) / b); }
}  // namespace

// The count fixes the layout of the cache: GetViewerTempSize sums over it, and a file of another
// length is not reused. A larger side of 769 gives log2(1024 / 256) = 2 and so 3 levels.
int PyramidLevelCount(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    const int larger = std::max(width, height);
    if (larger <= kPyramidTileSide) return 1;
    return 1 + Round(std::log((larger + 255.0) / 256.0) / std::log(2.0));
}

// Gives the 1-based level whose factor is the largest power of two not above the scale, limited to
// the last level: scale 5 with 4 levels gives level 3, factor 4. The negated comparison also sends
// NaN to level 1.
int PyramidLevelForScale(double scale, int levelCount) {
    if (levelCount < 1 || !(scale >= 1.0)) return 1;
    int level = 1;
    double next = 2.0;
    while (level < levelCount && scale >= next) {
        ++level;
        next *= 2.0;
    }
    return level;
}

// Counts one byte per pixel without the header. Three levels of 769 x 500 take 384500 + 96250 +
// 24125 = 504875 bytes, or 120375 with the first level apart. InitArray must place the levels by
// the same sum.
int64_t GetViewerTempSize(int width, int height, int firstLevelApart) {
    const int levels = PyramidLevelCount(width, height);
    int64_t total = 0;
    for (int k = 1; k <= levels; ++k) {
        if (k == 1 && firstLevelApart) continue;
        const int64_t f = int64_t{1} << (k - 1);
        total += int64_t{CeilDiv(width, f)} * CeilDiv(height, f);
    }
    return total;
}

// The bits are tested in the order 0x1, 0x4, 0x2 and the first one set decides, so options 0x6
// gives ".tmi".
std::string PyramidCacheName(const std::string& cacheBase, int options) {
    const char* ext = (options & 0x1) ? ".tmf" : (options & 0x4) ? ".tmi" : (options & 0x2) ? ".tmr" : ".tmp";
    return cacheBase + ext;
}

// Tiles follow each other row by row without padding, and edge tiles are stored at their real
// size. The level therefore takes exactly m_width * m_height bytes, which InitArray relies on to
// place the next one.
void CWindowConstScale::Init(unsigned char* base, int fullWidth, int fullHeight, int factor,
                             int filledElsewhere) {
    m_filledElsewhere = filledElsewhere;
    m_fullWidth = fullWidth;
    m_fullHeight = fullHeight;
    m_factor = factor;
    m_width = CeilDiv(fullWidth, factor);
    m_height = CeilDiv(fullHeight, factor);
    m_tilesAcross = CeilDiv(m_width, kPyramidTileSide);
    m_tilesDown = CeilDiv(m_height, kPyramidTileSide);
    m_base = base;
    m_tiles.assign(static_cast<size_t>(m_tilesAcross) * m_tilesDown, PyramidTile{});
    // Side of a tile in full-resolution pixels; the products with it stay in 64 bits until they
    // are clipped to the image.
    const int64_t span = int64_t{kPyramidTileSide} * factor;
    // Without a base (the layout alone) the tiles have no addresses.
    int64_t at = 0;
    for (int r = 0; r < m_tilesDown; ++r)
        for (int c = 0; c < m_tilesAcross; ++c) {
            PyramidTile& t = m_tiles[static_cast<size_t>(r) * m_tilesAcross + c];
            t.firstColumn = static_cast<int>(span * c);
            t.firstRow = static_cast<int>(span * r);
            t.lastColumn = static_cast<int>(std::min<int64_t>(span * (c + 1), fullWidth) - 1);
            t.lastRow = static_cast<int>(std::min<int64_t>(span * (r + 1), fullHeight) - 1);
            t.width = std::min(kPyramidTileSide, m_width - c * kPyramidTileSide);
            t.height = std::min(kPyramidTileSide, m_height - r * kPyramidTileSide);
            t.bytes = t.width * t.height;
            t.factor = factor;
            t.data = base ? base + at : nullptr;
            at += t.bytes;
        }
}

// Takes level pixels, not image pixels, and checks no range. The row step is the tile's own width,
// since a tile at the right edge can be narrower than kPyramidTileSide.
unsigned char* CWindowConstScale::PixelAddress(int x, int y) {
    const PyramidTile& t = Tile(y / kPyramidTileSide, x / kPyramidTileSide);
    return t.data + (y % kPyramidTileSide) * t.width + (x % kPyramidTileSide);
}

unsigned char CWindowConstScale::Pixel(int x, int y) const {
    const PyramidTile& t = Tile(y / kPyramidTileSide, x / kPyramidTileSide);
    return t.data[(y % kPyramidTileSide) * t.width + (x % kPyramidTileSide)];
}

// Must run again whenever the file is mapped anew, as ReOpenToWrite does, because the tiles hold
// addresses inside the mapping.
int CRasterData::InitArray(int filledElsewhere) {
    if (!m_header) return 0;
    // The levels must lie inside the mapped file (the caller's memory is taken at its stated
    // size): a file shorter than its layout is refused before any level points into it.
    if (!m_pyramidMemory &&
        GetViewerTempSize(m_width, m_height, m_firstLevelApart) > m_map.m_i64Length - kPyramidHeaderBytes) {
        for (CWindowConstScale& level : m_levels) level = CWindowConstScale{};
        return 0;
    }
    auto* levelData = reinterpret_cast<unsigned char*>(m_header) + kPyramidHeaderBytes;
    int64_t offset = 0;
    for (int k = 1; k <= LevelCount(); ++k) {
        const int f = 1 << (k - 1);
        CWindowConstScale& level = m_levels[k - 1];
        // A first level kept apart takes no room here, so the offset does not advance. Until
        // CreateFirstLavel provides its memory the level has no tiles set up by this call.
        if (k == 1 && m_firstLevelApart) {
            if (m_apartData) level.Init(m_apartData, m_width, m_height, 1, 0);
            continue;
        }
        level.Init(levelData + offset, m_width, m_height, f, filledElsewhere);
        offset += int64_t{level.m_width} * level.m_height;
    }
    return 1;
}

// The index is 0-based while level numbers start at 1. A first level kept apart gives null until
// its memory exists.
CWindowConstScale* CRasterData::GetConstScaleLayer(int i) {
    if (!m_header || i < 0 || i >= LevelCount()) return nullptr;
    if (i == 0 && m_firstLevelApart && !m_apartData) return nullptr;
    return &m_levels[i];
}

int64_t CRasterData::GetSize(int width, int height) const {
    return GetViewerTempSize(width, height, 0);
}

int CRasterData::IsFirstLavelExist() const {
    if (!m_header) return 0;
    return m_firstLevelApart ? (m_apartData != nullptr) : 1;
}

// Clears only the first byte of each pixel, the same byte GetViewData writes. The rectangle is not
// clipped, so it must lie inside dst.
void SetZeroRect(unsigned char* dst, int rowBytes, int pixelBytes, int x, int y, int width,
                 int height) {
    if (!dst || width <= 0 || height <= 0) return;
    for (int r = 0; r < height; ++r) {
        unsigned char* p = dst + int64_t{y + r} * rowBytes + int64_t{x} * pixelBytes;
        for (int c = 0; c < width; ++c) p[int64_t{c} * pixelBytes] = 0;
    }
}

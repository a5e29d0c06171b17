// Reading the display pyramid: a block of display bytes at any scale from the level that
// suits it (nearest neighbour when magnifying, row copies at the level's own resolution,
// linear interpolation with 32.32 fractions between), and rows and columns of level 1.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "DisplayByte.h"
#include "PyramidRows.h"
#include "RDPPixelTypes.h"
#include "RasterData.h"

namespace {

// One entry per output column or row; the fractions stay 0 unless the mode is linear.
struct Axis {
    std::vector<int> index;       // level pixel
    std::vector<uint32_t> frac;   // 32-bit fraction toward index + 1 (interpolation only)
};

}  // namespace

// Zero, negative and NaN scales are refused and leave the former scale in place. GetViewData does
// not read this state but picks its level from its own argument.
int CRasterData::SetScale(double scale) {
    if (!(scale > 0)) return 0;
    m_scale = scale;
    m_scaleLevel = scale < 1.0 ? 1 : PyramidLevelForScale(scale, LevelCount());
    return 1;
}

// srcX and srcY count output pixels at the given scale, not image pixels. Requests beyond the
// level repeat its edge pixels. The result is 1 even when nothing could be drawn, and dst is then
// untouched.
int CRasterData::GetViewData(unsigned char* dst, int dstRowBytes, int dstX, int dstY, int srcX,
                             int srcY, int width, int height, double scale, int dstPixelBytes,
                             int bottomUp, int flipVertical, int flipHorizontal, CMeterInfoBase*) {
    if (!dst || !m_header || width <= 0 || height <= 0 || !(scale > 0)) return 1;
    const int k = scale < 1.0 ? 1 : PyramidLevelForScale(scale, LevelCount());
    CWindowConstScale* level = GetConstScaleLayer(k - 1);
    if (!level || level->m_width <= 0) return 1;
    const int lw = level->m_width, lh = level->m_height;
    // The reduction left after the level's own: scale 5 on the level of factor 4 leaves 1.25, and
    // scale 4 leaves 1, which is a plain copy.
    const double sl = scale / level->m_factor;
    enum { kNearest, kCopy, kLinear } mode;
    if (scale < 1.0)
        mode = kNearest;
    else if (std::fabs(sl - 1.0) < 1e-13)
        mode = kCopy;
    else
        mode = kLinear;

    // Fills one axis with level positions before any flip, so that both flips can work on valid,
    // clamped indices.
    auto fill = [&](Axis& a, int start, int count, int limit) {
        a.index.resize(static_cast<size_t>(count));
        a.frac.assign(static_cast<size_t>(count), 0);
        if (mode == kNearest) {
            for (int i = 0; i < count; ++i) a.index[i] = vk::ScaleIndex(int64_t{start} + i, scale);
        } else if (mode == kCopy) {
            for (int i = 0; i < count; ++i) a.index[i] = start + i;
        } else {
            // Both axes use the larger side, so the step is the same across and down. With L =
            // 1000 and sl = 1.25, d is 800 and the step 999 / 800 = 1.24875 level pixels.
            const int L = std::max(lw, lh);
            const double d = L / sl;
            for (int i = 0; i < count; ++i) {
                const double pos = (static_cast<double>(start) + i) * (L - 1) / d;
                const double fl = std::floor(pos);
                a.index[i] = static_cast<int>(fl);
                // The limit keeps a fraction that rounds up to 1.0 from becoming 2^32, which does
                // not fit 32 bits. A fraction of 0.25 is stored as 1073741824.
                a.frac[i] = static_cast<uint32_t>(std::min((pos - fl) * 4294967296.0, 4294967295.0));
            }
        }
        // A position past the end lands on the last pixel, whose neighbour is later limited to
        // that same pixel, so its fraction has no effect.
        for (int i = 0; i < count; ++i) a.index[i] = std::clamp(a.index[i], 0, limit - 1);
    };
    Axis ax, ay;
    fill(ax, srcX, width, lw);
    fill(ay, srcY, height, lh);

    // Level pixel addresses by tile: per column its tile column and offset in the tile, per
    // row the start of that row in every tile of its tile row.
    auto flipX = [&](int x) { return flipHorizontal ? lw - 1 - x : x; };
    // The flips mirror about the whole level and not the requested block: row 0 reads row lh - 1.
    // In contrast, bottomUp only reverses the order in which rows are written.
    auto flipY = [&](int y) { return flipVertical ? lh - 1 - y : y; };
    const int across = level->m_tilesAcross;
    struct Column {
        int tile0, offset0, tile1, offset1;
    };
    // Worked out once so that the nearest and copy loops need no division per pixel.
    std::vector<Column> cols(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i) {
        const int x0 = flipX(ax.index[i]), x1 = flipX(std::min(ax.index[i] + 1, lw - 1));
        cols[i] = {x0 / kPyramidTileSide, x0 % kPyramidTileSide, x1 / kPyramidTileSide, x1 % kPyramidTileSide};
    }
    std::vector<const unsigned char*> row0(static_cast<size_t>(across)), row1(static_cast<size_t>(across));
    auto rowStarts = [&](int y, std::vector<const unsigned char*>& out) {
        const int tr = y / kPyramidTileSide, yy = y % kPyramidTileSide;
        for (int c = 0; c < across; ++c) {
            const PyramidTile& t = level->Tile(tr, c);
            out[c] = t.data + int64_t{yy} * t.width;
        }
    };
    // Contiguous spans of level rows for interpolation: columns spanFirst .. spanLast + 1.
    int spanFirst = 0, spanLast = 0;
    vk::SpreadPlan plan;
    std::vector<unsigned char> spans[2];
    // Rows are clamped to 0 or more, so -1 marks an empty slot that no request can match.
    int spanRow[2] = {-1, -1};
    if (mode == kLinear) {
        spanFirst = *std::min_element(ax.index.begin(), ax.index.end());
        spanLast = *std::max_element(ax.index.begin(), ax.index.end());
        std::vector<uint32_t> weight(static_cast<size_t>(width));
        std::vector<int> spanIndex(static_cast<size_t>(width));
        for (int i = 0; i < width; ++i) {
            // The upper 16 bits serve as weight, at most 65535, so the left pixel's 65536 - weight
            // never reaches 0.
            weight[i] = ax.frac[i] >> 16;
            spanIndex[i] = ax.index[i] - spanFirst;
        }
        // All rows share the same columns, so one plan serves the whole call. Its indices count
        // from spanFirst, where the gathered rows begin.
        vk::PlanSpread(spanIndex.data(), weight.data(), width, plan);
        // Indices 10 to 20 need 12 bytes, the last being the right neighbour of 20. The padding is
        // there because the vector kernel loads 16 bytes from the first pixel of a run and may
        // read past that neighbour.
        for (auto& sp : spans) sp.resize(static_cast<size_t>(spanLast - spanFirst + 2 + vk::kSpreadRowPadding));
    }
    // The span of level row y; a row already gathered is reused, and the slot of `keep` is
    // never overwritten.
    auto gatherRow = [&](int y, int keep) -> const unsigned char* {
        for (int k = 0; k < 2; ++k)
            if (spanRow[k] == y) return spans[k].data();
        const int slot = spanRow[0] == keep ? 1 : 0;
        std::vector<const unsigned char*>& starts = row1;
        // The flip is applied only here, so the slots are keyed by unflipped row numbers.
        rowStarts(flipY(y), starts);
        unsigned char* d = spans[slot].data();
        const int lastX = std::min(spanLast + 1, lw - 1);
        if (!flipHorizontal) {
            for (int x = spanFirst; x <= lastX;) {
                const int tile = x / kPyramidTileSide, off = x % kPyramidTileSide;
                // A level row is contiguous only within a tile, so each copy stops at the tile's
                // end.
                const int n = std::min(kPyramidTileSide - off, lastX - x + 1);
                std::memcpy(d + (x - spanFirst), starts[tile] + off, static_cast<size_t>(n));
                x += n;
            }
        } else {
            // Mirrored pixels are stored in rising output order, which lets the same plan serve
            // flipped rows.
            for (int x = spanFirst; x <= lastX; ++x) {
                const int lx = lw - 1 - x;
                d[x - spanFirst] = starts[lx / kPyramidTileSide][lx % kPyramidTileSide];
            }
        }
        // At the right edge of the level the last pixel is repeated, giving the kernel an r[x + 1]
        // to read.
        if (spanLast + 1 > lastX) d[spanLast + 1 - spanFirst] = d[lastX - spanFirst];
        spanRow[slot] = y;
        return d;
    };
    // Level row y interpolated across the output columns (r[x] (1 - fx) + r[x + 1] fx in
    // 16.16), kept in two slots; the slot of `keep` is never overwritten.
    std::vector<uint32_t> spread[2];
    int spreadOf[2] = {-1, -1};
    auto spreadRow = [&](int y, int keep) -> const uint32_t* {
        for (int k = 0; k < 2; ++k)
            if (spreadOf[k] == y) return spread[k].data();
        const int slot = spreadOf[0] == keep ? 1 : 0;
        // The raw bytes are needed only until SpreadRow has used them, so no slot has to be kept.
        const unsigned char* r = gatherRow(y, -1);
        std::vector<uint32_t>& h = spread[slot];
        h.resize(static_cast<size_t>(width));
        // Pixels 100 and 200 with weight 16384 give 100 * 49152 + 200 * 16384 = 8192000, which is
        // 125 in 16.16.
        vk::SpreadRow(r, plan, h.data());
        spreadOf[slot] = y;
        return h.data();
    };
    for (int j = 0; j < height; ++j) {
        const int row = bottomUp ? height - 1 - j : j;
        unsigned char* out = dst + int64_t{dstY + row} * dstRowBytes + int64_t{dstX} * dstPixelBytes;
        if (mode != kLinear) {
            rowStarts(flipY(ay.index[j]), row0);
            if (dstPixelBytes == 1)
                for (int i = 0; i < width; ++i) out[i] = row0[cols[i].tile0][cols[i].offset0];
            else
                for (int i = 0; i < width; ++i) out[int64_t{i} * dstPixelBytes] = row0[cols[i].tile0][cols[i].offset0];
            continue;
        }
        // Interpolation blends two level rows, each interpolated across once (consecutive
        // output rows mostly share them) into 16.16 values; the vertical blend then runs over
        // contiguous values.
        const int y0 = ay.index[j], y1 = std::min(ay.index[j] + 1, lh - 1);
        const uint32_t* h0 = spreadRow(y0, -1);
        // Passing y0 as the row to keep protects the buffer h0 points into. After rows 5 and 6, an
        // output row between 6 and 7 finds 6 ready and replaces only 5.
        const uint32_t* h1 = spreadRow(y1, y0);
        const uint32_t fy = ay.frac[j] >> 16, gy = 65536 - fy;
        if (dstPixelBytes == 1) {
            vk::BlendRows(h0, h1, fy, width, out);
        } else {
            // Gives the same bytes as BlendRows but spaced by the pixel size. The products need 64
            // bits, and the shift truncates: 125 and 50 blended half and half give 87.
            for (int i = 0; i < width; ++i)
                out[int64_t{i} * dstPixelBytes] =
                    static_cast<unsigned char>((uint64_t{h0[i]} * gy + uint64_t{h1[i]} * fy) >> 32);
        }
    }
    return 1;
}

// A width of 1 selects column index, otherwise a height of 1 selects row index; a 1 x 1 request is
// taken as a column. Entries beyond the level, or all of them for an index out of range, are left
// as they were.
int CRasterData::GetLine(unsigned char* dst, int width, int height, int index) {
    CWindowConstScale* level = GetConstScaleLayer(0);
    if (!dst || !level) return 1;
    if (width == 1 && index >= 0 && index < level->m_width)
        for (int y = 0; y < std::min(height, level->m_height); ++y) dst[y] = level->Pixel(index, y);
    else if (height == 1 && index >= 0 && index < level->m_height)
        for (int x = 0; x < std::min(width, level->m_width); ++x) dst[x] = level->Pixel(x, index);
    return 1;
}

int CRasterData::GetLine(int* dst, int width, int height, int index) {
    if (!dst) return 1;
    const int n = width == 1 ? height : width;
    if (n <= 0) return 1;
    // Starting from zeros gives a defined 0 to the entries the byte version leaves alone.
    std::vector<unsigned char> tmp(static_cast<size_t>(n), 0);
    GetLine(tmp.data(), width, height, index);
    for (int i = 0; i < n; ++i) dst[i] = tmp[i];
    return 1;
}

// Changes level 1 only; the coarser levels keep their bytes. On a read-only mapping it writes
// nothing yet still returns 1, so ReOpenToWrite has to succeed first.
int CRasterData::SaveLine(const unsigned char* src, int width, int height, int index) {
    CWindowConstScale* level = GetConstScaleLayer(0);
    if (!src || !level || m_readOnly) return 1;
    if (width == 1 && index >= 0 && index < level->m_width)
        for (int y = 0; y < std::min(height, level->m_height); ++y) *level->PixelAddress(index, y) = src[y];
    else if (height == 1 && index >= 0 && index < level->m_height)
        for (int x = 0; x < std::min(width, level->m_width); ++x) *level->PixelAddress(x, index) = src[x];
    return 1;
}

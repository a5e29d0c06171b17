// Reading the display pyramid: a block of display bytes at any scale from the level that
// suits it (nearest neighbour when magnifying, row copies at the level's own resolution,
// linear interpolation with 32.32 fractions between), and rows and columns of level 1.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "RDPPixelTypes.h"
#include "RasterData.h"

namespace {

struct Axis {
    std::vector<int> index;       // level pixel
    std::vector<uint32_t> frac;   // 32-bit fraction toward index + 1 (interpolation only)
};

}  // namespace

int CRasterData::SetScale(double scale) {
    if (!(scale > 0)) return 0;
    m_scale = scale;
    m_scaleLevel = scale < 1.0 ? 1 : PyramidLevelForScale(scale, LevelCount());
    return 1;
}

int CRasterData::GetViewData(unsigned char* dst, int dstRowBytes, int dstX, int dstY, int srcX,
                             int srcY, int width, int height, double scale, int dstPixelBytes,
                             int bottomUp, int flipVertical, int flipHorizontal, CMeterInfoBase*) {
    if (!dst || !m_header || width <= 0 || height <= 0 || !(scale > 0)) return 1;
    const int k = scale < 1.0 ? 1 : PyramidLevelForScale(scale, LevelCount());
    CWindowConstScale* level = GetConstScaleLayer(k - 1);
    if (!level || level->m_width <= 0) return 1;
    const int lw = level->m_width, lh = level->m_height;
    const double sl = scale / level->m_factor;
    enum { kNearest, kCopy, kLinear } mode;
    if (scale < 1.0)
        mode = kNearest;
    else if (std::fabs(sl - 1.0) < 1e-13)
        mode = kCopy;
    else
        mode = kLinear;

    auto fill = [&](Axis& a, int start, int count, int limit) {
        a.index.resize(static_cast<size_t>(count));
        a.frac.assign(static_cast<size_t>(count), 0);
        if (mode == kNearest) {
            const int n = Round(1.0 / scale);
            const bool whole = std::fabs(1.0 / scale - n) < 1e-12 && n > 0;
            for (int i = 0; i < count; ++i) {
                const int64_t p = int64_t{start} + i;
                a.index[i] = whole ? static_cast<int>(p / n) : static_cast<int>(static_cast<double>(p) * scale);
            }
        } else if (mode == kCopy) {
            for (int i = 0; i < count; ++i) a.index[i] = start + i;
        } else {
            const int L = std::max(lw, lh);
            const double d = L / sl;
            for (int i = 0; i < count; ++i) {
                const double pos = (static_cast<double>(start) + i) * (L - 1) / d;
                const double fl = std::floor(pos);
                a.index[i] = static_cast<int>(fl);
                a.frac[i] = static_cast<uint32_t>(std::min((pos - fl) * 4294967296.0, 4294967295.0));
            }
        }
        for (int i = 0; i < count; ++i) a.index[i] = std::clamp(a.index[i], 0, limit - 1);
    };
    Axis ax, ay;
    fill(ax, srcX, width, lw);
    fill(ay, srcY, height, lh);

    auto at = [&](int x, int y) -> unsigned {
        x = std::min(x, lw - 1);
        y = std::min(y, lh - 1);
        if (flipHorizontal) x = lw - 1 - x;
        if (flipVertical) y = lh - 1 - y;
        return level->Pixel(x, y);
    };
    for (int j = 0; j < height; ++j) {
        const int row = bottomUp ? height - 1 - j : j;
        unsigned char* out = dst + int64_t{dstY + row} * dstRowBytes + int64_t{dstX} * dstPixelBytes;
        const int y = ay.index[j];
        if (mode != kLinear) {
            for (int i = 0; i < width; ++i) out[int64_t{i} * dstPixelBytes] = static_cast<unsigned char>(at(ax.index[i], y));
            continue;
        }
        const uint64_t fy = ay.frac[j];
        for (int i = 0; i < width; ++i) {
            const int x = ax.index[i];
            const uint64_t fx = ax.frac[i];
            const uint64_t top = at(x, y) * ((uint64_t{1} << 32) - fx) + at(x + 1, y) * fx;
            const uint64_t bot = at(x, y + 1) * ((uint64_t{1} << 32) - fx) + at(x + 1, y + 1) * fx;
            // top and bot carry 32 fraction bits; blend them with fy and drop all 64.
            const unsigned __int128 v =
                static_cast<unsigned __int128>(top) * ((uint64_t{1} << 32) - fy) +
                static_cast<unsigned __int128>(bot) * fy;
            out[int64_t{i} * dstPixelBytes] = static_cast<unsigned char>(v >> 64);
        }
    }
    return 1;
}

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
    std::vector<unsigned char> tmp(static_cast<size_t>(n), 0);
    GetLine(tmp.data(), width, height, index);
    for (int i = 0; i < n; ++i) dst[i] = tmp[i];
    return 1;
}

int CRasterData::SaveLine(const unsigned char* src, int width, int height, int index) {
    CWindowConstScale* level = GetConstScaleLayer(0);
    if (!src || !level || m_readOnly) return 1;
    if (width == 1 && index >= 0 && index < level->m_width)
        for (int y = 0; y < std::min(height, level->m_height); ++y) *level->PixelAddress(index, y) = src[y];
    else if (height == 1 && index >= 0 && index < level->m_height)
        for (int x = 0; x < std::min(width, level->m_width); ++x) *level->PixelAddress(x, index) = src[x];
    return 1;
}

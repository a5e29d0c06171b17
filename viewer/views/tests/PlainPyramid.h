#pragma once
// A plain display pyramid for the tests: the float stretch to bytes, the 2 x 2 means with the
// odd-edge rules, and a block read at any scale (nearest when magnifying, copies at a level's
// own resolution, 16.16 linear weights between), all written pixel by pixel from their rules,
// each level an ordinary row-major array.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace plainpyr {

struct Level {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    int At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// (v - minimum) * gain truncated to 0 .. 255; NaN and values below 0 give 0.
inline uint8_t StretchFloat(float v, double minimum, double gain) {
    const double s = (static_cast<double>(v) - minimum) * gain;
    if (s > 255.0) return 255;
    if (s >= 0.0) return static_cast<uint8_t>(s);
    return 0;
}

// The next level: 2 x 2 means, pairs at an odd right or bottom edge, the corner pixel alone.
inline Level Halve(const Level& src) {
    Level out;
    out.w = (src.w + 1) / 2;
    out.h = (src.h + 1) / 2;
    out.px.resize(static_cast<size_t>(out.w) * out.h);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            const int x0 = 2 * x, y0 = 2 * y;
            const bool r = x0 + 1 < src.w, d = y0 + 1 < src.h;
            int v = src.At(x0, y0);
            if (r && d)
                v = (v + src.At(x0 + 1, y0) + src.At(x0, y0 + 1) + src.At(x0 + 1, y0 + 1)) >> 2;
            else if (d)
                v = (v + src.At(x0, y0 + 1)) >> 1;
            else if (r)
                v = (v + src.At(x0 + 1, y0)) >> 1;
            out.px[static_cast<size_t>(y) * out.w + x] = static_cast<uint8_t>(v);
        }
    return out;
}

// Level 1 and every halving until `count` levels.
inline std::vector<Level> Build(const Level& first, int count) {
    std::vector<Level> levels{first};
    while (static_cast<int>(levels.size()) < count) levels.push_back(Halve(levels.back()));
    return levels;
}

// Image position of window position p when magnifying (s < 1): p / n for s = 1 / n, else
// (int)(p s).
inline int MagnifiedIndex(int64_t p, double s) {
    const int n = static_cast<int>(std::lround(1.0 / s));
    if (n > 0 && std::fabs(1.0 / s - n) < 1e-12) return static_cast<int>(p / n);
    return static_cast<int>(static_cast<double>(p) * s);
}

// width x height display bytes of the block at window position (srcX, srcY) and scale s into
// every pixelBytes-th byte of dst (rowBytes per row), as the pyramid's read defines them.
inline void ViewData(const std::vector<Level>& levels, uint8_t* dst, int rowBytes, int srcX, int srcY,
                     int width, int height, double s, int pixelBytes, bool bottomUp, bool flipV, bool flipH) {
    int k = 1;
    if (s >= 1.0)
        while (k < static_cast<int>(levels.size()) && s >= static_cast<double>(1 << k)) ++k;
    const Level& lv = levels[static_cast<size_t>(k - 1)];
    const double sl = s / (1 << (k - 1));
    const bool linear = s >= 1.0 && std::fabs(sl - 1.0) >= 1e-13;
    // Level position and 16-bit weight toward the next pixel of window position p.
    auto at = [&](int64_t p, int limit, int& index, uint32_t& weight) {
        weight = 0;
        if (s < 1.0) {
            index = MagnifiedIndex(p, s);
        } else if (!linear) {
            index = static_cast<int>(p);
        } else {
            const int L = std::max(lv.w, lv.h);
            const double pos = static_cast<double>(p) * (L - 1) / (L / sl);
            const double fl = std::floor(pos);
            index = static_cast<int>(fl);
            weight = static_cast<uint32_t>(std::min((pos - fl) * 4294967296.0, 4294967295.0)) >> 16;
        }
        index = std::clamp(index, 0, limit - 1);
    };
    auto pixel = [&](int x, int y) {
        return uint64_t(lv.At(flipH ? lv.w - 1 - x : x, flipV ? lv.h - 1 - y : y));
    };
    for (int j = 0; j < height; ++j) {
        int y0;
        uint32_t fy;
        at(int64_t{srcY} + j, lv.h, y0, fy);
        const int y1 = std::min(y0 + 1, lv.h - 1);
        uint8_t* out = dst + static_cast<int64_t>(bottomUp ? height - 1 - j : j) * rowBytes;
        for (int i = 0; i < width; ++i) {
            int x0;
            uint32_t fx;
            at(int64_t{srcX} + i, lv.w, x0, fx);
            const int x1 = std::min(x0 + 1, lv.w - 1);
            uint64_t v;
            if (!linear) {
                v = pixel(x0, y0);
            } else {
                const uint64_t h0 = pixel(x0, y0) * (65536 - fx) + pixel(x1, y0) * fx;
                const uint64_t h1 = pixel(x0, y1) * (65536 - fx) + pixel(x1, y1) * fx;
                v = (h0 * (65536 - fy) + h1 * fy) >> 32;
            }
            out[static_cast<int64_t>(i) * pixelBytes] = static_cast<uint8_t>(v);
        }
    }
}

}  // namespace plainpyr

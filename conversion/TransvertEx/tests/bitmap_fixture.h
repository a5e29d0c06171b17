/*
 * Builds complete bitmap files in memory from a few settings, so a test changes just the field it
 * is about. Make lays out headers, palette and padded rows, with RowLength giving the stride and
 * Put the little-endian fields; Write stores the result in a TempDir. The settings are not
 * validated, which lets tests build files that a reader must refuse.
 */
#pragma once
// Bitmaps written byte by byte for the tests: any bit count, information header size, row
// order and palette; pixel (x, y) of image row y (top row 0) gets value(x, y, byte).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TempDir.h"

namespace bmpfix {

struct Layout {
    int bits = 8;
    int width = 4;
    int height = 3;  // negative: top-down
    uint32_t infoSize = 40;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    int paletteEntries = 256;  // entries written (8-bit files)
    // The cast wraps at 256: x = 4, y = 3, byte 3 is 334 and becomes 78.
    std::function<uint8_t(int x, int y, int byte)> value = [](int x, int y, int b) {
        return static_cast<uint8_t>(x + 10 * y + 100 * b);
    };
};

inline void Put(std::vector<unsigned char>& v, size_t at, uint32_t x, int n) {
    for (int i = 0; i < n; ++i) v[at + i] = static_cast<unsigned char>(x >> (8 * i));
}

inline size_t RowLength(const Layout& s) {
    // Rounds up to a multiple of 4: five 24-bit pixels are 15 bytes, (15 + 3) / 4 * 4 = 16.
    return (static_cast<size_t>(s.width) * (s.bits / 8) + 3) / 4 * 4;
}

inline std::vector<unsigned char> Make(const Layout& s) {
    const int p = s.bits / 8;
    const int h = s.height < 0 ? -s.height : s.height;
    const size_t pal = s.bits == 8 ? 4u * s.paletteEntries : 0;
    const size_t data = 14 + s.infoSize + pal;
    const size_t L = RowLength(s);
    std::vector<unsigned char> b(data + L * h, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put(b, 2, static_cast<uint32_t>(b.size()), 4);
    Put(b, 10, static_cast<uint32_t>(data), 4);
    Put(b, 14, s.infoSize, 4);
    Put(b, 18, static_cast<uint32_t>(s.width), 4);
    Put(b, 22, static_cast<uint32_t>(s.height), 4);
    Put(b, 26, 1, 2);
    Put(b, 28, static_cast<uint32_t>(s.bits), 2);
    Put(b, 30, s.compression, 4);
    Put(b, 46, s.colorsUsed, 4);
    for (int i = 0; i < (s.bits == 8 ? s.paletteEntries : 0); ++i) {
        // blue, green, red, 0
        b[14 + s.infoSize + 4 * i] = static_cast<unsigned char>(i);
        b[14 + s.infoSize + 4 * i + 1] = static_cast<unsigned char>(2 * i);
        b[14 + s.infoSize + 4 * i + 2] = static_cast<unsigned char>(3 * i);
    }
    for (int y = 0; y < h; ++y) {
        // Bottom-up files store the last image row first: of 3 rows, y = 0 goes to file row 2.
        const size_t fileRow = s.height < 0 ? y : h - 1 - y;
        for (int x = 0; x < s.width; ++x)
            for (int k = 0; k < p; ++k) b[data + fileRow * L + x * p + k] = s.value(x, y, k);
    }
    return b;
}

inline std::string Write(const TempDir& dir, const std::string& name, const Layout& s) {
    return dir.Write(name, Make(s));
}

}  // namespace bmpfix

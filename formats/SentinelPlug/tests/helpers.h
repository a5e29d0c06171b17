/*
 * Copies a written raster through the file layer into one packed buffer, or fetches a tag as raw
 * bytes to be picked apart by offset. Failed opens and tag reads come back as empty results, so
 * check sizes before reading samples.
 */
#pragma once
// Reading back what a conversion wrote, and running the plug-in as the console does.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"

struct Raster {
    int width = 0, height = 0, type = 0;
    std::vector<uint8_t> bytes;
    uint32_t Sample32(int r, int c) const {
        uint32_t v;
        // Rows are packed without padding: at width 50, sample (2, 49) starts at byte (2 * 50 +
        // 49) * 4 = 596. The caller keeps r and c in range.
        std::memcpy(&v, bytes.data() + (size_t(r) * width + c) * 4, 4);
        return v;
    }
    uint16_t Sample16(int r, int c) const {
        uint16_t v;
        std::memcpy(&v, bytes.data() + (size_t(r) * width + c) * 2, 2);
        return v;
    }
};

inline Raster ReadRaster(const std::string& path) {
    Raster r;
    CFileLayer layer;
    if (layer.Open(path.c_str(), 0, 0, 0) != 1) return r;
    r.width = layer.Width();
    r.height = layer.Height();
    r.type = layer.Type();
    const size_t line = size_t(layer.PixelSize()) * r.width;
    r.bytes.resize(line * r.height);
    for (int y = 0; y < r.height; ++y) layer.ReadRow(r.bytes.data() + line * y, 0, y, r.width);
    layer.Close();
    return r;
}

inline std::vector<uint8_t> Tag(const std::string& path, int id, int size) {
    std::vector<uint8_t> b(size_t(size), 0);
    // Empty marks a failed read, distinct from a tag full of zeros.
    if (!GetTag(path.c_str(), 0, id, size, b.data())) b.clear();
    return b;
}

template <class T>
T At(const std::vector<uint8_t>& b, size_t off) {
    T v{};
    // A value that would run past the end stays zero.
    if (off + sizeof v <= b.size()) std::memcpy(&v, b.data() + off, sizeof v);
    return v;
}

inline std::string TextAt(const std::vector<uint8_t>& b, size_t off, size_t n) {
    if (off + n > b.size()) return {};
    // A field filled to all n bytes needs no terminator.
    return std::string(reinterpret_cast<const char*>(b.data() + off), strnlen(reinterpret_cast<const char*>(b.data() + off), n));
}

// Console application type for the life of the object.
struct ConsoleApp {
    int old;
    // Keeps the setter's return value for the destructor to put back.
    ConsoleApp() : old(g_iSetTypeApp(1)) {}
    ~ConsoleApp() { g_iSetTypeApp(old); }
};

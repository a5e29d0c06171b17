#pragma once
// Raster files written byte for byte by the tests, in row and block layout, with a pixel
// pattern that names its pixel and byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "TempDir.h"

namespace fmgr_test {

namespace fs = std::filesystem;

// Byte k of pixel (x, y).
inline uint8_t PixelByte(int x, int y, int k) {
    return static_cast<uint8_t>(x * 7 + y * 13 + k * 101 + 1);
}

inline std::vector<uint8_t> Pixel(int x, int y, int p) {
    std::vector<uint8_t> v(static_cast<size_t>(p));
    for (int k = 0; k < p; ++k) v[size_t(k)] = PixelByte(x, y, k);
    return v;
}

constexpr uint8_t kUnused = 0xEE;  // bytes outside the raster

struct Geometry {
    int width, height, pixel;
    int64_t offset;
    int blockCols() const { return (width * pixel + 255) / 256; }
    int blockRows() const { return (height + 255) / 256; }
    int64_t blockBytes() const { return int64_t(blockCols()) * blockRows() * 65536; }
    // Offset of byte k of pixel (x, y) in block layout, worked out afresh from the layout.
    int64_t BlockPos(int x, int y, int k) const {
        const int64_t a = int64_t(x) * pixel + k;
        const int64_t block = int64_t(y / 256) * blockCols() + a / 256;
        return offset + block * 65536 + int64_t(y % 256) * 256 + a % 256;
    }
    int64_t RowPos(int x, int y, int k, int lineBytes) const {
        return offset + int64_t(y) * lineBytes + int64_t(x) * pixel + k;
    }
};

// A test with its own temporary folder.
class TempDirTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return tmp_.File(name); }

    static void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static std::vector<uint8_t> Load(const std::string& path) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) return {};
        std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
        return bytes;
    }

    // A file in block layout: every pixel with its pattern, the rest kUnused, plus `tail`
    // bytes after the blocks.
    std::string WriteBlockFile(const std::string& name, const Geometry& g, int64_t tail = 12) {
        std::vector<uint8_t> bytes(size_t(g.offset + g.blockBytes() + tail), kUnused);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                for (int k = 0; k < g.pixel; ++k)
                    bytes[size_t(g.BlockPos(x, y, k))] = PixelByte(x, y, k);
        const std::string path = Path(name);
        Save(path, bytes);
        return path;
    }
    // A file in row layout with rows lineBytes apart.
    std::string WriteRowFile(const std::string& name, const Geometry& g, int lineBytes) {
        std::vector<uint8_t> bytes(size_t(g.offset + int64_t(g.height) * lineBytes), kUnused);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                for (int k = 0; k < g.pixel; ++k)
                    bytes[size_t(g.RowPos(x, y, k, lineBytes))] = PixelByte(x, y, k);
        const std::string path = Path(name);
        Save(path, bytes);
        return path;
    }

    ::TempDir tmp_;
    fs::path dir_ = tmp_.Path();
};

// Expected bytes of count pixels of row y from column x.
inline std::vector<uint8_t> RowBytes(int x, int y, int count, int p) {
    std::vector<uint8_t> v;
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < p; ++k) v.push_back(PixelByte(x + i, y, k));
    return v;
}

inline std::vector<uint8_t> ColBytes(int y, int x, int count, int p) {
    std::vector<uint8_t> v;
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < p; ++k) v.push_back(PixelByte(x, y + i, k));
    return v;
}

inline uint32_t Low(int64_t v) {
    return static_cast<uint32_t>(uint64_t(v) & 0xFFFFFFFFu);
}
inline uint32_t High(int64_t v) {
    return static_cast<uint32_t>(uint64_t(v) >> 32);
}

}  // namespace fmgr_test

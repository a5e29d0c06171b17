#pragma once
// Small internal raster files for the tests, and their rows read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "RDPPixelTypes.h"

namespace rasterfix {

// width x height pixels of type, pixel (x, y) = value(x, y) converted to the type.
template <class T>
inline bool Make(const std::string& path, int width, int height, int type, T (*value)(int, int)) {
    CFileLayer layer;
    if (!layer.Create(path.c_str(), width, height, type, 273, 7)) return false;
    std::vector<T> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) row[x] = value(x, y);
        if (!layer.WriteRow(reinterpret_cast<BYTE*>(row.data()), 0, y, width, 1)) return false;
    }
    layer.Close();
    return true;
}

struct Read {
    int width = 0, height = 0, type = 0;
    std::vector<std::vector<unsigned char>> rows;
};

inline Read Load(const std::string& path) {
    Read r;
    CFileLayer layer;
    if (!layer.Open(path.c_str(), 0, 0, 0)) return r;
    r.width = layer.Width();
    r.height = layer.Height();
    r.type = layer.Type();
    for (int y = 0; y < r.height; ++y) {
        std::vector<unsigned char> row(static_cast<size_t>(r.width) * layer.PixelSize());
        layer.ReadRow(row.data(), 0, y, r.width);
        r.rows.push_back(row);
    }
    layer.Close();
    return r;
}

}  // namespace rasterfix

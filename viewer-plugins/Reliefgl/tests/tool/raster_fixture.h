#pragma once
// Small internal raster files written by the tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FileLayer.h"

// A float32 raster (type 7) whose pixel (x, y) is value(x, y); closeFlags 7 stores its
// statistics.
inline void WriteFloatRaster(const std::string& path, int width, int height,
                             const std::function<float(int, int)>& value, int closeFlags = 7) {
    CFileLayer layer;
    ASSERT_EQ(layer.Create(path.c_str(), width, height, 7, 273, closeFlags), 1) << path;
    std::vector<float> row(static_cast<size_t>(width));
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) row[c] = value(c, r);
        ASSERT_GT(layer.WriteRow(reinterpret_cast<BYTE*>(row.data()), 0, r, width, 0), 0);
    }
    layer.Close();
}

// A signed 16-bit raster (type 4) of the values, row after row.
inline void WriteInt16Raster(const std::string& path, int width, int height,
                             const std::vector<int16_t>& values) {
    CFileLayer layer;
    ASSERT_EQ(layer.Create(path.c_str(), width, height, 4, 273, 7), 1) << path;
    for (int r = 0; r < height; ++r) {
        std::vector<int16_t> row(values.begin() + r * width, values.begin() + (r + 1) * width);
        ASSERT_GT(layer.WriteRow(reinterpret_cast<BYTE*>(row.data()), 0, r, width, 0), 0);
    }
    layer.Close();
}

// A complex float32 raster (type 9).
inline void WriteComplexRaster(const std::string& path, int width, int height) {
    CFileLayer layer;
    ASSERT_EQ(layer.Create(path.c_str(), width, height, 9, 273, 7), 1) << path;
    std::vector<float> row(static_cast<size_t>(2 * width));
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            row[2 * c] = float(c);
            row[2 * c + 1] = float(r);
        }
        ASSERT_GT(layer.WriteRow(reinterpret_cast<BYTE*>(row.data()), 0, r, width, 0), 0);
    }
    layer.Close();
}

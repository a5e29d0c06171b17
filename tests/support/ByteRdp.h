#pragma once
// A small one-band byte raster of the internal format written for a test: each pixel is
// pixel(x, y); false when the file cannot be made or closed.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "FileLayer.h"

inline bool WriteByteRdp(const std::string& path, int w, int h,
                         const std::function<BYTE(int x, int y)>& pixel) {
    CFileLayer layer;
    if (!layer.Create(path.c_str(), w, h, 1, 0, 7)) return false;
    std::vector<BYTE> row(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) row[static_cast<std::size_t>(x)] = pixel(x, y);
        layer.WriteRow(row.data(), 0, y, w, 1);
    }
    try {
        layer.Close();
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

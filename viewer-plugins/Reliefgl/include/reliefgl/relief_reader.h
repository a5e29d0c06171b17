#pragma once
// Reading the relief tool's rasters: a height grid thinned by whole-number steps, and a colour
// texture of the same thinning from one or three rasters.
//
// Each grid node takes the sample at the top-left corner of its stepX x stepY cell (raster
// column j * stepX of raster row i * stepY; nothing averaged; the remainders of W / stepX and
// H / stepY are dropped). A node on a no-data sample of a signed 16-bit elevation raster
// (-32768, a void) has no height: it lies at the lowest height of the grid's other nodes (0
// when none has one), so voids neither pull the surface down nor stretch its height range.
// Texture words are 0x00BBGGRR: channel k of node (i, j) is the byte
// of (v - min) / (max - min) * 255 truncated, with min and max the channel raster's stored
// statistics; values below the minimum give 0 and above the maximum 255, and a raster without
// a range (min = max, or no statistics) gives 0 throughout.
//
// Refused, with the output untouched: a raster that cannot be opened, a relief raster of a
// complex or unknown pixel type, steps of 0, a grid without rows or columns, green or blue
// rasters smaller than the red one, and rows that cannot be read.
#include <cstddef>
#include <string>
#include <vector>

namespace reliefgl {

enum class ReadStatus { ok, cannot_open, complex_relief, bad_type, empty_grid, size_mismatch, read_error };

struct HeightGrid {
    std::vector<float> heights;  // row-major, width x height
    std::size_t width = 0;
    std::size_t height = 0;
};

struct Texture {
    std::vector<unsigned long> words;  // row-major, width x height
    std::size_t width = 0;
    std::size_t height = 0;
};

ReadStatus ReadHeightGrid(const std::string& path, std::size_t stepX, std::size_t stepY,
                          HeightGrid& out);

// component: the part of a complex raster taken (0 magnitude, 1 phase, 2 real, 3 imaginary).
ReadStatus ReadTexture(const std::string& red, const std::string& green, const std::string& blue,
                       std::size_t stepX, std::size_t stepY, int component, Texture& out);

// The texture byte of v for a channel whose statistics give min and range = max - min.
unsigned TextureByte(double v, double min, double range);

}  // namespace reliefgl

#pragma once
// The relief surface as the view compiles it: one quad strip per pair of grid rows, two
// vertices per column (row i + 1 first, then row i), each with the normal it sets (or none:
// the previous normal stays in force), the colour it gives (texture word, palette entry by
// normalised height, or none) and its position (column, row, raw height).
//
// The grid is row-major, node (c, r) at r * width + c. A texture is used only when it has a
// word for every node; a grid without height range, and heights that are not numbers, take
// palette entry 0.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lib3d {

struct SurfaceVertex {
    bool sets_normal = false;
    float nx = 0, ny = 0, nz = 0;
    bool coloured = false;
    std::uint8_t r = 0, g = 0, b = 0;
    float x = 0, y = 0, z = 0;
};

using SurfaceStrip = std::vector<SurfaceVertex>;

// Smallest and largest height (the first of each); false for an empty grid.
bool height_range(const std::vector<float>& heights, float& minimum, float& maximum);

// Palette index of a height: trunc((h - min) / (max - min) * (n - 1)) in single precision,
// kept within 0..n - 1. n must be at least 1.
std::size_t palette_index(float h, float minimum, float maximum, std::size_t n);

std::vector<SurfaceStrip> compile_surface(const std::vector<float>& heights, std::size_t width,
                                          std::size_t height,
                                          const std::vector<unsigned long>& texture,
                                          const std::vector<unsigned long>& palette, float minimum,
                                          float maximum);

}  // namespace lib3d

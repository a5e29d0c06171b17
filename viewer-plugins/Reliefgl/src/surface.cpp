// Compiling the height grid into quad strips.
#include "reliefgl/surface.h"

#include <cmath>

namespace lib3d {

// Turns a row-by-row height grid into strips of vertices with positions, normals and colours. A
// strip covers the band between two neighbouring rows, and its colours come from a texture or from
// a palette looked up by height. The minimum and maximum that height_range finds are the kind of
// limits that palette_index and compile_surface take.
bool height_range(const std::vector<float>& heights, float& minimum, float& maximum) {
    if (heights.empty()) return false;
    minimum = maximum = heights[0];
    for (float h : heights) {
        if (h < minimum) minimum = h;
        if (h > maximum) maximum = h;
    }
    return true;
}

std::size_t palette_index(float h, float minimum, float maximum, std::size_t n) {
    const float range = maximum - minimum;
    if (!(range > 0) || n < 2) return 0;
    const float v = (h - minimum) / range * float(n - 1);
    if (!(v > 0)) return 0;  // below the range, or not a number
    // Limiting before the cast keeps heights above the maximum inside the palette.
    if (v >= float(n - 1)) return n - 1;
    return std::size_t(v);
}

std::vector<SurfaceStrip> compile_surface(const std::vector<float>& h, std::size_t w,
                                          std::size_t rows,
                                          const std::vector<unsigned long>& texture,
                                          const std::vector<unsigned long>& palette, float minimum,
                                          float maximum) {
    std::vector<SurfaceStrip> strips;
    // Dividing the size by w, instead of multiplying w by rows, cannot overflow. Fewer than two
    // rows form no strip.
    if (w == 0 || rows < 2 || h.size() / w < rows) return strips;
    // A texture with too few rows is ignored and the palette takes over.
    const bool textured = !texture.empty() && texture.size() / w >= rows;
    auto colour = [&](SurfaceVertex& v, std::size_t k) {
        unsigned long c;
        if (textured) {
            c = texture[k];
        } else if (!palette.empty()) {
            c = palette[palette_index(h[k], minimum, maximum, palette.size())];
        } else {
            // With neither texture nor palette the vertex stays marked as uncoloured.
            return;
        }
        v.coloured = true;
        v.r = std::uint8_t(c & 0xFF);
        v.g = std::uint8_t(c >> 8 & 0xFF);
        v.b = std::uint8_t(c >> 16 & 0xFF);
    };
    // Uses the differences to the right-hand and next-row neighbours, so both must exist; the
    // callers check that. Heights 10, 12 to the right and 13 in the next row give (-2, -3, 1),
    // which is not unit length.
    auto normal = [&](SurfaceVertex& v, std::size_t k) {
        v.sets_normal = true;
        v.nx = -(h[k + 1] - h[k]);
        v.ny = -(h[k + w] - h[k]);
        v.nz = 1;
    };
    strips.reserve(rows - 1);
    for (std::size_t i = 0; i + 1 < rows; ++i) {
        SurfaceStrip strip;
        strip.reserve(2 * w);
        for (std::size_t c = 0; c < w; ++c) {
            SurfaceVertex lower;
            const std::size_t b = (i + 1) * w + c;
            // This vertex lies in row i + 1, so its next-row neighbour is in row i + 2.
            if (c + 1 < w && i + 2 < rows) normal(lower, b);
            colour(lower, b);
            lower.x = float(c);
            lower.y = float(i + 1);
            lower.z = h[b];
            strip.push_back(lower);

            SurfaceVertex upper;
            const std::size_t e = i * w + c;
            // Row i + 1 exists by the loop condition, so only the column needs a check.
            if (c + 1 < w) normal(upper, e);
            colour(upper, e);
            upper.x = float(c);
            upper.y = float(i);
            upper.z = h[e];
            strip.push_back(upper);
        }
        strips.push_back(std::move(strip));
    }
    return strips;
}

}  // namespace lib3d

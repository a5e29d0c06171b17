// Burning the lines and points of a vector image into an 8-bit raster (value: layer + 1).
// Built with the vector image; without it the library has no such export.
#if __has_include("VectorImage.h")
#include <cmath>

#include "RasterData.h"
#include "VectorImage.h"

namespace {

// Truncation toward zero, kept inside the int range (a vertex far outside any raster stays
// far outside it).
int Truncate(float v) {
    if (!(std::fabs(v) < 1e9f)) return v < 0 ? -1000000000 : 1000000000;
    return static_cast<int>(v);
}

}  // namespace

int VectorToRaster(unsigned char* dst, int width, int height, CVectorImage* image, int layer) {
    if (!dst) return 0;
    if (!image || width <= 0 || height <= 0) return 1;
    const int count = image->GetNumLayer();
    const int first = layer == -1 ? 0 : layer, last = layer == -1 ? count - 1 : layer;
    if (first < 0 || last >= count) return 1;
    for (int L = first; L <= last; ++L) {
        const auto value = static_cast<unsigned char>(L + 1);
        for (Line* line = image->SetFirstLine(L); line; line = image->GetNextLine()) {
            const float* v = line->Vertices();
            for (int i = 0; i + 1 < line->n; ++i)
                RasterizeLine(dst, Truncate(v[2 * i]), Truncate(v[2 * i + 1]), Truncate(v[2 * i + 2]),
                              Truncate(v[2 * i + 3]), width, height, value);
        }
        for (Point* p = image->SetFirstPoint(L); p; p = image->GetNextPoint()) {
            const int x = Truncate(p->x), y = Truncate(p->y);
            if (x >= 0 && x < width && y >= 0 && y < height) dst[static_cast<size_t>(y) * width + x] = value;
        }
    }
    return 1;
}
#endif

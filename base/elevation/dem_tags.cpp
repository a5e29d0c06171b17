/*
 * Finishes an elevation cut: one function attaches its position, size, projection and datum as
 * tags, the other closes gaps in its samples. Each tag is built in a zeroed buffer that starts
 * with its own length, so unused bytes and string ends are zero.
 */
#include "DemTags.h"

#include <cstdint>
#include <cstring>

#include "MemoryMapRDP.h"
#include "RDPPixelTypes.h"

namespace {

// Copying bytes allows fields at unaligned offsets, such as the doubles at 108 and 116 of the
// datum record.
void PutI32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
void PutF64(uint8_t* p, double v) { std::memcpy(p, &v, 8); }

}  // namespace

void SetElevationCutTags(CMemoryMapRDP& raster, double north, double west, double south, double east, int width,
                         int height) {
    uint8_t frame[72] = {};
    PutI32(frame, 72);
    PutI32(frame + 4, 1);
    // Latitude before longitude, in the order north-west, north-east, south-west, south-east.
    const double corners[8] = {north, west, north, east, south, west, south, east};
    for (int i = 0; i < 8; ++i) PutF64(frame + 8 + 8 * i, corners[i]);
    raster.SetTag(0, 302, sizeof frame, frame);

    uint8_t size[24] = {};
    PutI32(size, 24);
    PutI32(size + 4, 1);
    PutI32(size + 8, width);
    PutI32(size + 12, height);
    raster.SetTag(0, 303, sizeof size, size);

    uint8_t projection[170] = {};
    PutI32(projection, 170);
    PutI32(projection + 4, 1);
    std::memcpy(projection + 8, "Geographic", 10);
    raster.SetTag(0, 1000, sizeof projection, projection);

    uint8_t datum[136] = {};
    PutI32(datum, 136);
    PutI32(datum + 4, 1);
    std::memcpy(datum + 8, "WGS 84", 6);
    std::memcpy(datum + 58, "WGS 84", 6);
    // The WGS 84 ellipsoid: equatorial radius in kilometres and inverse flattening.
    PutF64(datum + 108, 6378.137);
    PutF64(datum + 116, 298.257223563);
    raster.SetTag(0, 1001, sizeof datum, datum);
}

// Works along each row alone, without looking at the rows above or below. A row with no valid
// sample becomes 0, and a gap at either end repeats its nearest valid sample.
void ClearElevationNoData(CMemoryMapRDP& raster) {
    if (raster.iGetType() != RDP_SINT16 || !raster.ppGetData()) return;
    const int64_t w = raster.i64GetW();
    for (int64_t r = 0; r < raster.i64GetH(); ++r) {
        int16_t* row = static_cast<int16_t*>(raster.pGetRow(r));
        int64_t c = 0;
        while (c < w) {
            if (row[c] != kElevationNoData) {
                ++c;
                continue;
            }
            const int64_t start = c;
            while (c < w && row[c] == kElevationNoData) ++c;
            const int64_t n = c - start;
            if (start == 0 && c == w) {
                for (int64_t i = 0; i < w; ++i) row[i] = 0;
            } else if (start == 0) {
                for (int64_t i = 0; i < n; ++i) row[i] = row[c];
            } else if (c == w) {
                for (int64_t i = start; i < w; ++i) row[i] = row[start - 1];
            } else {
                // Both neighbours are valid here, as the run was followed to its end. Between 100
                // and 200, a gap of three becomes 125, 150, 175; 64-bit arithmetic keeps the
                // product from overflowing.
                const int64_t b = row[start - 1], a = row[c];
                for (int64_t m = 1; m <= n; ++m) row[start + m - 1] = static_cast<int16_t>(b + ((a - b) * m) / (n + 1));
            }
        }
    }
}

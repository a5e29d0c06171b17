// Fuzzes the tie points (tag 336) that give the image locator's sensor model its terrain
// heights, on a raster with a well-formed geocoding record, then the queries: map points, their
// heights and map points at a height, inside the raster and beyond it.
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <vector>

#include "GeocodData.h"
#include "ImageGeolocation.h"
#include "MemoryMapRDP.h"
#include "Orthogen.h"
#include "../tests/synthetic_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const Geocod_Data_Struct model = [] {
        Geocod_Data_Struct r = SyntheticRecord();
        r.num_lines = 48;
        return r;
    }();
    static const std::vector<uint8_t> record = [] {
        GeocodingTag tag;
        tag.data = model;
        std::vector<uint8_t> bytes(sizeof tag);
        std::memcpy(bytes.data(), &tag, sizeof tag);
        return bytes;
    }();
    CMemoryMapRDP map;
    if (!map.bCreateDataOfType(64, 48, 1, 5)) return 0;
    map.SetTag(0, kGeocodingTagId, int64_t(record.size()), record.data());
    // The first byte, when odd, makes the record's head well formed (its length and version);
    // with bit 2 as well, each point's longitude and latitude are the model's at its column,
    // row and height, so that the points are taken.
    std::vector<uint8_t> ties(data + 1, data + size);
    if ((data[0] & 1) && ties.size() >= 12) {
        const int32_t n = static_cast<int32_t>((ties.size() - 12) / 48);
        const int32_t head[3] = {12 + 48 * n, 1, n};
        std::memcpy(ties.data(), head, sizeof head);
        for (int32_t i = 0; (data[0] & 2) && i < n; ++i) {
            double v[6];  // active, column, row, longitude, latitude, height
            std::memcpy(v, ties.data() + 12 + 48 * size_t(i), sizeof v);
            if (!std::isfinite(v[1]) || !std::isfinite(v[2]) || !(std::fabs(v[5]) < 1e4)) continue;
            Geocod_Data_Struct r = model;
            r.target_height = v[5] / 1000;
            COrthogen o;
            const Geopoint q = o.Calculate_Ground_Pos(std::fmod(v[2], 1e4), std::fmod(v[1], 1e4), &r);
            if (q.kind == -1) continue;
            v[1] = std::fmod(v[1], 1e4);
            v[2] = std::fmod(v[2], 1e4);
            v[3] = q.longitude * 180 / 3.14159265358979323846;
            v[4] = q.latitude * 180 / 3.14159265358979323846;
            std::memcpy(ties.data() + 12 + 48 * size_t(i), v, sizeof v);
        }
    }
    if (!ties.empty()) map.SetTag(0, 336, int64_t(ties.size()), ties.data());
    CImageGeolocation g;
    if (!g.Load(&map, 0)) return 0;
    const double at[4][2] = {{0, 0}, {31.5, 20.25}, {63, 47}, {-1000, 1e6}};
    for (const auto& p : at) {
        double lat, lon, h;
        g.ToGeographic(p[0], p[1], &lat, &lon);
        g.TerrainHeight(p[0], p[1], &h);
        g.ToGeographic(p[0], p[1], 250.0, &lat, &lon);
    }
    return 0;
}

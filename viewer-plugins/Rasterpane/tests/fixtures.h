#pragma once
// Small internal raster files written for the tests: a float image with its statistics and
// preview, helpers to add or remove tags, and the frame and system of a projected file.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GeoReferenceData.h"
#include "RDPLayer.h"
#include "RDPTagFunctions.h"
#include "RDPTags.h"
#include "RdpRecords.h"

namespace rptest {

// A w x h image of pixel type 7 (float) with value x + 1000 y; closed with statistics,
// histogram and preview.
inline bool WriteFloatImage(const std::string& path, int w, int h) {
    CRDPLayer layer;
    void** rows = layer.CreateLayer(path.c_str(), w, h, 7, 7);
    if (!rows) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float v = static_cast<float>(x + 1000 * y);
            std::memcpy(static_cast<unsigned char*>(rows[y]) + 4 * x, &v, 4);
        }
    return layer.CloseLayer() == 1;
}

// The same for a complex image (type 9, two floats: x and y), closed without statistics.
inline bool WriteComplexImage(const std::string& path, int w, int h) {
    CRDPLayer layer;
    void** rows = layer.CreateLayer(path.c_str(), w, h, 9, 0);
    if (!rows) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float v[2] = {static_cast<float>(x), static_cast<float>(y)};
            std::memcpy(static_cast<unsigned char*>(rows[y]) + 8 * x, v, 8);
        }
    return layer.CloseLayer() == 1;
}

inline float PixelAt(const std::string& path, int x, int y) {
    CRDPLayer layer;
    void** rows = layer.OpenLayer(path.c_str(), 0);
    if (!rows) return -1;
    float v;
    std::memcpy(&v, static_cast<unsigned char*>(rows[y]) + 4 * x, 4);
    layer.CloseLayer();
    return v;
}

template <class T>
bool Put(const std::string& path, int id, const T& record) {
    return SetTag(path.c_str(), 0, id, sizeof record, &record) == 1;
}

template <class T>
T Get(const std::string& path, int id) {
    T record{};
    GetTag(path.c_str(), 0, id, sizeof record, &record);
    return record;
}

// A coordinate system of tags 1000 and 1001: projection name and parameters, datum.
struct ProjectedSystem {
    const char* projection;
    double param1, param2;
    int iparam1, iparam2;  // UTM: hemisphere, zone
    const char* datum;
    const char* ellipsoid;
    double axisKm, invFlattening;
    short shift[3];
};

// The frame of a w x h file (tags 302 and 303) in a projected system: the (northing, easting)
// of its left upper, right upper, left lower and right lower pixel centres.
inline bool PutProjected(const std::string& path, int w, int h, const double (&corners)[4][2],
                         const ProjectedSystem& s) {
    rasterpane::FrameCornersTag frame;
    std::memcpy(frame.corner, corners, sizeof corners);
    rasterpane::FrameSizeTag size;
    size.width = w;
    size.height = h;
    ProjectionParamTag projection{};
    projection.size = rasterpane::kProjectionTagSize;
    projection.version = 1;
    std::strcpy(projection.name, s.projection);
    projection.param1 = s.param1;
    projection.param2 = s.param2;
    projection.iparam1 = s.iparam1;
    projection.iparam2 = s.iparam2;
    DatumParamTag datum{};
    datum.size = rasterpane::kDatumTagSize;
    datum.version = 1;
    std::strcpy(datum.datumName, s.datum);
    std::strcpy(datum.ellipsName, s.ellipsoid);
    datum.axisKm = s.axisKm;
    datum.invFlattening = s.invFlattening;
    std::memcpy(datum.shift1, s.shift, sizeof s.shift);
    return Put(path, rasterpane::kTagFrameCorners, frame) && Put(path, rasterpane::kTagFrameSize, size) &&
           Put(path, rasterpane::kTagProjection, projection) && Put(path, rasterpane::kTagDatum, datum);
}

}  // namespace rptest

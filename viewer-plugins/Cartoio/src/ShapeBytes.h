#pragma once
// Byte access and the shared tests of the shapefile reader. Every read goes through a
// pointer the caller has bounded.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "RasterTransform.h"
#include "ShapeGeometry.h"

namespace shapebytes {

inline int32_t BigInt(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]));
}
inline int32_t LittleInt(const uint8_t* p) {
    return int32_t(uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]));
}
inline double LittleDouble(const uint8_t* p) {
    double v;
    std::memcpy(&v, p, 8);  // the file and the machine are little-endian
    return v;
}

inline double NormaliseLongitude(double x) { return x > 180 ? x - 360 : x; }

enum class ShapeKind { Point, MultiPoint, PolyLine, Polygon, Other };
inline ShapeKind KindOf(int type) {
    switch (type) {
    case 1: case 11: case 21: return ShapeKind::Point;
    case 8: case 18: case 28: return ShapeKind::MultiPoint;
    case 3: case 13: case 23: return ShapeKind::PolyLine;
    case 5: case 15: case 25: return ShapeKind::Polygon;
    default: return ShapeKind::Other;
    }
}

// A normalised longitude and a latitude converted by the view; false when it does not convert to a usable
// pixel position.
bool MapPoint(CViewVirtual* view, double lon, double lat, SPoint& pixel);
bool PointInside(const ShapeExtent& e, double x, double y);
bool BoxOutside(const ShapeExtent& e, double xmin, double ymin, double xmax, double ymax);

}  // namespace shapebytes

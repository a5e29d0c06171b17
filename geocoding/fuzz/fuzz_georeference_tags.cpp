// Fuzzes the georeference tags of a height raster (302 corners, 303 frame size, 308 transform,
// 1000 projection) as read by the image makers, and a height lookup through the matrix built
// from them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FileLayer.h"
#include "GeoReferenceData.h"
#include "ImageFrame.h"
#include "MemoryMapRDP.h"
#include "Orthogen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kNeed = 1 + 72 + 24 + 56 + 170;
    if (size < kNeed) return 0;
    CMemoryMapRDP map;
    map.bCreateDataOfType(8, 8, 7, 5);
    map.SetTag(0, kGeoCoordTagId, 72, data + 1);
    map.SetTag(0, kFrameSizeTagId, 24, data + 73);
    map.SetTag(0, kTransformTagId, 56, data + 97);
    // The projection record: as given, or with a well-formed head and a known name.
    ProjectionParamTag p;
    std::memcpy(&p, data + 153, sizeof p);
    if (data[0] & 1) {
        p.size = 170;
        p.version = 1;
        std::memset(p.name, 0, sizeof p.name);
        std::strcpy(p.name, (data[0] & 2) ? "UTM" : "Geographic");
    }
    map.SetTag(0, kProjectionParamTagId, 170, &p);
    COrthogen o;
    CFileLayer none(nullptr);
    TransformMatrix m{1, 0, 0, 1, 0, 0};
    GeoCoordTag corners;
    Kadr_Corners_Struct frame{};
    double box[4];
    if (o.getTransformMatrix(none, &map, 0, m, &corners) == 0) {
        o.dem_Tag(none, &map, 0, m, &frame, box);
        const double x = m.a11 * 0.2 + m.a12 * 0.8 + m.b1, y = m.a21 * 0.2 + m.a22 * 0.8 + m.b2;
        if (x >= 0 && x < 7 && y >= 0 && y < 7) {
            const float* row = static_cast<const float*>(map.pGetRow(static_cast<int>(y)));
            volatile float v = row[static_cast<int>(x)];
            (void)v;
        }
    }
    FillValue f = ReadFillValue(map, 0);
    (void)f;
    return 0;
}

#pragma once
// Internal rasters of elevations with corner, projection and datum tags, written by the tests.
#include <cstring>
#include <functional>
#include <string>

#include "DemTags.h"
#include "GeoReferenceData.h"
#include "RDPLayer.h"
#include "RDPTagFunctions.h"

namespace demfix {

struct RasterPlan {
    int width = 3, height = 4, type = 4;
    std::function<double(int row, int column)> value = [](int r, int c) { return 10 * r + c; };
    demtags::CornersTag corners = demtags::MakeCorners(46, 45, 90, 91);
    const char* projection = "Geographic";
    int zone = 0;
    const char* datum = "NAD 27";
    const char* ellipsoid = "Clarke 1866";
};

inline bool WriteRaster(const std::string& path, const RasterPlan& s) {
    CRDPLayer layer;
    void** rows = layer.CreateLayer(path.c_str(), s.width, s.height, s.type, 7);
    if (!rows) return false;
    std::vector<double> line(size_t(s.width));
    for (int r = 0; r < s.height; ++r) {
        for (int c = 0; c < s.width; ++c) line[size_t(c)] = s.value(r, c);
        layer.SetLineFromDouble(r, line.data(), 0);
    }
    layer.CloseLayer();
    ProjectionParamTag p{};
    p.size = sizeof p;
    p.version = 1;
    std::strcpy(p.name, s.projection);
    p.iparam1 = 1;
    p.iparam2 = s.zone;
    DatumParamTag d{};
    d.size = sizeof d;
    d.version = 1;
    std::strcpy(d.datumName, s.datum);
    CGeoReferenceData().GetDatumParam(&d);
    std::strcpy(d.datumName, s.datum);
    std::strcpy(d.ellipsName, s.ellipsoid);
    if (d.axisKm == 0) {
        d.axisKm = 6378.2064;
        d.invFlattening = 294.9786982;
    }
    return SetTag(path.c_str(), 302, sizeof s.corners, &s.corners) &&
           SetTag(path.c_str(), 1000, sizeof p, &p) && SetTag(path.c_str(), 1001, sizeof d, &d);
}

}  // namespace demfix

#pragma once
// Internal rasters of elevations with corner, projection and datum tags, written by the tests.
#include <cstring>
#include <functional>
#include <string>

#include "DemTags.h"
#include "FileLayer.h"
#include "GeoReferenceData.h"
#include "PixelTypeTraits.h"
#include "RDPLayer.h"
#include "RDPTagFunctions.h"

namespace demfix {

struct RasterPlan {
    int width = 3, height = 4, type = 4;
    std::function<double(int row, int column)> value = [](int r, int c) { return 10 * r + c; };
    demtags::CornersTag corners = demtags::MakeCorners(46, 45, 90, 91);
    const char* projection = "Geographic";
    int zone = 0;
    int hemisphere = 1;  // of a UTM raster: 1 north, -1 south
    const char* datum = "NAD 27";
    const char* ellipsoid = "Clarke 1866";
    // The file layer's block layout (the imports' default) in place of mapped rows.
    bool blocks = false;
};

// The pixels in the file layer's block layout, with their statistics.
inline bool WriteBlocks(const std::string& path, const RasterPlan& s) {
    CFileLayer layer;
    if (!layer.Create(path.c_str(), s.width, s.height, s.type, 0, FL_CLOSE_STATS)) return false;
    std::vector<BYTE> line(size_t(s.width) * size_t(layer.PixelSize()));
    bool ok = true;
    for (int r = 0; r < s.height && ok; ++r) {
        pixtype::DispatchComponent(s.type, [&]<class T>() {
            for (int c = 0; c < s.width; ++c)
                pixtype::Store(line.data() + size_t(c) * sizeof(T),
                               pixtype::FromDouble<T>(s.value(r, c)));
        });
        ok = layer.WriteRow(line.data(), 0, r, s.width, 1) != 0;
    }
    if (!ok) {
        layer.DestroyLayer();
        return false;
    }
    layer.Close();
    return true;
}

inline bool WriteRaster(const std::string& path, const RasterPlan& s) {
    if (s.blocks) {
        if (!WriteBlocks(path, s)) return false;
    } else {
        CRDPLayer layer;
        void** rows = layer.CreateLayer(path.c_str(), s.width, s.height, s.type, 7);
        if (!rows) return false;
        std::vector<double> line(size_t(s.width));
        for (int r = 0; r < s.height; ++r) {
            for (int c = 0; c < s.width; ++c) line[size_t(c)] = s.value(r, c);
            layer.SetLineFromDouble(r, line.data(), 0);
        }
        layer.CloseLayer();
    }
    ProjectionParamTag p{};
    p.size = sizeof p;
    p.version = 1;
    std::strcpy(p.name, s.projection);
    p.iparam1 = s.hemisphere;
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

// Fuzzes the raster records of a coordinate system (tags 1000 and 1001) as a transformation
// takes them, over an empty catalogue folder.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Catalogue.h"
#include "GeoTransform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        geocat::SetFolderOverride("/nonexistent-geodesy-fuzz");
        return true;
    }();
    (void)once;
    CGeoTransform t;
    t.SetDefault();
    if (size >= sizeof(ProjectionParamTag)) {
        ProjectionParamTag p;
        std::memcpy(&p, data, sizeof p);
        if (ValidProjectionTag(data, static_cast<int>(size))) t.SetProjectionSourceFromTag(&p);
    }
    if (size >= sizeof(DatumParamTag)) {
        DatumParamTag d;
        std::memcpy(&d, data + (size - sizeof d), sizeof d);
        if (ValidDatumTag(&d, sizeof d)) t.SetDatumDestFromTag(&d);
    }
    t.InitGeoParam();
    CoordStruct c{1, 2, 3, 4};
    t.SetGeoCoord(&c);
    t.GeoConvert();
    geocat::ClearRunSections();
    return 0;
}

// A raster view placed under a vector file: georeferenced to the first layer's extent.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CreateViewStruct.h"
#include "FormatSupport.h"
#include "RasterTransform.h"
#include "ResourceStrings.h"
#include "ShapeGeographic.h"
#include "ShapeMifReader.h"
#include "ViewVirtual.h"
#include "ViewerEntry.h"
#include "lazy_gdal.h"
#include "plat/files.h"
#include "plat/staged_file.h"
#include "plat/ui/msgbox.h"

namespace {

using lazygdal::Functions;

// A projected rectangle's edges bend in geographic coordinates, so its two corners alone do
// not bound it: the bounds are those of the converted outline, corners and points along every
// edge (an even step count keeps each edge's middle). When a point does not convert the bounds
// are left as they are.
void GeographicBounds(const Functions& g, OGRCoordinateTransformationH t, double& west, double& south, double& east, double& north) {
    constexpr int kSteps = 32;
    std::vector<double> x, y;
    x.reserve(4 * kSteps);
    y.reserve(4 * kSteps);
    for (int i = 0; i < kSteps; ++i) {
        const double f = static_cast<double>(i) / kSteps;
        const double alongX = west + (east - west) * f, alongY = south + (north - south) * f;
        const double backX = east - (east - west) * f, backY = north - (north - south) * f;
        x.insert(x.end(), {alongX, east, backX, west});
        y.insert(y.end(), {south, alongY, north, backY});
    }
    std::vector<int> ok(x.size(), FALSE);
    if (!g.OCTTransformEx(t, static_cast<int>(x.size()), x.data(), y.data(), nullptr, ok.data())) return;
    for (int converted : ok)
        if (!converted) return;
    const auto [minX, maxX] = std::minmax_element(x.begin(), x.end());
    const auto [minY, maxY] = std::minmax_element(y.begin(), y.end());
    west = *minX;
    east = *maxX;
    south = *minY;
    north = *maxY;
}

}  // namespace

bool CShapeMifReader::CreateRasterUnderlay(CString vectorPath, CViewVirtual*& view, CString rasterPath) {
    std::string why;
    const Functions* gdal = lazygdal::Table(&why);
    if (!gdal) {
        RMessageBox(static_cast<HWND>(nullptr), why.c_str(), nullptr, MB_OK);
        return false;
    }
    const Functions& g = *gdal;
    plat::FinishStagedSets(plat::PathFolder(vectorPath.GetString()));
    lazygdal::Dataset ds(g.GDALOpenEx(vectorPath.GetString(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    if (!ds) {
        RMessageBox(static_cast<HWND>(nullptr), "Open failed", nullptr, MB_OK);
        return false;
    }
    if (g.GDALDatasetGetLayerCount(ds.get()) < 1) return false;
    OGRLayerH layer = g.GDALDatasetGetLayer(ds.get(), 0);
    OGREnvelope e;
    if (g.OGR_L_GetExtent(layer, &e, TRUE) != OGRERR_NONE) return false;
    double west = e.MinX, south = e.MinY, east = e.MaxX, north = e.MaxY;
    // In the views' system, as the reader takes the layer's points.
    if (OGRSpatialReferenceH r = g.OGR_L_GetSpatialRef(layer))
        if (lazygdal::Transform t = shapegeo::ToViewsGeographic(g, r)) GeographicBounds(g, t.get(), west, south, east, north);
    // A point or a straight line has no area to span: the georeference would be singular.
    if (!std::isfinite(east - west) || !std::isfinite(north - south) || east == west || north == south) return false;
    CFormatSupport* fs = GetFormatSupport();
    if (!fs || fs->FSGetNumFormat() <= 0) return false;
    CreateViewStruct options{};
    options.pFormat = &fs->FSGetFormatItem(0);
    options.uOptions = 0x108;
    options.iStretchMode = 2;
    options.dK = 2.0;
    CViewVirtual* made = CreateView(rasterPath.GetString(), &options);
    if (!made) return false;
    SPoint p1{west, north}, p2{east, north}, p3{west, south};
    SPoint q1{0, 0}, q2{static_cast<double>(made->ImageWidth()), 0}, q3{0, static_cast<double>(made->ImageHeight())};
    TransformMatrix m{};
    CalculationTransform(&p1, &p2, &p3, &q1, &q2, &q3, &m);
    made->SetTransFormMatrix(m);
    view = made;
    return true;
}

#pragma once
// The system the views take map points in: longitude and latitude in degrees on WGS 84 (the
// default geographic system of the coordinate transforms). A vector layer in any other system,
// projected or geographic on another datum, is taken to it before its points go to a view.
#include "lazy_gdal.h"

namespace shapegeo {

// The transformation from reference (longitude or easting first) to the views' system; null
// when GDAL cannot make it.
inline lazygdal::Transform ToViewsGeographic(const lazygdal::Functions& g, OGRSpatialReferenceH reference) {
    if (!reference) return lazygdal::Transform();
    lazygdal::SpatialRef source(g.OSRClone(reference)), views(g.OSRNewSpatialReference(nullptr));
    if (!source || !views || g.OSRSetWellKnownGeogCS(views.get(), "WGS84") != OGRERR_NONE)
        return lazygdal::Transform();
    g.OSRSetAxisMappingStrategy(source.get(), OAMS_TRADITIONAL_GIS_ORDER);
    g.OSRSetAxisMappingStrategy(views.get(), OAMS_TRADITIONAL_GIS_ORDER);
    return lazygdal::Transform(g.OCTNewCoordinateTransformation(source.get(), views.get()));
}

}  // namespace shapegeo

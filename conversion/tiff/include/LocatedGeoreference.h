#pragma once
// The GeoTIFF georeference of a raster that its own geolocation places (CImageGeolocation: the
// rows of tag 321 or the sensor model of a SAR scene, or of a window of one), shared by the
// two GeoTIFF writers (the GeoTIFF plug-in's export and Transvert's TIFF export).
//
// Raster positions are those of GeoTIFF's PixelIsArea raster space: (0, 0) is the outer corner
// of the first pixel, so the locator's image point (col, row) stands at (col + 0.5, row + 0.5).
// Map positions are WGS-84 longitude (X) and latitude (Y), degrees.
//
// LocateForExport samples the locator over the raster. When one affine map holds every sample
// within kAffineTolerance pixels the result is that map (kAffine; the writers store it as they
// store a frame's map: a ModelTransformation, or a pixel scale and tie point when it is north
// up and the raster has no geocoding record). Otherwise it is a grid of tie points from the raster's outer corners,
// at least kMinGridNodes along each axis (readers fit polynomials of up to the third degree
// through them: a grid of two rows leaves the quadratic ones unsolvable), refined along each
// axis until the locator's point at the centre and edge midpoints of every cell lies within
// kGridTolerance pixels of the cell's bilinear interpolation, with at most kMaxGridNodes nodes
// per axis (kTiePoints; the writers store them as ModelTiepoint without a pixel scale, which
// GDAL and GIS read as control points). Pixel distances are measured through
// the raster's mean affine map.
//
// UsesLocatedGeoreference tells the writers which rasters go this way: a raster the locator
// places by its rows or its sensor model, in a geographic system (or none named). Others keep
// their frame corners.
#include <vector>

#include "TiffDescription.h"

class CImageGeolocation;

struct LocatedGeoreference {
    enum Kind { kNone = 0, kAffine = 1, kTiePoints = 2 };
    static constexpr double kAffineTolerance = 0.5;
    static constexpr double kGridTolerance = 0.25;
    static constexpr int kMinGridNodes = 5;
    static constexpr int kMaxGridNodes = 65;

    int kind = kNone;
    RasterAffine affine;            // kAffine: X = a I + b J + c, Y = d I + e J + f
    std::vector<double> tiePoints;  // kTiePoints: I, J, 0, X, Y, 0 per point, rows of the grid
};

// projectionName is the name of the raster's projection record (empty when it has none).
bool UsesLocatedGeoreference(const CImageGeolocation& locator, const char* projectionName);

// False (out kNone) when the locator finds no point at a sample or the raster is empty.
bool LocateForExport(const CImageGeolocation& locator, LocatedGeoreference* out);

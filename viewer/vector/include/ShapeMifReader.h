#pragma once
// CShapeMifReader: areas of interest written to vector files, and vector files merged, through
// GDAL/OGR. The reader keeps nothing between calls; every operation opens and releases its
// data sources.
//
// Areas of interest become polygons of layer "AOI_array" (geographic WGS 84, fields "Name" and
// "Comment", text of width 255) in an "ESRI Shapefile" or a "MapInfo File" data source; the
// pixel vertices are converted with the view's FileToMap (channel 0, no affine shortcut).
// Outlines keep their vertices, rectangles give their four corners, ellipses 72 points at
// 5 degree steps; a shape of another kind, or one with a vertex that does not convert, is left
// out. A driver, data source, layer or field that cannot be made gives false after a message;
// the process is never ended. A data source named by a file is made in memory and its files
// written beside it as one set, renamed over the old ones together: a kill leaves the old
// set, and a set that cannot be written (a full disk among the causes) gives false after a
// message naming the file and the cause, the old set kept.
//
// Reading puts every layer i of a vector file (source layers counted from 0) into two new
// vector layers of the image: geometries into layer base + 2i, one label point per feature
// into layer base + 2i + 1 (base: the image's layer count before the call). Points become
// Point records, lines open polylines, polygon rings closed polylines, all in the pixels of
// the image's view (MapToFile, channel 0); a vertex that does not convert is left out, a point
// that does not convert leaves its feature out. A layer in another system than the views'
// (longitude and latitude on WGS 84), projected or on another datum, is first taken to it;
// geographic longitudes above 180 are brought into -180..180.
#include <iosfwd>
#include <vector>

#include "ShapeParam.h"
#include "plat/mfc/collections.h"
#include "plat/mfc/cstring.h"

class CViewVirtual;
class CMeterInfoBase;
class CVectorImage;
class CWnd;
struct sFeatureArray;

class CShapeMifReader {
public:
    CShapeMifReader() = default;
    CShapeMifReader(const CShapeMifReader&) = default;
    CShapeMifReader& operator=(const CShapeMifReader&) = default;
    virtual ~CShapeMifReader() = default;

    // False (after a message) when the file does not open or there is no image; false also on
    // cancellation through progress, the image keeping what was added. kind: 1 points,
    // 8 multipoints, 3 lines, 5 polygons (the last feature read).
    bool ReadShapeToVectorImage(CVectorImage* image, CString path, CViewVirtual* view, CWnd* window,
                                std::vector<sFeatureArray>& features, int& kind, CMeterInfoBase* progress);

    // A new view of the raster, georeferenced so that it spans the extent of the vector file's
    // first layer: its top-left pixel at (west, north), its width at east and its height at
    // south. The extent is taken to the views' system (as the reader takes the points) as the
    // bounds of the converted outline (corners and points along the edges), so every feature
    // lies over the view; when a point of the outline does not convert the extent is used
    // unchanged.
    // The caller owns the view.
    // False, with view left as it was, when the file does not open (after a message), has no
    // layer or no extent, or the raster gives no view.
    bool CreateRasterUnderlay(CString vectorPath, CViewVirtual*& view, CString rasterPath);

    // shapefile non-zero: "ESRI Shapefile", zero: "MapInfo File". The third argument is unused.
    bool WriteAOItoShapeFile(CString path, CArray<ShapeParam>& shapes, int unused,
                             CViewVirtual* view, int shapefile);
    // Every layer of every input into an "ESRI Shapefile" data source at output: a layer of
    // the same name, reference, geometry type and attribute fields, its features copied. An
    // output naming a ".shp" file holds one layer: each further layer is written beside it to
    // "<output without .shp>_<layer name>.shp" (a number in place of the name when that file
    // is already written). An input that does not open is left out after a message; a layer,
    // field or feature that cannot be written is left out after a message and makes the
    // result false.
    // Cancellation through progress (a CRDPExcept*) passes to the caller.
    bool WriteMultiLayeredShape(const std::vector<CString>& inputs, CString output,
                                CMeterInfoBase* progress);
    // Points from lines "x,y,name" (name up to 32 characters) until the end of in or a line
    // that does not match, into layer "point_out" (no reference, field "Name" of width 32) of
    // an "ESRI Shapefile" data source at path. False when the output cannot be set up.
    bool WriteTestSDhape(CString path, std::istream& in);
};

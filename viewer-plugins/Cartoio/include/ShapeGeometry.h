#pragma once
// Direct reading of shapefile geometry (".shp" with its ".shx" index) onto an image.
//
// ReadShapeGeometry maps both files read-only, keeps the shapes whose coordinates (longitude
// and latitude in degrees; longitudes above 180 taken 360 lower) fall inside the view's
// geographic extent, converts them to pixel positions with the view's MapToFile and fills two
// layers of the image: layer 0 the geometry (points, polyline runs clipped to the image,
// polygons), layer 1 one label anchor per drawn shape. recordNumbers receives, for the n-th
// label, the index entry (counting from 0) of its shape, which is its ".dbf" row; it holds
// exactly one entry per label.
//
// Every read is bounded: an index entry whose record does not lie wholly inside ".shp" ends
// the walk with error kShapeErrorData (the shapes read so far stay in the image); a record
// whose part or point counts, part starts or content are inconsistent with its own length is
// skipped unnumbered, as are records of another type than the file's. Points that do not
// convert, or convert to positions no pixel coordinate can hold, are left out.
//
// The image is written through ShapeImageSink (a vector image, or the recording
// ShapeGeometryRecord of this header). Errors 1, 2, 4, 5 and the extent error leave it untouched.
#include <cstdint>
#include <string>
#include <vector>

#include "RasterTransform.h"
#include "plat/mfc/collections.h"

class CViewVirtual;
class CWnd;

enum ShapeError : int {
    kShapeOk = 0,
    kShapeErrorOpenShp = 1,
    kShapeErrorOpenShx = 2,
    kShapeErrorOpenDbf = 3,
    kShapeErrorNotShapefile = 4,
    kShapeErrorVersion = 5,
    kShapeErrorData = 6,  // no geographic extent, or a record beyond the end of ".shp"
    kShapeErrorSaveShp = 7,
    kShapeErrorSaveShx = 8,
    kShapeErrorSaveDbf = 9,
};

// Where the reader puts what it draws; layer 0 geometry, layer 1 labels.
class ShapeImageSink {
public:
    virtual ~ShapeImageSink() = default;
    // Empties the image and gives it the two layers (colour 0xFFFFFF).
    virtual void Reset() = 0;
    virtual void AddPoint(int layer, float x, float y) = 0;
    // count points as x, y pairs.
    virtual void AddLine(int layer, const float* xy, int count) = 0;
    // points as x, y pairs, then one point count per part.
    virtual void AddPolygon(int layer, const int32_t* xy, int points, const int32_t* partSizes,
                            int parts) = 0;
    // A label anchor without text; the caller fills the text later.
    virtual void AddLabel(int layer, float x, float y) = 0;
};

// Everything drawn, kept in memory (tests, fuzzing, callers that draw later).
struct ShapeGeometryRecord final : ShapeImageSink {
    struct Line {
        std::vector<float> xy;
    };
    struct Polygon {
        std::vector<int32_t> xy;
        std::vector<int32_t> partSizes;
    };
    int resets = 0;
    std::vector<SPoint> points;  // layer 0
    std::vector<Line> lines;
    std::vector<Polygon> polygons;
    std::vector<SPoint> labels;  // layer 1

    void Reset() override;
    void AddPoint(int layer, float x, float y) override;
    void AddLine(int layer, const float* xy, int count) override;
    void AddPolygon(int layer, const int32_t* xy, int points, const int32_t* partSizes, int parts) override;
    void AddLabel(int layer, float x, float y) override;
};

// 1 on success (error 0), else 0 with the code in *error (when error is not null).
// basePath is the shapefile path without extension. shapeType receives the header's type.
int ReadShapeGeometry(ShapeImageSink* image, CArray<int, int>* recordNumbers, CViewVirtual* view,
                      const char* basePath, int* shapeType, int* error);

// Geographic extent of the view in the reader's terms.
struct ShapeExtent {
    SPoint min, max;
    bool wrapped = false;  // crosses the 180 degree meridian (max longitude <= min longitude)
};

// The builders over one record's content (from its shape type on, contentBytes long). 1 when
// they added anything to the image.
int AddMultiPointShape(ShapeImageSink* image, CViewVirtual* view, const uint8_t* content,
                       int64_t contentBytes, const ShapeExtent& extent);
int AddPolyLineShape(ShapeImageSink* image, CViewVirtual* view, const uint8_t* content,
                     int64_t contentBytes, const ShapeExtent& extent);
int AddPolygonShape(ShapeImageSink* image, CViewVirtual* view, const uint8_t* content,
                    int64_t contentBytes, const ShapeExtent& extent);

// The message of a reading or writing error (caption "Shape"); other codes show nothing.
// The text of a code, empty for codes without one.
CString ShapeErrorText(int code);
void ShowShapeError(CWnd* parent, int code);

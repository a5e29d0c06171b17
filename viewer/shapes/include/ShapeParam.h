#pragma once
// ShapeParam: the value description of one area of interest, independent of the shape
// class that drew it: its kind, flags, fill value, name, comment, attributes, a unit tag
// and one or more geometry descriptors. Shapes produce and accept it, the undo list keeps
// copies of it, the AOI dialogs and the vector writers read it.
//
// Geometry is in image pixels, or, after a metre conversion by the image window, positions
// in degrees and lengths in metres. A description owns its descriptors; copies are deep.
// Readers use the descriptor that `type` names; the others may be present and are ignored.
#include <map>
#include <memory>

#include "RasterTransform.h"
#include "plat/mfc/collections.h"
#include "plat/mfc/cstring.h"
#include "plat/wintypes.h"

enum TypeShape : int32_t { TypeCurveLine = 0, TypeEleptic = 1, TypeRect = 2 };
// A tag carried with the description; 1 for pixels and converted results, 3 on some
// conversion temporaries. Never interpreted here.
using Units = int32_t;

struct RectDescript {
    double x, y, width, height, perimeter, area;  // left, top, extents
};

struct ElepticDescript {
    double x, y, width, height, perimeter, area;  // centre, full extents
};

struct CurveLineDescrit {
    CArray<SPoint, SPoint> vertices;
    double perimeter = 0;
    double area = 0;
};

using ShapeAttributes = std::map<CString, CString>;

class ShapeParam {
public:
    ShapeParam();
    ShapeParam(TypeShape t, Units u);
    ShapeParam(const ShapeParam& other);
    ShapeParam& operator=(const ShapeParam& other);
    ~ShapeParam();

    // 0 when the descriptor is absent (out untouched); else copies it into out and returns 1.
    int GetParameters(CurveLineDescrit* out) const;
    int GetParameters(ElepticDescript* out) const;
    int GetParameters(RectDescript* out) const;
    // Creates the descriptor when absent and copies in into it (never adopts in).
    void SetParameters(const CurveLineDescrit* in);
    void SetParameters(const ElepticDescript* in);
    void SetParameters(const RectDescript* in);

    TypeShape type = TypeCurveLine;
    int32_t deleted = 0;
    int32_t reserved = 0;
    int32_t filled = 0;
    COLORREF fillColour = 0;
    int32_t created = 0;
    CString name;
    CString comment;
    ShapeAttributes attributes;
    Units units = 1;
    std::unique_ptr<CurveLineDescrit> curve;
    std::unique_ptr<ElepticDescript> ellipse;
    std::unique_ptr<RectDescript> rect;
};

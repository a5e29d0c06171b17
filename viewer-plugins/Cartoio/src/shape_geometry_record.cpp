// The in-memory image of the reader, and the reader's error messages.
#include "CartoioStrings.h"
#include "ResourceStrings.h"
#include "ShapeGeometry.h"
#include "plat/ui/msgbox.h"

// The counter survives the clearing, so it tells how often a reader started afresh.
void ShapeGeometryRecord::Reset() {
    ++resets;
    points.clear();
    lines.clear();
    polygons.clear();
    labels.clear();
}

// Layer 1 shares the list that AddLabel fills; every other layer goes to points.
void ShapeGeometryRecord::AddPoint(int layer, float x, float y) {
    (layer == 1 ? labels : points).push_back({x, y});
}

// The count is in points, so 3 points copy 6 floats. The layer is not kept.
void ShapeGeometryRecord::AddLine(int, const float* xy, int count) {
    lines.push_back({std::vector<float>(xy, xy + 2 * count)});
}

void ShapeGeometryRecord::AddPolygon(int, const int32_t* xy, int count, const int32_t* partSizes, int parts) {
    polygons.push_back({std::vector<int32_t>(xy, xy + 2 * count), std::vector<int32_t>(partSizes, partSizes + parts)});
}

void ShapeGeometryRecord::AddLabel(int, float x, float y) { labels.push_back({x, y}); }

// The code is the index into kIds, whose slot 0 is never used. Codes outside 1 to 9 give an empty
// text, which ShowShapeError takes as nothing to show.
CString ShapeErrorText(int code) {
    static const int kIds[] = {0, 9863, 9864, 9865, 220, 192, 222, 9866, 9867, 9868};
    if (code < 1 || code > 9) return CString();
    return CartoioString(kIds[code]);
}

void ShowShapeError(CWnd* parent, int code) {
    const CString text = ShapeErrorText(code);
    if (text.IsEmpty()) return;
    RMessageBox(parent, static_cast<const char*>(text), "Shape", MB_OK);
}

#pragma once
// Filled polygons with the fill rule given per call: ALTERNATE (even-odd) or WINDING
// (non-zero), drawn with the device context's pen and brush.
#include "plat/mfc/geometry.h"
#include "plat/wintypes.h"

class CDC;

constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

namespace plat::ui {
// One polygon of count points; FALSE without a surface or with fewer than two points.
BOOL FillPolygon(CDC* dc, const POINT* points, int count, int fillMode);
// rings polygons, counts[i] points each, consecutive in points, filled as one area.
BOOL PolyPolygon(CDC* dc, const POINT* points, const int* counts, int rings, int fillMode);
}  // namespace plat::ui

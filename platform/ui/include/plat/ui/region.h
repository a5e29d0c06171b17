#pragma once
// CRgn: an area of the plane in integer pixels, built as a rectangle, an ellipse inscribed
// in a box or a polygon (alternate or winding fill rule). The region only answers which
// pixels it holds; it draws nothing. A pixel (x, y) is held when its centre (x + 0.5,
// y + 0.5) lies inside, so a rectangle (l, t, r, b) holds columns l .. r - 1, as the
// windowing system's regions do.
#include <vector>

#include "plat/mfc/geometry.h"
#include "plat/wintypes.h"

constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_ERROR = 0;

class CRgn {
public:
    CRgn() = default;
    CRgn(const CRgn&) = default;
    CRgn& operator=(const CRgn&) = default;

    BOOL CreateRectRgn(int l, int t, int r, int b);
    BOOL CreateEllipticRgn(int l, int t, int r, int b);
    // count >= 3 points; mode ALTERNATE or WINDING.
    BOOL CreatePolygonRgn(const POINT* points, int count, int mode);
    BOOL DeleteObject();
    // A region is created until DeleteObject.
    bool IsCreated() const { return m_kind != Kind::None; }
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
    // The smallest box holding the region; the kind of region (NULLREGION ...), RGN_ERROR
    // when none was created.
    int GetRgnBox(LPRECT box) const;

private:
    enum class Kind { None, Rect, Ellipse, Polygon };
    Kind m_kind = Kind::None;
    RECT m_box{0, 0, 0, 0};
    std::vector<POINT> m_points;
    int m_mode = ALTERNATE;
};

/*
 * Keeps a region as a kind, a bounding box and, for polygons, the points and fill mode, and
 * answers hit tests and box queries from them. Each successful create call replaces the previous
 * shape, and DeleteObject returns the region to the empty kind.
 */
#include "plat/ui/region.h"

#include <algorithm>

namespace {
// Accepts corners in any order: 50, 40, 10, 20 becomes left 10, top 20, right 50, bottom 40.
RECT ordered(int l, int t, int r, int b) {
    return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}
}  // namespace

BOOL CRgn::CreateRectRgn(int l, int t, int r, int b) {
    m_kind = Kind::Rect;
    m_box = ordered(l, t, r, b);
    m_points.clear();
    return TRUE;
}

BOOL CRgn::CreateEllipticRgn(int l, int t, int r, int b) {
    m_kind = Kind::Ellipse;
    m_box = ordered(l, t, r, b);
    m_points.clear();
    return TRUE;
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int mode) {
    // Checked before any member changes, so a refused call keeps the previous shape.
    if (!points || count < 3 || (mode != ALTERNATE && mode != WINDING)) return FALSE;
    m_kind = Kind::Polygon;
    m_points.assign(points, points + count);
    m_mode = mode;
    m_box = RECT{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const POINT& p : m_points) {
        m_box.left = std::min(m_box.left, p.x);
        m_box.top = std::min(m_box.top, p.y);
        m_box.right = std::max(m_box.right, p.x);
        m_box.bottom = std::max(m_box.bottom, p.y);
    }
    return TRUE;
}

BOOL CRgn::DeleteObject() {
    const bool had = IsCreated();
    m_kind = Kind::None;
    m_points.clear();
    return had ? TRUE : FALSE;
}

BOOL CRgn::PtInRegion(int x, int y) const {
    // Tests the pixel's centre, which leaves out the right and bottom edges: in a box from 0 to
    // 10, x = 9 gives 9.5 and is inside, x = 10 gives 10.5 and is not.
    const double px = x + 0.5, py = y + 0.5;
    switch (m_kind) {
        case Kind::None:
            return FALSE;
        case Kind::Rect:
            return px > m_box.left && px < m_box.right && py > m_box.top && py < m_box.bottom;
        case Kind::Ellipse: {
            const double a = (m_box.right - m_box.left) / 2.0, b = (m_box.bottom - m_box.top) / 2.0;
            // A flat ellipse holds no pixels, and its zero radius would be divided by below.
            if (a <= 0 || b <= 0) return FALSE;
            const double dx = (px - (m_box.left + a)) / a, dy = (py - (m_box.top + b)) / b;
            return dx * dx + dy * dy < 1.0;
        }
        case Kind::Polygon: {
            int winding = 0, crossings = 0;
            const size_t n = m_points.size();
            for (size_t i = 0; i < n; ++i) {
                const POINT& a = m_points[i];
                const POINT& b = m_points[(i + 1) % n];
                // Skips edges whose ends lie on the same side of py. That includes horizontal
                // ones, so the division below never has a zero divisor.
                if ((a.y <= py) == (b.y <= py)) continue;
                const double xCross = a.x + (py - a.y) * (b.x - a.x) / double(b.y - a.y);
                // Counts the edges that a ray to the right crosses. A point circled twice in the
                // same direction has 2 crossings and a winding of 2 or -2: outside under
                // ALTERNATE, inside under WINDING.
                if (xCross > px) {
                    ++crossings;
                    winding += b.y > a.y ? 1 : -1;
                }
            }
            return m_mode == ALTERNATE ? (crossings & 1) : winding != 0;
        }
    }
    return FALSE;
}

int CRgn::GetRgnBox(LPRECT box) const {
    if (!IsCreated()) return RGN_ERROR;
    // The box is filled in even when the answer is NULLREGION.
    if (box) *box = m_box;
    const bool empty = m_box.right <= m_box.left || m_box.bottom <= m_box.top;
    if (empty) return NULLREGION;
    return m_kind == Kind::Rect ? SIMPLEREGION : COMPLEXREGION;
}

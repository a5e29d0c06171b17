#pragma once
// Hover feedback shared by the area kinds: which edges of a box (image pixels, bounds
// included) the pointer is on, and the cursor for those edges. The left and top zones are
// one pixel wide (left - 1 .. left), the right and bottom zones two (right - 1 .. right + 1).
#include "ShapeVirtual.h"

inline uint32_t HoverEdges(CPoint q, const RECT& box) {
    using namespace shapestate;
    uint32_t e = 0;
    if (q.x >= box.left - 1 && q.x <= box.left)
        e |= kLeft;
    else if (q.x >= box.right - 1 && q.x <= box.right + 1)
        e |= kRight;
    if (q.y >= box.top - 1 && q.y <= box.top)
        e |= kTop;
    else if (q.y >= box.bottom - 1 && q.y <= box.bottom + 1)
        e |= kBottom;
    return e ? e : kEdges;
}

inline int HoverCursor(uint32_t state) {
    using namespace shapestate;
    const uint32_t e = state & kEdges;
    if (e == kEdges) return shapecursor::kMove;
    if (e == kLeft || e == kRight) return shapecursor::kWestEast;
    if (e == kTop || e == kBottom) return shapecursor::kNorthSouth;
    if (e == (kLeft | kTop) || e == (kRight | kBottom)) return shapecursor::kNwSe;
    return shapecursor::kNeSw;
}

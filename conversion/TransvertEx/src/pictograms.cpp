// The orientation pictograms: flight arrows (blue, 10 x 66), look arrows (red, 66 x 10), the
// satellite and its antenna (24 x 24) in two attitudes, mirrored top to bottom or side to side.
#include <initializer_list>
#include <vector>

#include "TransvertExPictures.h"

namespace {

constexpr COLORREF kGround = RGB(255, 255, 255);
constexpr COLORREF kFlight = RGB(30, 60, 160);
constexpr COLORREF kLook = RGB(200, 30, 30);

// Points of a design drawn as it is or mirrored in x and/or y inside w x h.
struct Mirror {
    int w, h;
    bool x, y;
    POINT operator()(int px, int py) const {
        return POINT{x ? w - 1 - px : px, y ? h - 1 - py : py};
    }
};

void Polygon(CDC& dc, const Mirror& m, std::initializer_list<POINT> design, COLORREF colour) {
    std::vector<POINT> pts;
    for (const POINT& p : design) pts.push_back(m(p.x, p.y));
    CBrush brush(colour);
    CPen pen(PS_SOLID, 1, colour);
    CBrush* oldBrush = dc.SelectObject(&brush);
    CPen* oldPen = dc.SelectObject(&pen);
    dc.Polygon(pts.data(), static_cast<int>(pts.size()));
    oldPen ? dc.SelectObject(oldPen) : dc.SelectStockObject(BLACK_PEN);
    oldBrush ? dc.SelectObject(oldBrush) : dc.SelectStockObject(WHITE_BRUSH);
}

void Box(CDC& dc, const Mirror& m, int l, int t, int r, int b, COLORREF colour) {
    Polygon(dc, m, {{l, t}, {r, t}, {r, b}, {l, b}}, colour);
}

void Line(CDC& dc, const Mirror& m, int x0, int y0, int x1, int y1, COLORREF colour) {
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = dc.SelectObject(&pen);
    const POINT a = m(x0, y0), b = m(x1, y1);
    dc.MoveTo(a.x, a.y);
    dc.LineTo(b.x, b.y);
    old ? dc.SelectObject(old) : dc.SelectStockObject(BLACK_PEN);
}

// An arrow pointing up in 10 x 66; turned by the mirror and, for the look arrows, drawn
// with x and y exchanged.
void Arrow(CDC& dc, bool across, bool flip, COLORREF colour) {
    const Mirror m{across ? 66 : 10, across ? 10 : 66, across && flip, !across && flip};
    const auto at = [across](int x, int y) { return across ? POINT{y, x} : POINT{x, y}; };
    Polygon(dc, m, {at(5, 0), at(9, 12), at(0, 12)}, colour);
    Polygon(dc, m, {at(4, 12), at(5, 12), at(5, 65), at(4, 65)}, colour);
}

void Satellite(CDC& dc, bool turned) {
    const Mirror m{24, 24, false, turned};
    Box(dc, m, 1, 9, 8, 14, RGB(40, 120, 200));  // solar wings
    Box(dc, m, 15, 9, 22, 14, RGB(40, 120, 200));
    Line(dc, m, 8, 11, 9, 11, RGB(90, 90, 90));
    Line(dc, m, 14, 11, 15, 11, RGB(90, 90, 90));
    Box(dc, m, 9, 7, 14, 16, RGB(206, 166, 72));  // body
    Box(dc, m, 8, 18, 15, 20, RGB(40, 40, 40));   // radar antenna, towards the ground
    Line(dc, m, 11, 16, 11, 18, RGB(90, 90, 90));
}

void Antenna(CDC& dc, bool turned) {
    const Mirror m{24, 24, turned, false};
    Box(dc, m, 3, 4, 6, 19, RGB(90, 90, 90));  // the antenna panel
    Line(dc, m, 7, 11, 10, 11, RGB(90, 90, 90));
    for (int i = 0; i < 3; ++i)  // the beam leaving it sideways
        Line(dc, m, 12 + 4 * i, 6 + 2 * i, 12 + 4 * i, 17 - 2 * i, kFlight);
}

}  // namespace

bool DrawPictogram(CBitmap& bitmap, unsigned id) {
    if (id < kArrowUp || id > kAntennaTurned) return false;
    const bool across = id == kLookRight || id == kLookLeft;
    const bool arrow = id <= kLookLeft;
    const int w = arrow ? (across ? 66 : 10) : 24, h = arrow ? (across ? 10 : 66) : 24;
    bitmap.DeleteObject();
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr) || !bitmap.CreateCompatibleBitmap(&dc, w, h)) return false;
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, w, h, kGround);
    switch (id) {
        case kArrowUp:
            Arrow(dc, false, false, kFlight);
            break;
        case kArrowDown:
            Arrow(dc, false, true, kFlight);
            break;
        // Across, the design's "up" points left; the right arrow is its mirror.
        case kLookRight:
            Arrow(dc, true, true, kLook);
            break;
        case kLookLeft:
            Arrow(dc, true, false, kLook);
            break;
        case kSatellite:
            Satellite(dc, false);
            break;
        case kSatelliteTurned:
            Satellite(dc, true);
            break;
        case kAntenna:
            Antenna(dc, false);
            break;
        default:
            Antenna(dc, true);
            break;
    }
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
    return true;
}

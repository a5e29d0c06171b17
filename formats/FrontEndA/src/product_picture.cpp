/*
 * Paints a picture of a radar satellite above the Earth, shows it in a static control when no
 * bitmap can be had otherwise, and separately recolours the ground of a bitmap. Shapes are given
 * in design units and go through one Mapping to pixels, so the picture keeps its proportions at
 * any size. They are painted from back to front, so the order of the drawing calls decides what
 * covers what. The caller owns the bitmap, and one that already has a handle is shown again
 * without loading or drawing.
 */
#include "ProductPicture.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "plat/ui/controls.h"
#include "plat/ui/messages.h"

namespace {

// The design is 263 x 210 units, scaled to the bitmap and centred.
constexpr double kDesignWidth = 263, kDesignHeight = 210;

// Holds the scale and the left and top margins in pixels. For a 526 x 500 bitmap the scale is 2
// and the margins are 0 and 40, so design point (10, 10) lands on pixel (20, 60).
struct Mapping {
    double s, ox, oy;
    int x(double v) const { return static_cast<int>(ox + v * s); }
    int y(double v) const { return static_cast<int>(oy + v * s); }
    POINT p(double px, double py) const { return POINT{x(px), y(py)}; }
};

void polygon(CDC& dc, const Mapping& m, std::initializer_list<POINT> designPoints, COLORREF fill,
             COLORREF edge) {
    std::vector<POINT> pts;
    for (const POINT& d : designPoints) pts.push_back(m.p(d.x, d.y));
    CBrush brush(fill);
    CPen pen(PS_SOLID, 1, edge);
    CBrush* oldBrush = dc.SelectObject(&brush);
    CPen* oldPen = dc.SelectObject(&pen);
    dc.Polygon(pts.data(), static_cast<int>(pts.size()));
    // The brush and pen must leave the device context before their destructors run at the end of
    // the function. A stock object takes their place if no earlier one was returned.
    oldPen ? dc.SelectObject(oldPen) : dc.SelectStockObject(BLACK_PEN);
    oldBrush ? dc.SelectObject(oldBrush) : dc.SelectStockObject(WHITE_BRUSH);
}

void box(CDC& dc, const Mapping& m, double l, double t, double r, double b, COLORREF fill,
         COLORREF edge) {
    polygon(dc, m,
            {{static_cast<LONG>(l), static_cast<LONG>(t)},
             {static_cast<LONG>(r), static_cast<LONG>(t)},
             {static_cast<LONG>(r), static_cast<LONG>(b)},
             {static_cast<LONG>(l), static_cast<LONG>(b)}},
            fill, edge);
}

void line(CDC& dc, const Mapping& m, double x0, double y0, double x1, double y1, COLORREF c) {
    CPen pen(PS_SOLID, 1, c);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(m.x(x0), m.y(y0));
    dc.LineTo(m.x(x1), m.y(y1));
    old ? dc.SelectObject(old) : dc.SelectStockObject(BLACK_PEN);
}

}  // namespace

bool DrawProductPicture(CBitmap& bitmap, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // The old picture goes first, as a CBitmap must be empty before it is created anew. A failure
    // after this point therefore loses the old picture.
    bitmap.DeleteObject();
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr) || !bitmap.CreateCompatibleBitmap(&dc, width, height))
        return false;
    CBitmap* old = dc.SelectObject(&bitmap);
    // The smaller ratio makes the whole design fit both ways; the spare room is split evenly, and
    // the sky fill covers it too.
    const double s = std::min(width / kDesignWidth, height / kDesignHeight);
    const Mapping m{s, (width - kDesignWidth * s) / 2, (height - kDesignHeight * s) / 2};
    const COLORREF sky = RGB(14, 26, 58);
    dc.FillSolidRect(0, 0, width, height, sky);
    // Stars, the same every time.
    uint32_t seed = 20260427;
    for (int i = 0; i < 40; ++i) {
        // Unsigned overflow simply wraps here. The shift drops the low bits, which repeat soonest
        // in such a generator, and the remainders keep x in 0..262 and y in 0..149, above most of
        // the ground.
        seed = seed * 1664525u + 1013904223u;
        const double x = (seed >> 8) % 263;
        seed = seed * 1664525u + 1013904223u;
        const double y = (seed >> 8) % 150;
        dc.SetPixel(m.x(x), m.y(y), i % 3 ? RGB(150, 160, 190) : RGB(255, 255, 255));
    }
    // The beam, from the antenna to the ground.
    polygon(dc, m, {{128, 92}, {146, 92}, {232, 184}, {184, 178}}, RGB(58, 78, 112),
            RGB(88, 110, 150));
    // The Earth with its rim of air, and land.
    {
        CBrush ocean(RGB(28, 84, 160));
        CPen rim(PS_SOLID, std::max(1, static_cast<int>(2 * s)), RGB(120, 178, 240));
        CBrush* ob = dc.SelectObject(&ocean);
        CPen* op = dc.SelectObject(&rim);
        // Only the top of this big ellipse shows: it starts at design height 160 and the design
        // ends at 210, so the bitmap's edge clips the rest.
        dc.Ellipse(m.x(-170), m.y(160), m.x(432), m.y(760));
        op ? dc.SelectObject(op) : dc.SelectStockObject(BLACK_PEN);
        ob ? dc.SelectObject(ob) : dc.SelectStockObject(WHITE_BRUSH);
    }
    polygon(dc, m, {{30, 200}, {55, 184}, {85, 182}, {110, 192}, {95, 210}, {35, 210}},
            RGB(62, 130, 72), RGB(52, 110, 62));
    polygon(dc, m, {{165, 192}, {200, 186}, {238, 192}, {252, 206}, {200, 210}, {172, 206}},
            RGB(62, 130, 72), RGB(52, 110, 62));
    // The imaged swath.
    polygon(dc, m, {{184, 178}, {232, 184}, {228, 192}, {180, 186}}, RGB(232, 200, 96),
            RGB(250, 226, 140));
    // The satellite: solar wings, body, radar antenna.
    for (double left : {40.0, 138.0}) {
        box(dc, m, left, 64, left + 64, 78, RGB(26, 52, 132), RGB(150, 170, 222));
        // Seven lines, at left + 8 to left + 56, split each wing into eight columns; the line
        // along the middle makes two rows.
        for (double x = left + 8; x < left + 64; x += 8)
            line(dc, m, x, 65, x, 77, RGB(90, 116, 200));
        line(dc, m, left + 1, 71, left + 63, 71, RGB(90, 116, 200));
    }
    line(dc, m, 104, 71, 108, 71, RGB(180, 180, 190));
    line(dc, m, 134, 71, 138, 71, RGB(180, 180, 190));
    box(dc, m, 108, 56, 134, 84, RGB(206, 166, 72), RGB(130, 98, 36));
    line(dc, m, 112, 62, 130, 62, RGB(238, 206, 120));
    line(dc, m, 121, 84, 121, 86, RGB(180, 180, 190));
    box(dc, m, 94, 86, 148, 92, RGB(172, 172, 182), RGB(92, 92, 104));
    for (double x = 100; x < 148; x += 6) line(dc, m, x, 87, x, 91, RGB(120, 120, 132));
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
    (void)old;
    return true;
}

void ShowProductPicture(CStatic& picture, CBitmap& bitmap, unsigned id) {
    if (!picture.GetSafeHwnd()) return;
    // The control type is a single value within the style bits, so the old type is cleared before
    // SS_BITMAP is set.
    picture.ModifyStyle(SS_TYPEMASK, SS_BITMAP);
    if (!bitmap.GetSafeHandle() && !bitmap.LoadBitmap(nullptr, id)) {
        CRect r;
        picture.GetClientRect(&r);
        if (!DrawProductPicture(bitmap, r.Width(), r.Height())) return;
    }
    picture.SetBitmap(bitmap.GetSafeHandle());
}

void PaintGround(CBitmap& bitmap, COLORREF colour) {
    const CSize size = bitmap.GetBitmapDimension();
    // Read before the loop, because pixel (0, 0) is itself the first to be repainted. Every pixel
    // of exactly this colour changes, even one enclosed by the drawing.
    const COLORREF ground = bitmap.GetPixel(0, 0);
    if (ground == CLR_INVALID) return;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            if (bitmap.GetPixel(x, y) == ground) bitmap.SetPixel(x, y, colour);
}

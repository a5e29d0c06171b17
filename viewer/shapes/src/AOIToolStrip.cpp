// The pictures of the AOI toolbar, drawn rather than loaded: closed line, circle, rectangle,
// select, delete, fill, to back, to front, undo, redo, statistics, properties.
#include "AOIManagerDlg.h"

namespace {
// Each picture fills one cell of this size. Twelve cells make the strip 204 pixels wide, so
// another picture needs the 12 raised in both the bitmap and its background fill.
constexpr int kW = 17, kH = 16;

// Uses the pen and brush the caller has selected. Head and shaft share a row so no gap shows:
// pointing down, the head's base lies at y 8 and the shaft covers 3 to 8.
void arrow(CDC& dc, int x0, bool up) {
    const int cx = x0 + 8;
    const POINT head[3] = {{cx - 5, up ? 7 : 8}, {cx + 5, up ? 7 : 8}, {cx, up ? 2 : 13}};
    dc.Polygon(head, 3);
    dc.Rectangle(cx - 2, up ? 7 : 3, cx + 3, up ? 14 : 9);
}

// The head's back is mid-cell either way; tip and tail swap sides. Undo, with x0 = 136, has its
// tip at 138 and its tail running through 148 to 150.
void turn(CDC& dc, int x0, bool left) {
    const int tip = left ? x0 + 2 : x0 + 14;
    const int back = left ? x0 + 8 : x0 + 8;
    const POINT head[3] = {{tip, 6}, {back, 1}, {back, 11}};
    dc.Polygon(head, 3);
    dc.MoveTo(back, 6);
    dc.LineTo(left ? x0 + 12 : x0 + 4, 6);
    dc.LineTo(left ? x0 + 14 : x0 + 2, 9);
    dc.LineTo(left ? x0 + 14 : x0 + 2, 13);
}
}  // namespace

void DrawAOIToolStrip(CBitmap& strip) {
    strip.CreateCompatibleBitmap(nullptr, kW * 12, kH);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&strip);
    // Pixels that no picture touches keep the mask colour.
    dc.FillSolidRect(0, 0, kW * 12, kH, kAOIToolMask);
    CPen ink(PS_SOLID, 1, RGB(0, 0, 0));
    CPen red(PS_SOLID, 2, RGB(200, 0, 0));
    CBrush black(RGB(0, 0, 0)), blue(RGB(40, 90, 200)), green(RGB(0, 150, 0)),
        yellow(RGB(240, 200, 0)), white(RGB(255, 255, 255));
    dc.SelectObject(&ink);
    dc.SelectStockObject(NULL_BRUSH);
    int x = 0;
    // Polyline does not close a figure itself, so the first point is repeated at the end.
    const POINT line[6] = {{x + 2, 12}, {x + 3, 3}, {x + 9, 2}, {x + 14, 6}, {x + 11, 13},
                           {x + 2, 12}};
    dc.Polyline(line, 6);  // closed line
    x += kW;
    dc.Ellipse(x + 2, 2, x + 15, 15);  // circle
    x += kW;
    dc.Rectangle(x + 2, 3, x + 15, 13);  // rectangle
    x += kW;
    dc.SelectObject(&black);  // select: a pointer
    const POINT pointer[7] = {{x + 4, 1},  {x + 4, 13}, {x + 7, 10}, {x + 10, 15},
                              {x + 12, 14}, {x + 9, 9},  {x + 13, 9}};
    dc.Polygon(pointer, 7);
    x += kW;
    dc.SelectObject(&red);  // delete: a cross
    dc.MoveTo(x + 3, 3);
    dc.LineTo(x + 13, 13);
    dc.MoveTo(x + 13, 3);
    dc.LineTo(x + 3, 13);
    dc.SelectObject(&ink);
    x += kW;
    dc.SelectObject(&yellow);  // fill
    dc.Rectangle(x + 2, 3, x + 15, 13);
    x += kW;
    dc.SelectObject(&blue);
    arrow(dc, x, false);  // to back
    x += kW;
    arrow(dc, x, true);  // to front
    x += kW;
    dc.SelectObject(&green);
    turn(dc, x, true);  // undo
    x += kW;
    turn(dc, x, false);  // redo
    x += kW;
    dc.SelectObject(&blue);  // statistics: bars
    dc.Rectangle(x + 2, 9, x + 5, 15);
    dc.Rectangle(x + 6, 4, x + 9, 15);
    dc.Rectangle(x + 10, 7, x + 13, 15);
    x += kW;
    dc.SelectObject(&white);  // properties: a sheet with lines
    dc.Rectangle(x + 3, 1, x + 14, 15);
    // Gives three lines, at y 4, 7 and 10.
    for (int y = 4; y <= 12; y += 3) {
        dc.MoveTo(x + 5, y);
        dc.LineTo(x + 12, y);
    }
    // A bitmap can be selected into only one device context at a time, so the strip is released
    // here for the caller.
    dc.SelectObject(old);
}

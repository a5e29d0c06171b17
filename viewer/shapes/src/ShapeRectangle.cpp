/*
 * Keeps an axis-aligned rectangle in image pixels and lets the mouse draw, move and resize it. A
 * new box passes through three handlers in turn: the press sets all four edges to one point, moves
 * drag the right and bottom edges, and the release puts the edges in order and marks the shape
 * created. From then on the same handlers edit it with the help of the base classes. The parameter
 * calls convert between the stored edges and a left, top, width and height form, in pixels or
 * metres.
 */
#include "ShapeRectangle.h"

#include <algorithm>
#include <cstdlib>

#include "ShapeManager.h"
#include "plat/ui/dc.h"
#include "plat/ui/wnd.h"

using namespace shapestate;

CShapeRectangle::CShapeRectangle(CDialog* parent) : CShapeArea(parent) {
    colour = 0xFFFFFF;
}

CShapeRectangle::CShapeRectangle(const CShapeRectangle&) = default;
CShapeRectangle& CShapeRectangle::operator=(const CShapeRectangle&) = default;
CShapeRectangle::~CShapeRectangle() = default;

void CShapeRectangle::Paint(CDC* dc) {
    if (!IsShapeVisible() || deleted || !manager) return;
    ShapeDC d(dc, Window());
    if (!d) return;
    const int L = ToWindowX(rect.left), T = ToWindowY(rect.top);
    const int R = ToWindowX(rect.right), B = ToWindowY(rect.bottom);
    if (filled) {
        CBrush brush(fillColour);
        RECT r{L, T, R, B};
        d.get()->FillRect(&r, &brush);
    }
    // COLORREF keeps blue in the high byte, so a selected box is outlined in blue and an
    // unselected one in red.
    colour = selected ? 0xFF0000 : 0xFF;
    // The pen is local and dies on return, so the old object has to go back into the device
    // context first.
    CPen pen(PS_SOLID, 1, colour);
    CGdiObject* old = d.get()->SelectObject(static_cast<CGdiObject*>(&pen));
    DrawBox(d.get(), L, T, R, B);
    if (old) d.get()->SelectObject(old);  // a null old pen would deselect the bitmap
}

// All four edges count as inside. The test relies on ordered edges: a box still being drawn
// leftwards has right < left and contains no point.
int CShapeRectangle::IsCursorInShapeRect(CPoint p) {
    return p.x >= rect.left && p.x <= rect.right && p.y >= rect.top && p.y <= rect.bottom ? 1 : 0;
}

void CShapeRectangle::GetRect(RECT* out) {
    if (out) *out = rect;
}

int CShapeRectangle::MouseDown(CPoint pt, CWnd* window, unsigned long) {
    moved = 0;
    if (!IsShapeVisible() || deleted || !manager) return 0;
    const CPoint q = ToImage(pt);
    const bool c = IsCaptured();
    const bool free = NobodyCaptured();
    if (!created && c) {
        rect = RECT{q.x, q.y, q.x, q.y};
        return 1;
    }
    const bool inside = IsCursorInShapeRect(q) != 0;
    if (inside && created && (c || free)) {
        PressOnEdges(q, window);
        return 1;
    }
    // Reached only when this shape has no capture and NobodyCaptured() was false; the press is
    // consumed, but only to unselect.
    if (inside && created && !c) {
        Unselect();
        return 1;
    }
    if (!inside && created) {
        Unselect();
        return 0;
    }
    return 0;
}

int CShapeRectangle::MouseMove(CPoint pt, unsigned long) {
    moved = 0;
    if (!IsShapeVisible() || !manager) return 0;
    const bool c = IsCaptured();
    if (deleted) return 0;
    const CPoint q = ToImage(pt);
    if (q.x != dragStart.x || q.y != dragStart.y) moved = 1;
    const int w = ImageWidth(), h = ImageHeight();
    if (!created) {
        // The opposite corner follows the pointer within the image's columns and rows.
        if (q.x >= 0 && q.x <= w - 1) rect.right = q.x;
        // Each axis is checked alone: in a 200 by 100 image a pointer at (250, 50) leaves right
        // where it was and sets bottom to 50.
        if (q.y >= 0 && q.y <= h - 1) rect.bottom = q.y;
        Refresh();
        Notify();
        return 1;
    }
    if ((state & kModes) && c) {
        DragBox(rect.left, rect.top, rect.right, rect.bottom, q, w, h, true);
        UpdateShapeRegion();
        Refresh();
        Notify();
        return 1;
    }
    return Hover(q, rect);
}

int CShapeRectangle::MouseUp(CPoint) {
    if (deleted || !manager) return 0;
    if (!IsCaptured()) return 0;
    // Both sizes must be zero for removal; a box of width 0 and height 5 is kept.
    if (rect.right == rect.left && rect.bottom == rect.top) {
        manager->DeleteShape(this);  // nothing drawn; this object is gone now
        return 0;
    }
    if (!created) {
        // Order the edges before GetShapeParams, since it reports right - left as the width and a
        // box drawn leftwards would give a negative one.
        if (rect.right < rect.left) std::swap(rect.left, rect.right);
        if (rect.bottom < rect.top) std::swap(rect.top, rect.bottom);
        created = 1;
        selected = 1;
        ShapeParam p(TypeRect, 1);
        GetShapeParams(&p);
        p.created = 1;
        manager->SetShapeModify(this, &p, 1);
        DropMouse();
        manager->UpdateShapeManagerWnd();
        manager->SelectShapeInManagerWnd(this);
        CreateRegion();
    } else {
        ShapeParam p;
        if (moved) GetShapeParams(&p);
        EndDrag(p);
    }
    moved = 0;
    return 1;
}

int CShapeRectangle::MouseDbClk(CPoint pt, CWnd* window, unsigned long) {
    if (!IsShapeVisible() || deleted || !manager) return 0;
    const CPoint q = ToImage(pt);
    const bool c = IsCaptured(), free = NobodyCaptured();
    const bool inside = IsCursorInShapeRect(q) != 0;
    if (inside && created && (c || free)) return PropertiesOnEdges(q, window, false) ? 1 : 0;
    if (!inside && created) {
        state &= ~(kDragging | kEdges);
        selected = 0;
        ReleaseCapture();
    }
    return 0;
}

// Widening before the subtraction and the product avoids 32-bit overflow: 50000 by 50000 is
// 2500000000. The absolute values keep the result positive while the edges are unordered.
int64_t CShapeRectangle::ShapeArea() const {
    return std::llabs(int64_t{rect.right} - rect.left) * std::llabs(int64_t{rect.bottom} - rect.top);
}

int64_t CShapeRectangle::ShapePerimeter() const {
    return 2 * (std::llabs(int64_t{rect.right} - rect.left) + std::llabs(int64_t{rect.bottom} - rect.top));
}

int CShapeRectangle::CreateRegion() {
    return region.CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom) ? 1 : 0;
}

void CShapeRectangle::FillShape(unsigned char* pixels, CFillParameters* p) {
    if (!pixels || !p || !created || !selected || !manager) return;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w < 0 || h < 0) return;
    CRgn block;
    block.CreateRectRgn(0, 0, w, h);
    FillFrom(pixels, p, &block, w, h);
}

void CShapeRectangle::GetShapeRegion(CRgn* out, unsigned long* fill) {
    if (!out) return;
    if (out->CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom) && fill) *fill = fillColour;
}

void CShapeRectangle::GetShapeParams(ShapeParam* out) {
    if (!out) return;
    ShapeParam p(TypeRect, 1);
    const double w = rect.right - rect.left, h = rect.bottom - rect.top;
    RectDescript r{double(rect.left), double(rect.top), w, h, double(ShapePerimeter()),
                   double(ShapeArea())};
    p.SetParameters(&r);
    PutFlags(p);
    *out = p;
}

void CShapeRectangle::GetShapeParamsInMeters(ShapeParam* out) {
    if (!out || !manager) return;
    ShapeParam pixels(TypeRect, 1);
    RectDescript r{double(rect.left), double(rect.top), double(rect.right - rect.left),
                   double(rect.bottom - rect.top), 0, 0};
    pixels.SetParameters(&r);
    *out = InMetres(pixels, TypeRect);
}

// The far edges truncate the sum, not the width: x 10.6 and width 30.6 give left 10 and right 41,
// so the stored width is 31.
void CShapeRectangle::ApplyRect(const RectDescript& r) {
    rect.left = static_cast<int>(r.x);
    rect.top = static_cast<int>(r.y);
    rect.right = static_cast<int>(r.width + r.x);
    rect.bottom = static_cast<int>(r.height + r.y);
}

int CShapeRectangle::SetShapeModify(ShapeParam* p) {
    moved = 0;
    if (!p) return 0;
    if (p->rect) {
        ApplyRect(*p->rect);
        TakeFlags(*p);
    }
    Notify();
    Refresh();
    return 1;
}

// Geometry comes from the converted copy, flags from the caller's own parameters. If the
// conversion yields no rectangle the shape stays as it is, yet the change is still announced and 1
// returned.
int CShapeRectangle::SetShapeModifyMeter(ShapeParam* p) {
    moved = 0;
    if (!p) return 0;
    if (p->rect) {
        const ShapeParam result = InPixels(p, TypeRect);
        if (result.rect) {
            ApplyRect(*result.rect);
            TakeFlags(*p);
        }
    }
    Notify();
    Refresh();
    return 1;
}

/*
 * Implements an ellipse held as the two corners of its bounding box in image pixels. A captured,
 * incomplete shape is drawn by press, move and release: the press sets both corners, moves pull
 * the second one, and the release sorts them, builds the region and reports the new shape to the
 * manager. Once complete, the same handlers pass to the base class for hovering, edge drags and
 * selection. Descriptions exchanged with the manager use centre and size instead, and pixelEllipse
 * and applyEllipse convert between the two forms.
 */
#include "ShapeCircle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ShapeManager.h"
#include "plat/ui/dc.h"
#include "plat/ui/wnd.h"

using namespace shapestate;

namespace {
constexpr double kPi = 3.141592653589793;
}

CShapeCircle::CShapeCircle(CDialog* owner) : CShapeArea(owner) {
    colour = 0xFFFFFF;
}

CShapeCircle::~CShapeCircle() = default;

void CShapeCircle::CreateCircle(CPoint p) {
    x1 = x2 = p.x;
    y1 = y2 = p.y;
}

// Tests the bounding box, not the ellipse, so its empty corners count as hits. Borders are
// included: x1 = 10 and x2 = 20 accept 10 to 20. It relies on x1 <= x2 and y1 <= y2.
int CShapeCircle::IsCursorInShapeRect(CPoint p) {
    return x1 - 1 < p.x && p.x < x2 + 1 && y1 - 1 < p.y && p.y < y2 + 1 ? 1 : 0;
}

void CShapeCircle::GetRect(RECT* out) {
    if (out) *out = box();
}

int CShapeCircle::CreateRegion() {
    return region.CreateEllipticRgn(x1, y1, x2, y2) ? 1 : 0;
}

// Pi / 4 times width times height, cut to a whole number: 10 by 4 gives 31.
int64_t CShapeCircle::ShapeArea() const {
    const double w = std::fabs(double(x2) - x1), h = std::fabs(double(y2) - y1);
    return static_cast<int64_t>(kPi * w * h / 4);
}

// Pi times the mean of the two diameters, which is exact for a circle and an approximation
// otherwise: 10 by 4 gives 21, while the true length is about 23.
int64_t CShapeCircle::ShapePerimeter() const {
    const double w = std::fabs(double(x2) - x1), h = std::fabs(double(y2) - y1);
    return static_cast<int64_t>((w + h) * kPi * 0.5);
}

void CShapeCircle::Paint(CDC* dc) {
    if (!IsShapeVisible() || deleted || !manager) return;
    ShapeDC d(dc, Window());
    if (!d) return;
    CDC* g = d.get();
    const int l = ToWindowX(x1), t = ToWindowY(y1), r = ToWindowX(x2), b = ToWindowY(y2);
    // Colour values hold blue in the high byte and red in the low one, so 0x0000FF is red.
    CPen red(PS_SOLID, 1, 0x0000FF);
    CGdiObject* oldPen = g->SelectObject(static_cast<CGdiObject*>(&red));
    colour = 0x0000FF;
    CBrush fill(fillColour);
    CGdiObject* oldBrush = nullptr;
    if (filled)
        oldBrush = g->SelectObject(static_cast<CGdiObject*>(&fill));
    else
        oldBrush = g->SelectStockObject(NULL_BRUSH);
    g->Ellipse(l, t, r, b);
    if (oldBrush) g->SelectObject(oldBrush);
    // Declared outside the if so that the pen still exists until the old one is selected back.
    CPen blue(PS_SOLID, 1, 0xFF0000);
    if (selected) {
        g->SelectObject(static_cast<CGdiObject*>(&blue));
        colour = 0xFF0000;
        DrawBox(g, l, t, r, b);
    }
    if (oldPen) g->SelectObject(oldPen);  // a null old pen would deselect the bitmap
}

// The restored area is stretched to lastPointer as well as the box. Unlike Paint this does not
// test deleted, so a shape just deleted can still be erased.
void CShapeCircle::Clear(CDC* dc, CWnd* window) {
    if (!IsShapeVisible() || !manager) return;
    ShapeDC d(dc, Window());
    SendRestore(d.get(), window, ToWindowX(std::min(x1, static_cast<int>(lastPointer.x))),
                ToWindowY(std::min(y1, static_cast<int>(lastPointer.y))),
                ToWindowX(std::max(x2, static_cast<int>(lastPointer.x))),
                ToWindowY(std::max(y2, static_cast<int>(lastPointer.y))));
}

// For a complete shape the result tells whether the press hit its box: 1 inside, even when no edge
// was grabbed and the shape is deselected, and 0 outside.
int CShapeCircle::MouseDown(CPoint pt, CWnd* window, unsigned long) {
    moved = 0;
    if (!IsShapeVisible() || deleted || !manager) return 0;
    const CPoint q = ToImage(pt);
    const bool c = IsCaptured(), free = NobodyCaptured();
    if (c && !complete) {
        x1 = x2 = q.x;
        y1 = y2 = q.y;
        return 1;
    }
    const bool in = IsCursorInShapeRect(q) != 0;
    // PressOnEdges stands last because it changes the selection; the tests before it must hold
    // first.
    if (in && complete && (c || free) && PressOnEdges(q, window)) return 1;
    if (!in || !complete || c) {
        if (in || !complete) return 1;
        Unselect();
        return 0;
    }
    Unselect();
    return 1;
}

int CShapeCircle::MouseMove(CPoint pt, unsigned long) {
    moved = 0;
    if (!IsShapeVisible() || deleted || !manager) return 0;
    const CPoint q = ToImage(pt);
    if (q.x != dragStart.x || q.y != dragStart.y) moved = 1;
    const bool c = IsCaptured();
    const int w = ImageWidth(), h = ImageHeight();
    if (c && !complete) {
        // The opposite corner follows the pointer within the image's columns and rows.
        if (q.x >= 0 && q.x <= w - 1) x2 = q.x;
        if (q.y >= 0 && q.y <= h - 1) y2 = q.y;
        Refresh();
        Notify();
        return 1;
    }
    if (state & kModes) {
        // Order is kept during the drag because the hit test and FillShape need sorted corners.
        DragBox(x1, y1, x2, y2, q, w, h, true);
        UpdateShapeRegion();
        Refresh();
        Notify();
        return 1;
    }
    return Hover(q, box());
}

int CShapeCircle::MouseUp(CPoint) {
    if (deleted || !manager || !IsCaptured()) return 0;
    if (!complete) {
        // The user may draw in any direction: a press at x = 50 and release at x = 20 become x1 =
        // 20 and x2 = 50. This must come before CreateRegion and the report.
        if (x2 < x1) std::swap(x1, x2);
        if (y2 < y1) std::swap(y1, y2);
        complete = 1;
        selected = 1;
        CreateRegion();
        ShapeParam p;
        GetShapeParams(&p);
        // The creation report carries zero measures and no texts, although GetShapeParams has just
        // filled them in.
        p.ellipse->perimeter = 0;
        p.ellipse->area = 0;
        p.name = CString();
        p.comment = CString();
        p.created = 1;
        manager->SetShapeModify(this, &p, 1);
        state &= ~kBelowHidden;
        ReleaseCapture();
        manager->UpdateShapeManagerWnd();
        manager->SelectShapeInManagerWnd(this);
        moved = 0;
        return 1;
    }
    if (!(state & kModes)) return 0;
    ShapeParam p;
    // EndDrag ignores the description when nothing moved, so it is not gathered then.
    if (moved) GetShapeParams(&p);
    EndDrag(p);
    return 1;
}

// Returns 1 only when the properties message was sent. A double click outside the box drops the
// selection.
int CShapeCircle::MouseDbClk(CPoint pt, CWnd* window, unsigned long) {
    if (!IsShapeVisible() || deleted || !manager) return 0;
    moved = 0;
    const CPoint q = ToImage(pt);
    const bool c = IsCaptured(), free = NobodyCaptured();
    const bool in = IsCursorInShapeRect(q) != 0;
    if (in && complete && (c || free)) {
        if (PropertiesOnEdges(q, window, false)) return 1;
    } else if (!in && complete) {
        state &= ~(kDragging | kEdges);
        selected = 0;
        ReleaseCapture();
    }
    return 0;
}

void CShapeCircle::FillShape(unsigned char* pixels, CFillParameters* p) {
    if (!pixels || !p || !complete || !selected || !manager) return;
    const int W = x2 - x1, H = y2 - y1;
    if (W < 0 || H < 0) return;
    CRgn shape;
    // The region starts at the origin because the pixel buffer covers only the box: a box from
    // (10, 5) to (30, 15) gives a 20 by 10 ellipse and 200 bytes.
    shape.CreateEllipticRgn(0, 0, W, H);
    FillFrom(pixels, p, &shape, W, H);
}

// The region is in image pixels, and fill is written only if it could be made.
void CShapeCircle::GetShapeRegion(CRgn* out, unsigned long* fill) {
    if (!out) return;
    if (out->CreateEllipticRgn(x1, y1, x2, y2) && fill) *fill = fillColour;
}

ElepticDescript CShapeCircle::pixelEllipse() const {
    return ElepticDescript{double(x1 + (x2 - x1) / 2), double(y1 + (y2 - y1) / 2),
                           double(std::abs(x2 - x1)), double(std::abs(y2 - y1)), 0, 0};
}

void CShapeCircle::GetShapeParams(ShapeParam* out) {
    if (!out) return;
    ShapeParam p(TypeEleptic, 1);
    ElepticDescript e = pixelEllipse();
    e.perimeter = ShapePerimeter();
    e.area = ShapeArea();
    p.SetParameters(&e);
    PutFlags(p);
    p.name = name;
    p.comment = comment;
    *out = p;
}

void CShapeCircle::GetShapeParamsInMeters(ShapeParam* out) {
    if (!out || !manager) return;
    ShapeParam pixels(TypeEleptic, 1);
    const ElepticDescript e = pixelEllipse();
    pixels.SetParameters(&e);
    pixels.name = name;
    pixels.comment = comment;
    *out = InMetres(pixels, TypeEleptic);
}

// The far corner is counted from the corner already cut to whole pixels, so the size survives:
// centre 12 and width 5 give x1 = 9 and x2 = 14.
void CShapeCircle::applyEllipse(const ElepticDescript& e) {
    x1 = static_cast<int>(e.x - e.width * 0.5);
    y1 = static_cast<int>(e.y - e.height * 0.5);
    x2 = static_cast<int>(x1 + e.width);
    y2 = static_cast<int>(y1 + e.height);
}

// The flags are taken over even when the description holds no ellipse.
int CShapeCircle::SetShapeModify(ShapeParam* d) {
    if (!d) return 0;
    moved = 0;
    if (d->ellipse) applyEllipse(*d->ellipse);
    TakeFlags(*d);
    Notify();
    Refresh();
    return 1;
}

int CShapeCircle::SetShapeModifyMeter(ShapeParam* d) {
    if (!d) return 0;
    moved = 0;
    if (d->ellipse) {
        const ShapeParam result = InPixels(d, TypeEleptic);
        if (result.ellipse) {
            applyEllipse(*result.ellipse);
            // The flags come from the caller's description, so they do not depend on what the
            // conversion filled in.
            TakeFlags(*d);
        }
    }
    Notify();
    Refresh();
    return 1;
}

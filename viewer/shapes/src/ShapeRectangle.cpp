#include "ShapeRectangle.h"

#include <algorithm>
#include <cstdlib>

#include "ShapeFill.h"
#include "ShapeManager.h"
#include "ShapeHover.h"
#include "plat/ui/dc.h"
#include "plat/ui/wnd.h"

using namespace shapestate;

CShapeRectangle::CShapeRectangle(CDialog* parent) : CShapeVirtual(parent) {
    colour = 0xFFFFFF;
}

CShapeRectangle::CShapeRectangle(const CShapeRectangle&) = default;
CShapeRectangle& CShapeRectangle::operator=(const CShapeRectangle&) = default;
CShapeRectangle::~CShapeRectangle() = default;

void CShapeRectangle::ShowShape(int show) {
    CShapeVirtual::ShowShape(show);
    if (manager) Notify();
}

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
    colour = selected ? 0xFF0000 : 0xFF;
    CPen pen(PS_SOLID, 1, colour);
    CGdiObject* old = d.get()->SelectObject(static_cast<CGdiObject*>(&pen));
    d.get()->MoveTo(L, T);
    d.get()->LineTo(R, T);
    d.get()->LineTo(R, B);
    d.get()->LineTo(L, B);
    d.get()->LineTo(L, T);
    if (old) d.get()->SelectObject(old);  // a null old pen would deselect the bitmap
}

int CShapeRectangle::IsCursorInShapeRect(CPoint p) {
    return p.x >= rect.left && p.x <= rect.right && p.y >= rect.top && p.y <= rect.bottom ? 1 : 0;
}

CShapeVirtual* CShapeRectangle::GetShapeOnCursor(CPoint windowPt) {
    return IsCursorInShapeRect(ToImage(windowPt)) ? this : nullptr;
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
        selected = 1;
        if (state & kEdges) {
            dragPoint = q;
            state = (state & ~kModes) | ((state & kEdges) << kModeShift) | kDragging;
            UpdateShapeRegion();
            if (window) window->SetCapture();
            manager->SetCaprture(this);
            Refresh();
            Notify();
            manager->SelectShapeInManagerWnd(this);
        }
        return 1;
    }
    if (inside && created && !c) {
        state &= ~(kDragging | kEdges);
        selected = 0;
        ReleaseCapture();
        Refresh();
        Notify();
        return 1;
    }
    if (!inside && created) {
        state &= ~(kDragging | kEdges);
        selected = 0;
        Refresh();
        Notify();
        ReleaseCapture();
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
    if (q.x != dragPoint.x || q.y != dragPoint.y) moved = 1;
    const int w = ImageWidth(), h = ImageHeight();
    if (!created) {
        // The opposite corner follows the pointer within the image's columns and rows.
        if (q.x >= 0 && q.x <= w - 1) rect.right = q.x;
        if (q.y >= 0 && q.y <= h - 1) rect.bottom = q.y;
        Refresh();
        Notify();
        return 1;
    }
    if ((state & kModes) && c) {
        const int dx = q.x - dragPoint.x, dy = q.y - dragPoint.y;
        if ((state & kModes) == kMove) {
            if (rect.left + dx >= 0 && rect.right + dx <= w) {
                rect.left += dx;
                rect.right += dx;
                dragPoint.x = q.x;
            }
            if (rect.top + dy >= 0 && rect.bottom + dy <= h) {
                rect.top += dy;
                rect.bottom += dy;
                dragPoint.y = q.y;
            }
        } else {
            if ((state & (kLeft << kModeShift)) && rect.left + dx >= 0) {
                dragPoint.x = q.x;
                rect.left = std::min(rect.left + dx, static_cast<int>(rect.right));
            }
            if ((state & (kTop << kModeShift)) && rect.top + dy >= 0) {
                dragPoint.y = q.y;
                rect.top = std::min(rect.top + dy, static_cast<int>(rect.bottom));
            }
            if ((state & (kRight << kModeShift)) && rect.right + dx < w) {
                dragPoint.x = q.x;
                rect.right = std::max(rect.right + dx, static_cast<int>(rect.left));
            }
            if ((state & (kBottom << kModeShift)) && rect.bottom + dy < h) {
                rect.bottom = std::max(rect.bottom + dy, static_cast<int>(rect.top));
                dragPoint.y = q.y;
            }
        }
        UpdateShapeRegion();
        Refresh();
        Notify();
        return 1;
    }
    if (!IsCursorInShapeRect(q)) {
        state &= ~kEdges;
        SetCursor(shapecursor::kRestore);
        ReleaseCapture();
        return 0;
    }
    state = (state & ~kEdges) | HoverEdges(q, rect);
    SetCursor(HoverCursor(state));
    return 1;
}

int CShapeRectangle::MouseUp(CPoint) {
    if (deleted || !manager) return 0;
    if (!IsCaptured()) return 0;
    if (rect.right == rect.left && rect.bottom == rect.top) {
        manager->DeleteShape(this);  // nothing drawn; this object is gone now
        return 0;
    }
    if (!created) {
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
        if (moved) {
            ShapeParam p;
            GetShapeParams(&p);
            manager->SetShapeModify(this, &p, 1);
        }
        manager->SelectShapeInManagerWnd(this);
        DropMouse();
        if (filled) UpdateShapeRegion();
    }
    moved = 0;
    return 1;
}

int CShapeRectangle::MouseDbClk(CPoint pt, CWnd* window, unsigned long) {
    if (!IsShapeVisible() || deleted || !manager) return 0;
    const CPoint q = ToImage(pt);
    const bool c = IsCaptured(), free = NobodyCaptured();
    const bool inside = IsCursorInShapeRect(q) != 0;
    if (inside && created && (c || free)) {
        selected = 1;
        if (state & kEdges) {
            state = (state & ~kModes) | ((state & kEdges) << kModeShift) | kDragging;
            if (window) window->SetCapture();
            manager->SetCaprture(this);
            manager->SelectShapeInManagerWnd(this);
            if (CWnd* w = Window(); w && w->GetSafeHwnd())
                w->SendMessage(shapemsg::kProperties, 0, reinterpret_cast<LPARAM>(this));
            return 1;
        }
        return 0;
    }
    if (!inside && created) {
        state &= ~(kDragging | kEdges);
        selected = 0;
        ReleaseCapture();
    }
    return 0;
}

int64_t CShapeRectangle::ShapeArea() const {
    return std::llabs(int64_t{rect.right} - rect.left) * std::llabs(int64_t{rect.bottom} - rect.top);
}

int64_t CShapeRectangle::ShapePerimeter() const {
    return 2 * (std::llabs(int64_t{rect.right} - rect.left) + std::llabs(int64_t{rect.bottom} - rect.top));
}

int CShapeRectangle::CreateRegion() {
    return region.CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom) ? 1 : 0;
}

void CShapeRectangle::UpdateShapeRegion() {
    region.DeleteObject();
    CreateRegion();
}

void CShapeRectangle::FillShape(unsigned char* pixels, CFillParameters* p) {
    if (!pixels || !p || !created || !selected || !manager) return;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w < 0 || h < 0) return;
    fillPixels.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h));
    CRgn block;
    block.CreateRectRgn(0, 0, w, h);
    unsigned long value = fillColour;
    ShapeFillFunction().GetFillColor(fillPixels.data(), p, &block, w, h, &value);
    fillColour = static_cast<COLORREF>(value);
    filled = 1;
    PaintAll(nullptr);
    Notify();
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
    p.deleted = deleted;
    p.filled = filled;
    p.fillColour = fillColour;
    *out = p;
}

void CShapeRectangle::GetShapeParamsInMeters(ShapeParam* out) {
    if (!out || !manager) return;
    ShapeParam pixels(TypeRect, 1);
    RectDescript r{double(rect.left), double(rect.top), double(rect.right - rect.left),
                   double(rect.bottom - rect.top), 0, 0};
    pixels.SetParameters(&r);
    ShapeParam metres(TypeRect, 1);
    if (CWnd* w = Window(); w && w->GetSafeHwnd())
        w->SendMessage(shapemsg::kToMetres, reinterpret_cast<WPARAM>(&pixels),
                       reinterpret_cast<LPARAM>(&metres));
    *out = metres;
}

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
        selected = 0;
        deleted = p->deleted;
        filled = p->filled;
        fillColour = p->fillColour;
    }
    Notify();
    Refresh();
    return 1;
}

int CShapeRectangle::SetShapeModifyMeter(ShapeParam* p) {
    moved = 0;
    if (!p) return 0;
    if (p->rect) {
        ShapeParam result(TypeRect, 3);
        if (CWnd* w = Window(); w && w->GetSafeHwnd())
            w->SendMessage(shapemsg::kToPixels, reinterpret_cast<WPARAM>(p),
                           reinterpret_cast<LPARAM>(&result));
        if (result.rect) {
            ApplyRect(*result.rect);
            selected = 0;
            deleted = p->deleted;
            filled = p->filled;
            fillColour = p->fillColour;
        }
    }
    Notify();
    Refresh();
    return 1;
}

void CShapeRectangle::SetShapeDelete(int del) {
    deleted = del;
    if (manager) {
        ShapeParam p;
        GetShapeParams(&p);
        manager->SetShapeModify(this, &p, 0);
    }
    Refresh();
    Notify();
}

void CShapeRectangle::SetShapeSelect(int sel) {
    if (deleted) return;
    selected = sel;
    Refresh();
    Notify();
}

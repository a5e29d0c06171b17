/*
 * Gives area shapes their common mouse handling, box dragging, filling, unit conversion and flag
 * exchange. A drag passes through the state bits: Hover records which edges lie under the pointer,
 * PressOnEdges shifts those bits into the mode bits and takes the mouse, DragBox applies each
 * pointer step to the box, and EndDrag reports the result to the manager. A press therefore finds
 * nothing to grab unless a Hover came before it. dragStart holds the point from which the next
 * step is measured. Derived shapes supply the hit test, the region and the parameters.
 */
#include "ShapeArea.h"

#include <algorithm>

#include "ShapeFill.h"
#include "ShapeHover.h"
#include "ShapeManager.h"
#include "plat/ui/dc.h"
#include "plat/ui/wnd.h"

using namespace shapestate;

CShapeArea::CShapeArea(CDialog* owner) : CShapeVirtual(owner) {}
CShapeArea::CShapeArea(const CShapeArea&) = default;
CShapeArea& CShapeArea::operator=(const CShapeArea&) = default;
CShapeArea::~CShapeArea() = default;

void CShapeArea::ShowShape(int show) {
    CShapeVirtual::ShowShape(show);
    if (manager) Notify();
}

CShapeVirtual* CShapeArea::GetShapeOnCursor(CPoint windowPt) {
    return IsCursorInShapeRect(ToImage(windowPt)) ? this : nullptr;
}

// The object stays alive and only its flag changes. The flag is set before GetShapeParams so that
// the description handed to the manager already carries it.
void CShapeArea::SetShapeDelete(int del) {
    deleted = del;
    if (manager) {
        ShapeParam p;
        GetShapeParams(&p);
        manager->SetShapeModify(this, &p, 0);
    }
    Refresh();
    Notify();
}

void CShapeArea::SetShapeSelect(int sel) {
    if (deleted) return;
    selected = sel;
    Refresh();
    Notify();
}

// The old region goes first because CreateRegion builds the new one in the same member.
void CShapeArea::UpdateShapeRegion() {
    region.DeleteObject();
    CreateRegion();
}

// Both q and box are in image pixels. Leaving the shape clears the edge bits, so a later press
// cannot grab an edge the pointer has left.
int CShapeArea::Hover(CPoint q, const RECT& box) {
    if (!IsCursorInShapeRect(q)) {
        state &= ~kEdges;
        SetCursor(shapecursor::kRestore);
        ReleaseCapture();
        return 0;
    }
    state = (state & ~kEdges) | HoverEdges(q, box);
    SetCursor(HoverCursor(state));
    return 1;
}

// On false, selected and lastPointer have already been changed; a caller that wants the shape
// unselected must call Unselect itself.
bool CShapeArea::PressOnEdges(CPoint q, CWnd* window) {
    selected = 1;
    lastPointer = q;
    if (!(state & kEdges)) return false;
    dragStart = q;
    // Old modes are cleared before the edge bits are shifted in. kLeft becomes kLeft <<
    // kModeShift, the bit DragBox tests.
    state = (state & ~kModes) | ((state & kEdges) << kModeShift);
    UpdateShapeRegion();
    TakeMouse(window);
    Refresh();
    Notify();
    manager->SelectShapeInManagerWnd(this);
    return true;
}

// Works like PressOnEdges but leaves the region alone and sends the properties message.
// SendMessage returns only when the receiver is done. With anchor false, dragStart keeps its
// earlier value.
bool CShapeArea::PropertiesOnEdges(CPoint q, CWnd* window, bool anchor) {
    selected = 1;
    lastPointer = q;
    if (!(state & kEdges)) return false;
    if (anchor) dragStart = q;
    state = (state & ~kModes) | ((state & kEdges) << kModeShift);
    TakeMouse(window);
    manager->SelectShapeInManagerWnd(this);
    if (CWnd* w = Window(); w && w->GetSafeHwnd())
        w->SendMessage(shapemsg::kProperties, 0, reinterpret_cast<LPARAM>(this));
    return true;
}

void CShapeArea::Unselect() {
    state &= ~(kDragging | kEdges);
    selected = 0;
    Refresh();
    Notify();
    ReleaseCapture();
}

// The parameter changed is read only when moved is set, so callers may pass an empty description
// otherwise. It is copied because the manager takes a pointer it may write through.
void CShapeArea::EndDrag(const ShapeParam& changed) {
    if (moved) {
        ShapeParam p = changed;
        manager->SetShapeModify(this, &p, 1);
    }
    manager->SelectShapeInManagerWnd(this);
    DropMouse();
    if (filled) UpdateShapeRegion();
    moved = 0;
}

// Columns and rows are judged apart, so a box stopped at one border still slides along it. A
// refused step also leaves dragStart alone: with left = 10, dx = -15 is dropped, and when the
// pointer returns to dx = -4 left becomes 6.
CShapeArea::DragStep CShapeArea::DragBox(int& left, int& top, int& right, int& bottom, CPoint q,
                                         int moveMaxX, int moveMaxY, bool keepOrder) {
    DragStep s;
    const uint32_t m = state & kModes;
    const int dx = q.x - dragStart.x, dy = q.y - dragStart.y;
    const int w = ImageWidth(), h = ImageHeight();
    if (m == kMove) {
        if (left + dx >= 0 && right + dx <= moveMaxX) {
            left += dx;
            right += dx;
            dragStart.x = q.x;
            s.dx = dx;
        }
        if (top + dy >= 0 && bottom + dy <= moveMaxY) {
            top += dy;
            bottom += dy;
            dragStart.y = q.y;
            s.dy = dy;
        }
        return s;
    }
    // Sides are tested bit by bit, so a corner drag moves two of them in one step.
    if ((m & (kLeft << kModeShift)) && left + dx >= 0) {
        dragStart.x = q.x;
        // With keepOrder a side stops at the opposite one: left 10, right 30 and dx 25 give 30, a
        // box of no width. Without it left becomes 35 and the box is turned over, which the caller
        // must sort out later.
        left = keepOrder ? std::min(left + dx, right) : left + dx;
        s.xEdge = true;
    }
    if ((m & (kTop << kModeShift)) && top + dy >= 0) {
        dragStart.y = q.y;
        top = keepOrder ? std::min(top + dy, bottom) : top + dy;
        s.yEdge = true;
    }
    if ((m & (kRight << kModeShift)) && right + dx < w) {
        dragStart.x = q.x;
        right = keepOrder ? std::max(right + dx, left) : right + dx;
        s.xEdge = true;
    }
    if ((m & (kBottom << kModeShift)) && bottom + dy < h) {
        dragStart.y = q.y;
        bottom = keepOrder ? std::max(bottom + dy, top) : bottom + dy;
        s.yEdge = true;
    }
    return s;
}

void CShapeArea::DrawBox(CDC* g, int l, int t, int r, int b) {
    g->MoveTo(l, t);
    g->LineTo(r, t);
    g->LineTo(r, b);
    g->LineTo(l, b);
    g->LineTo(l, t);
}

// The buffer holds one byte per pixel, W * H in all, and shape uses coordinates relative to its
// corner. W and H must not be negative, since the cast to size_t would make them huge. The colour
// search works on the shape's own copy.
void CShapeArea::FillFrom(const unsigned char* pixels, CFillParameters* p, const CRgn* shape,
                          int W, int H) {
    fillPixels.assign(pixels, pixels + static_cast<size_t>(W) * static_cast<size_t>(H));
    unsigned long value = fillColour;
    ShapeFillFunction().GetFillColor(fillPixels.data(), p, shape, W, H, &value);
    fillColour = static_cast<COLORREF>(value);
    filled = 1;
    PaintAll(nullptr);
    Notify();
}

// SendMessage waits for the receiver, so the addresses of a local and of the caller's object stay
// valid throughout. Without a window the result comes back as constructed.
ShapeParam CShapeArea::InMetres(ShapeParam& pixels, TypeShape type) const {
    ShapeParam metres(type, 1);
    if (CWnd* w = Window(); w && w->GetSafeHwnd())
        w->SendMessage(shapemsg::kToMetres, reinterpret_cast<WPARAM>(&pixels),
                       reinterpret_cast<LPARAM>(&metres));
    return metres;
}

ShapeParam CShapeArea::InPixels(ShapeParam* metres, TypeShape type) const {
    ShapeParam result(type, 3);
    if (CWnd* w = Window(); w && w->GetSafeHwnd())
        w->SendMessage(shapemsg::kToPixels, reinterpret_cast<WPARAM>(metres),
                       reinterpret_cast<LPARAM>(&result));
    return result;
}

// PutFlags does not store the selection, so taking a description over always deselects the shape.
void CShapeArea::TakeFlags(const ShapeParam& d) {
    selected = 0;
    deleted = d.deleted;
    filled = d.filled;
    fillColour = d.fillColour;
}

void CShapeArea::PutFlags(ShapeParam& d) const {
    d.deleted = deleted;
    d.filled = filled;
    d.fillColour = fillColour;
}

/*
 * Implements a rectangular frame that the user can move or resize inside the limit maxRect.
 * Coordinates are kept in image pixels; corners and toImage convert to and from window pixels
 * using zoom and origin. A mouse move without a drag records the edges under the pointer in state,
 * MouseDown turns those bits into a drag mode, and later moves change rect until MouseUp. Changes
 * follow the order clear, modify, paint, notify, because clearing works from the current rect.
 */
#include "ShapeFrame.h"

#include <algorithm>

#include "ShapeHover.h"
#include "ShapeManager.h"
#include "plat/ui/dc.h"
#include "plat/ui/dialog.h"
#include "plat/ui/wnd.h"

using namespace shapestate;

CShapeFrame::CShapeFrame(CDialog* parent) : CShapeVirtual(parent) {
    colour = 255;
    owners.reserve(10);
}

CShapeFrame::~CShapeFrame() {
    // Posted rather than sent, so the dialog handles it later, when this object is already gone;
    // the message carries no pointer to it.
    if (parentDlg && parentDlg->GetSafeHwnd())
        parentDlg->PostMessage(shapemsg::kChanged, static_cast<WPARAM>(-1), shapemsg::kDestroyedShape);
}

void CShapeFrame::AddOwner(HWND owner) {
    owners.push_back(owner);
}

// Removes one entry per call; a window added twice needs two calls.
void CShapeFrame::DeleteOwner(HWND owner) {
    auto it = std::find(owners.begin(), owners.end(), owner);
    if (it != owners.end()) owners.erase(it);
}

void CShapeFrame::notifyAll() const {
    Notify();
    for (HWND h : owners)
        ::PostMessage(h, shapemsg::kChanged, static_cast<WPARAM>(-1), shapemsg::kChangedShape);
}

void CShapeFrame::ShowShape(int show) {
    CShapeVirtual::ShowShape(show);
    if (manager) notifyAll();
}

void CShapeFrame::SetMaxRect(const RECT* r) {
    if (!r) return;
    maxRect = *r;
    CutRect(1);
}

// Clamps each side into maxRect. A rectangle completely outside collapses onto the nearest border:
// sides 120..150 against a limit of 0..100 become 100..100.
void CShapeFrame::CutRect(int notify) {
    RECT c;
    c.left = std::min(std::max(rect.left, maxRect.left), maxRect.right);
    c.top = std::min(std::max(rect.top, maxRect.top), maxRect.bottom);
    c.right = std::max(std::min(rect.right, maxRect.right), maxRect.left);
    c.bottom = std::max(std::min(rect.bottom, maxRect.bottom), maxRect.top);
    const bool differs = c.left != rect.left || c.top != rect.top || c.right != rect.right ||
                         c.bottom != rect.bottom;
    // SetRect calls back with notify 0, which takes the other branch, so the recursion ends after
    // one step.
    if (notify && differs)
        SetRect(&c);
    else
        rect = c;
}

int CShapeFrame::SetRect(const RECT* r) {
    if (!r) return 0;
    const bool visible = IsShapeVisible() && manager;
    ShapeDC dc(nullptr, visible ? Window() : nullptr);
    // Must run before rect changes, since Clear restores the background under the old outline.
    if (visible) Clear(dc.get(), Window());
    rect = *r;
    CutRect(0);
    if (visible) PaintAll(dc.get());
    notifyAll();
    return 1;
}

// Places the frame over the middle half of the smaller of limit and view. With a 400 pixel wide
// limit starting at 0, a wider view and origin 0, the sides are 100 and 300.
void CShapeFrame::SetCenterView() {
    if (!manager) return;
    const CPoint o = Origin();
    const int w = std::min(maxRect.right - maxRect.left + 1,
                           static_cast<int>(manager->ViewWidth() / zoom));
    const int h = std::min(maxRect.bottom - maxRect.top + 1,
                           static_cast<int>(manager->ViewHeight() / zoom));
    RECT r{w / 4 + maxRect.left - o.x, h / 4 + maxRect.top - o.y, 3 * w / 4 + maxRect.left - o.x,
           3 * h / 4 + maxRect.top - o.y};
    SetRect(&r);
}

void CShapeFrame::Destroy() {
    // The manager deletes a listed shape, so this object must not be used after the call.
    if (manager) manager->DeleteShape(this);
}

void CShapeFrame::GetRect(RECT* out) {
    if (out) *out = rect;
}

void CShapeFrame::corners(int& L, int& T, int& R, int& B) const {
    // From zoom 2 on, the right and bottom lines go beyond the last image pixel so that it lies
    // inside the frame: right 10 at zoom 4 and origin 0 gives 44, not 40.
    const int e = zoom >= 2 ? 1 : 0;
    const CPoint o = Origin();
    L = static_cast<int>((rect.left + o.x) * zoom);
    T = static_cast<int>((rect.top + o.y) * zoom);
    R = static_cast<int>((rect.right + o.x + e) * zoom);
    B = static_cast<int>((rect.bottom + o.y + e) * zoom);
}

void CShapeFrame::Paint(CDC* dc) {
    if (!IsShapeVisible() || !manager) return;
    ShapeDC d(dc, Window());
    if (!d) return;
    int L, T, R, B;
    corners(L, T, R, B);
    CPen pen(PS_SOLID, 0, colour);
    CGdiObject* old = d.get()->SelectObject(static_cast<CGdiObject*>(&pen));
    d.get()->MoveTo(L, T);
    d.get()->LineTo(R, T);
    d.get()->LineTo(R, B);
    d.get()->LineTo(L, B);
    d.get()->LineTo(L, T);
    if (old) d.get()->SelectObject(old);  // a null old pen would deselect the bitmap
}

void CShapeFrame::Clear(CDC* dc, CWnd* window) {
    if (!IsShapeVisible() || !manager) return;
    int L, T, R, B;
    corners(L, T, R, B);
    // Restores the four sides as thin strips, leaving the interior untouched.
    SendRestore(dc, window, L, T, R, T);
    SendRestore(dc, window, R, T, R, B);
    SendRestore(dc, window, L, B, R, B);
    SendRestore(dc, window, L, T, L, B);
}

// With flag 2 the point is already unscaled and only the origin is taken off. At zoom 2 and origin
// -10, x = 100 gives 60 without the flag and 110 with it.
CPoint CShapeFrame::toImage(CPoint pt, unsigned long flags) const {
    const CPoint o = Origin();
    if (flags & 2) return CPoint(pt.x - o.x, pt.y - o.y);
    return CPoint(static_cast<int>(pt.x / zoom) - o.x, static_cast<int>(pt.y / zoom) - o.y);
}

int CShapeFrame::MouseDown(CPoint pt, CWnd* window, unsigned long flags) {
    if (!IsShapeVisible() || (flags & 1) || !manager) return 0;
    const CPoint q = toImage(pt, flags);
    // The grab offset from the top left corner; a move drag subtracts it so the frame does not
    // jump to the pointer.
    lastPoint = CPoint(q.x - rect.left, q.y - rect.top);
    // The edges come from the preceding MouseMove; without a hover there is nothing to grab.
    if (!(state & kEdges)) return 0;
    state = (state & ~kModes) | ((state & kEdges) << kModeShift) | kDragging;
    if (window) window->SetCapture();
    manager->SetCaprture(this);
    // A resize brings the grabbed side to the pointer at once. The point goes back to window
    // pixels because flags 0 makes MouseMove divide by zoom again.
    if ((state & kModes) != kMove) {
        const CPoint o = Origin();
        MouseMove(CPoint(static_cast<int>((q.x + o.x) * zoom), static_cast<int>((q.y + o.y) * zoom)), 0);
    }
    return 1;
}

int CShapeFrame::MouseMove(CPoint pt, unsigned long flags) {
    if (!IsShapeVisible() || (flags & 1) || !manager) return 0;
    const CPoint q = toImage(pt, flags);
    if (state & kModes) {
        ShapeDC dc(nullptr, Window());
        Clear(dc.get(), Window());
        if ((state & kModes) == kMove) {
            int dx = q.x - lastPoint.x - rect.left, dy = q.y - lastPoint.y - rect.top;
            // Limits the step instead of the sides, so the size is kept: with right 90, limit 100
            // and dx 30, the step becomes 10.
            dx = std::min(maxRect.right - rect.right, std::max(maxRect.left - rect.left, dx));
            dy = std::min(maxRect.bottom - rect.bottom, std::max(maxRect.top - rect.top, dy));
            rect.left += dx;
            rect.right += dx;
            rect.top += dy;
            rect.bottom += dy;
        } else {
            // A dragged side stops at the opposite one, so the rectangle never turns inside out.
            if (state & (kLeft << kModeShift)) rect.left = std::min(q.x, static_cast<int>(rect.right));
            if (state & (kTop << kModeShift)) rect.top = std::min(q.y, static_cast<int>(rect.bottom));
            if (state & (kRight << kModeShift)) rect.right = std::max(q.x, static_cast<int>(rect.left));
            if (state & (kBottom << kModeShift)) rect.bottom = std::max(q.y, static_cast<int>(rect.top));
            CutRect(0);
        }
        PaintAll(dc.get());
        notifyAll();
        return 1;
    }
    // The origin is left out on both sides of the comparison, so it cancels.
    const int X = static_cast<int>(q.x * zoom), Y = static_cast<int>(q.y * zoom);
    const int L = static_cast<int>(rect.left * zoom), T = static_cast<int>(rect.top * zoom);
    const int R = static_cast<int>(rect.right * zoom), B = static_cast<int>(rect.bottom * zoom);
    if (X > R + 1 || X < L - 1 || Y > B + 1 || Y < T - 1) {
        state &= ~kEdges;
        SetCursor(shapecursor::kRestore);
        return 0;
    }
    uint32_t e = 0;
    if (X <= L + 1)
        e |= kLeft;
    else if (X >= R - 1)
        e |= kRight;
    if (Y <= T + 1)
        e |= kTop;
    else if (Y >= B - 1)
        e |= kBottom;
    // Inside but on no edge counts as all edges, which HoverCursor shows as the move cursor.
    state = (state & ~kEdges) | (e ? e : kEdges);
    SetCursor(HoverCursor(state));
    return 1;
}

int CShapeFrame::MouseUp(CPoint) {
    // Returning 0 without a drag lets the manager offer the release to the next shape.
    if (!IsShapeVisible() || !(state & kModes)) return 0;
    DropMouse();
    return 1;
}

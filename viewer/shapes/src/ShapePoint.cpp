/*
 * Implements two draggable image markers, a circle with a text label and a pair of crossing lines
 * that span the view, over shared code for position and redraw. A hover in MouseMove records in
 * state which part is under the cursor; MouseDown acts on that record and sets a drag mode; later
 * moves shift the marker until MouseUp clears the mode. Positions are unzoomed and exclude the
 * origin, while hit tests compare zoomed values. A visible marker is erased at its old place
 * before a new position is stored, then painted again.
 */
#include "ShapePoint.h"

#include <algorithm>
#include <cstdlib>

#include "ShapeManager.h"
#include "plat/ui/cursor.h"
#include "plat/ui/dc.h"
#include "plat/ui/dialog.h"
#include "plat/ui/wnd.h"

using namespace shapestate;

namespace {
constexpr uint32_t kPointModes = 0x20 | 0x40 | 0x80 | 0x100;
constexpr uint32_t kKeepX = 0x20, kKeepY = 0x40, kBoth = 0x80;
}  // namespace

// The message is posted, not sent, so it is handled after this call; it carries a code and no
// pointer to the dying object.
CShapeMarker::~CShapeMarker() {
    if (parentDlg && parentDlg->GetSafeHwnd())
        parentDlg->PostMessage(shapemsg::kChanged, static_cast<WPARAM>(-1), shapemsg::kDestroyedShape);
}

void CShapeMarker::GetPos(int* px, int* py) const {
    if (px) *px = x;
    if (py) *py = y;
}

int CShapeMarker::SetPos(int px, int py) {
    const bool visible = IsShapeVisible() && manager;
    ShapeDC dc(nullptr, visible ? Window() : nullptr);
    if (visible) Clear(dc.get(), Window());
    x = px;
    y = py;
    if (visible) PaintAll(dc.get());
    if (manager) Notify();
    return 1;
}

void CShapeMarker::SetCenterView() {
    if (!manager) return;
    const CPoint o = Origin();
    // The visible part is the unzoomed view, capped by the image: view 800, zoom 2, image 300
    // gives min(400, 300) = 300, so with origin 20 x becomes 150 - 20 = 130.
    const int w = std::min(static_cast<int>(manager->ViewWidth() / zoom), manager->ImageWidth());
    const int h = std::min(static_cast<int>(manager->ViewHeight() / zoom), manager->ImageHeight());
    SetPos(w / 2 - o.x, h / 2 - o.y);
}

void CShapeMarker::Destroy() {
    if (manager) manager->DeleteShape(this);
}

// Callers check visibility and manager first. Moving the anchor to the new position makes the next
// delta the distance from marker to cursor.
void CShapeMarker::dragBy(int dx, int dy) {
    ShapeDC dc(nullptr, Window());
    Clear(dc.get(), Window());
    x += dx;
    y += dy;
    PaintAll(dc.get());
    anchorPoint = CPoint(x, y);
    Notify();
}

void CShapeMarker::jumpTo(CPoint press) {
    // A drag step from the marker to the press: the window point of origin + 2 press - position.
    const CPoint o = Origin();
    // MouseMove subtracts the anchor, which is the press, so doubling the press leaves press -
    // position. Marker at 10, press at 13: the point sent stands for 16, the delta is 16 - 13 = 3
    // and the marker lands on 13.
    const int vx = o.x + 2 * press.x - x, vy = o.y + 2 * press.y - y;
    MouseMove(CPoint(static_cast<int>(vx * zoom), static_cast<int>(vy * zoom)), 0);
}

CShapePoint::CShapePoint(CDialog* owner) : CShapeMarker(owner) {
    colour = 0x0000FF;
}

void CShapePoint::SetText(const CString& t) {
    const bool visible = IsShapeVisible() && manager;
    ShapeDC dc(nullptr, visible ? Window() : nullptr);
    // Clear measures the current label, so the old text must still be in place or a longer one
    // would leave its tail on screen.
    if (visible) Clear(dc.get(), Window());
    label = t;
    if (visible) PaintAll(dc.get());
}

void CShapePoint::Paint(CDC* dc) {
    if (!IsShapeVisible() || !manager) return;
    ShapeDC d(dc, Window());
    if (!d) return;
    CDC* g = d.get();
    const int cx = centreX(), cy = centreY();
    CPen pen(PS_SOLID, 0, colour);
    CGdiObject* old = g->SelectObject(static_cast<CGdiObject*>(&pen));
    CGdiObject* oldBrush = g->SelectStockObject(NULL_BRUSH);
    // Ellipse leaves out its right and bottom edge, so + 9 makes the circle reach 8 pixels to each
    // side of the centre.
    g->Ellipse(cx - 8, cy - 8, cx + 9, cy + 9);
    if (oldBrush) g->SelectObject(oldBrush);
    g->MoveTo(cx - 8, cy);
    g->LineTo(cx - 4, cy);
    g->MoveTo(cx + 8, cy);
    g->LineTo(cx + 4, cy);
    g->MoveTo(cx, cy - 8);
    g->LineTo(cx, cy - 4);
    g->MoveTo(cx, cy + 8);
    g->LineTo(cx, cy + 4);
    if (!(state & kPointModes)) {
        const int oldMode = g->SetBkMode(TRANSPARENT);
        const COLORREF oldText = g->SetTextColor(colour);
        g->TextOut(cx - 8, cy + 10, label);
        g->SetTextColor(oldText);
        g->SetBkMode(oldMode);
    }
    if (old) g->SelectObject(old);  // a null old pen would deselect the bitmap
}

void CShapePoint::Clear(CDC* dc, CWnd* window) {
    if (!IsShapeVisible() || !manager) return;
    ShapeDC d(dc, Window());
    const int cx = centreX(), cy = centreY();
    SendRestore(d.get(), window, cx - 8, cy - 8, cx + 9, cy + 9);
    // The label is not painted during a drag, yet it is still on screen when one starts. MouseDown
    // raises labelErase so that the first Clear removes it although the mode bit is already set.
    if (!(state & kPointModes) || labelErase) {
        const CSize ext = d ? d.get()->GetTextExtent(label) : CSize(0, 0);
        SendRestore(d.get(), window, cx - 8, cy + 11, cx - 8 + ext.cx, cy + 11 + ext.cy);
    }
    labelErase = 0;
}

int CShapePoint::MouseMove(CPoint pt, unsigned long flags) {
    if (!IsShapeVisible() || !manager) return 0;
    const CPoint q = ToImageInt(pt, flags);
    if (state & kPointModes) {
        dragBy(q.x - anchorPoint.x, q.y - anchorPoint.y);
        return 1;
    }
    // Both sides are scaled before comparing, so the reach is 8 window pixels at any zoom. At zoom
    // 4 with the marker at 10, a cursor at 12 hits (48 - 40 = 8) and one at 13 misses (12).
    if (std::abs(static_cast<int>(q.x * zoom) - static_cast<int>(x * zoom)) <= 8 &&
        std::abs(static_cast<int>(q.y * zoom) - static_cast<int>(y * zoom)) <= 8) {
        state = (state & ~(kLeft | kTop | kBottom)) | kRight;
        SetCursor(shapecursor::kMove);
        return 1;
    }
    state &= ~kEdges;
    SetCursor(shapecursor::kRestore);
    return 0;
}

int CShapePoint::MouseDown(CPoint pt, CWnd* window, unsigned long flags) {
    if (!IsShapeVisible() || mode != 1 || !manager) return 0;
    const CPoint o = Origin();
    anchorPoint = (flags & 2) ? pt : CPoint(static_cast<int>(pt.x / zoom), static_cast<int>(pt.y / zoom));
    lastPoint = CPoint(anchorPoint.x - o.x, anchorPoint.y - o.y);
    // A hover hit in MouseMove sets kRight, so a press without one is declined.
    if (!(state & kRight)) return 0;
    anchorPoint = lastPoint;
    // The mode must be set before jumpTo, which relies on MouseMove taking its drag branch.
    state = (state & ~kPointModes) | kBoth;
    TakeMouse(window);
    ShowCursor(FALSE);
    labelErase = 1;
    jumpTo(anchorPoint);
    return 1;
}

int CShapePoint::MouseUp(CPoint) {
    if (!IsShapeVisible() || !(state & kBoth)) return 0;
    ShowCursor(TRUE);
    ReleaseCapture();
    if (manager) manager->SetCaprture(nullptr);
    // Modes are cleared before the repaint, because Paint omits the label while one is set.
    state &= ~(kPointModes | kDragging);
    PaintAll(nullptr);
    PostChanged(Window(), shapemsg::kChangedShape);
    return 1;
}

CShapePointer::CShapePointer(CDialog* owner) : CShapeMarker(owner) {
    colour = 0x00FF00;
}

void CShapePointer::Paint(CDC* dc) {
    if (!IsShapeVisible() || !manager) return;
    ShapeDC d(dc, Window());
    if (!d) return;
    CDC* g = d.get();
    const int cx = centreX(), cy = centreY();
    CPen pen(PS_SOLID, 0, colour);
    CGdiObject* old = g->SelectObject(static_cast<CGdiObject*>(&pen));
    g->MoveTo(cx, 0);
    g->LineTo(cx, manager->ViewHeight());
    g->MoveTo(0, cy);
    g->LineTo(manager->ViewWidth(), cy);
    if (old) g->SelectObject(old);  // a null old pen would deselect the bitmap
}

void CShapePointer::Clear(CDC* dc, CWnd* window) {
    if (!IsShapeVisible() || !manager) return;
    ShapeDC d(dc, Window());
    const int cx = centreX(), cy = centreY();
    SendRestore(d.get(), window, cx, 0, cx, manager->ViewHeight());
    SendRestore(d.get(), window, 0, cy, manager->ViewWidth(), cy);
}

int CShapePointer::MouseMove(CPoint pt, unsigned long flags) {
    if (!IsShapeVisible() || !manager) return 0;
    const CPoint q = ToImageInt(pt, flags);
    const uint32_t m = state & kPointModes;
    if (m) {
        int dx = q.x - anchorPoint.x, dy = q.y - anchorPoint.y;
        // Holding a coordinate means dropping its delta: kKeepX moves the horizontal line up or
        // down, kKeepY moves the vertical line sideways.
        if (m == kKeepX) dx = 0;
        if (m == kKeepY) dy = 0;
        dragBy(dx, dy);
        return 1;
    }
    const bool nearX = std::abs(static_cast<int>(q.x * zoom) - static_cast<int>(x * zoom)) <= 1;
    const bool nearY = std::abs(static_cast<int>(q.y * zoom) - static_cast<int>(y * zoom)) <= 1;
    state &= ~kEdges;
    // The crossing is tested first, since it also satisfies either single-line test.
    if (nearX && nearY) {
        state |= kRight;
        SetCursor(shapecursor::kMove);
        return 1;
    }
    if (nearX) {
        state |= kTop;  // on the vertical line
        SetCursor(shapecursor::kWestEast);
        return 1;
    }
    if (nearY) {
        state |= kLeft;  // on the horizontal line
        SetCursor(shapecursor::kNorthSouth);
        return 1;
    }
    SetCursor(shapecursor::kRestore);
    return 0;
}

int CShapePointer::MouseDown(CPoint pt, CWnd* window, unsigned long flags) {
    if (!IsShapeVisible() || !manager) return 0;
    const CPoint o = Origin();
    anchorPoint = (flags & 2) ? pt : CPoint(static_cast<int>(pt.x / zoom), static_cast<int>(pt.y / zoom));
    lastPoint = CPoint(anchorPoint.x - o.x, anchorPoint.y - o.y);
    anchorPoint = lastPoint;
    uint32_t m = 0;
    if (state & kLeft)
        m = kKeepX;
    else if (state & kTop)
        m = kKeepY;
    else if (state & kRight)
        m = kBoth;
    else
        return 0;
    state = (state & ~kPointModes) | m;
    TakeMouse(window);
    if (m == kBoth) {
        // Hiding the cursor belongs to the two-way drag; MouseUp shows it again for that mode
        // alone, which keeps the ShowCursor count balanced.
        ShowCursor(FALSE);
        jumpTo(anchorPoint);
    }
    return 1;
}

int CShapePointer::MouseUp(CPoint) {
    const uint32_t m = state & kPointModes;
    if (!IsShapeVisible() || !m) return 0;
    if (m == kBoth) ShowCursor(TRUE);
    ReleaseCapture();
    if (manager) manager->SetCaprture(nullptr);
    state &= ~(kPointModes | kDragging);
    return 1;
}

/*
 * Implements a line with two draggable ends, kept in image pixels, that measures its length and
 * can also be moved as a whole. Programmatic changes go through setEnd; dragging writes the ends
 * directly in MouseMove. Both clear the old line before changing it and then paint and notify.
 * MouseDown chooses the dragged part and stores it in state with an anchor point, MouseMove
 * follows the pointer, and MouseUp ends the drag. lineType decides which axes an end may move
 * along: 0 for x, 1 for y, 2 for both.
 */
#include "ShapeLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ShapeManager.h"
#include "plat/ui/dc.h"
#include "plat/ui/dialog.h"
#include "plat/ui/wnd.h"

using namespace shapestate;

namespace {
// The mask of the parts that can be dragged; a nonzero result in state means a drag is running.
constexpr uint32_t kEndModes = CShapeLine::kFirstEnd | CShapeLine::kSecondEnd | CShapeLine::kMidpoint;
}

CShapeLine::CShapeLine(CDialog* owner) : CShapeVirtual(owner) {
    colour = 0x0000FF;  // red
}

CShapeLine::~CShapeLine() {
    if (parentDlg && parentDlg->GetSafeHwnd())
        parentDlg->PostMessage(shapemsg::kChanged, static_cast<WPARAM>(-1), shapemsg::kDestroyedShape);
}

void CShapeLine::GetPos(int* x, int* y, int which) const {
    if (!x || !y) return;
    switch (which) {
        case kFirstEnd: *x = x1; *y = y1; break;
        case kSecondEnd: *x = x2; *y = y2; break;
        // The shift drops the half: ends at 3 and 6 give 4. An unknown selector leaves both
        // outputs unchanged.
        case kMidpoint: *x = (x1 + x2) >> 1; *y = (y1 + y2) >> 1; break;
        default: break;
    }
}

void CShapeLine::setEnd(int which, int x, int y) {
    const bool visible = IsShapeVisible() && manager;
    ShapeDC dc(nullptr, visible ? Window() : nullptr);
    // Clear computes its area from the current ends, so it has to come before they are changed.
    if (visible) Clear(dc.get(), Window());
    if (which == kFirstEnd) {
        x1 = x;
        y1 = y;
    } else if (which == kSecondEnd) {
        x2 = x;
        y2 = y;
    } else if (which == kMidpoint) {
        int mx = 0, my = 0;
        GetPos(&mx, &my, kMidpoint);
        // Moving the midpoint shifts both ends by the same step, so length and slope stay as they
        // were.
        const int dx = x - mx, dy = y - my;
        x1 += dx;
        x2 += dx;
        y1 += dy;
        y2 += dy;
    }
    if (visible) PaintAll(dc.get());
    if (manager) Notify();
}

int CShapeLine::SetPos(int x, int y, int which) {
    setEnd(which, x, y);
    return 1;
}

// Each end is set in its own step, so a visible line is painted and reported twice, the first time
// with the new first end and the old second one.
void CShapeLine::SetHPos(int a, int b, int y) {
    setEnd(kFirstEnd, a, y);
    setEnd(kSecondEnd, b, y);
}

void CShapeLine::SetVPos(int a, int b, int x) {
    setEnd(kFirstEnd, x, a);
    setEnd(kSecondEnd, x, b);
}

void CShapeLine::SetHVPos(int ax, int ay, int bx, int by) {
    setEnd(kFirstEnd, ax, ay);
    setEnd(kSecondEnd, bx, by);
}

void CShapeLine::GetLength(double* out) const {
    if (!out) return;
    // Converting to double before subtracting keeps the difference from overflowing an int.
    const double dx = double(x2) - x1, dy = double(y2) - y1;
    *out = std::sqrt(dx * dx + dy * dy);
}

void CShapeLine::Destroy() {
    // A listed line is deleted by the manager, so nothing may touch this object afterwards.
    if (manager) manager->DeleteShape(this);
}

void CShapeLine::Paint(CDC* dc) {
    if (!IsShapeVisible() || !manager) return;
    ShapeDC d(dc, Window());
    if (!d) return;
    CPen pen(PS_SOLID, penWidth, colour);
    CGdiObject* old = d.get()->SelectObject(static_cast<CGdiObject*>(&pen));
    const int s1x = ToWindowX(x1, true), s1y = ToWindowY(y1, true);
    const int s2x = ToWindowX(x2, true), s2y = ToWindowY(y2, true);
    // Stroked both ways when it runs right to left, so that both end pixels are drawn.
    if (s1x - s2x > 0) {
        d.get()->MoveTo(s2x, s2y);
        d.get()->LineTo(s1x, s1y);
    }
    d.get()->MoveTo(s1x, s1y);
    d.get()->LineTo(s2x, s2y);
    if (old) d.get()->SelectObject(old);  // a null old pen would deselect the bitmap
}

void CShapeLine::Clear(CDC* dc, CWnd* window) {
    if (!IsShapeVisible() || !manager) return;
    const CPoint o = Origin();
    // Maps an image coordinate to the centre of its zoomed pixel: 10 at zoom 4 and origin 0 gives
    // 42.
    auto win = [&](int v, int org) { return static_cast<int>((v + org) * zoom + zoom * 0.5); };
    ShapeDC d(dc, Window());
    // The ends may lie in any order, so minimum and maximum form a proper box around the line.
    SendRestore(d.get(), window, win(std::min(x1, x2), o.x), win(std::min(y1, y2), o.y),
                win(std::max(x1, x2), o.x), win(std::max(y1, y2), o.y));
}

// Moves the line without changing its signed extents. It starts from the negated origin, the image
// coordinate that lands on window position 0 once the origin is added. The single-axis types are
// placed halfway along the other axis. Other line types are left where they are.
void CShapeLine::SetBegPoint() {
    if (!manager) return;
    const CPoint o = Origin();
    const int width = manager->ViewWidth(), height = manager->ViewHeight();
    if (lineType == 0) {
        const int L = x2 - x1;
        int a = -o.x, b = a + L;
        if (b > width - 1) {
            b = width - 1;
            a = b - L;
        }
        SetHPos(a, b, static_cast<int>(height * 0.5 / zoom) - o.y);
    } else if (lineType == 1) {
        const int L = y2 - y1;
        int a = -o.y, b = a + L;
        if (b > height - 1) {
            b = height - 1;
            a = b - L;
        }
        SetVPos(a, b, static_cast<int>(width * 0.5 / zoom) - o.x);
    } else if (lineType == 2) {
        const int ex = x2 - x1, ey = y2 - y1;
        int ax = -o.x, ay = -o.y, bx = ax + ex, by = ay + ey;
        if (bx > width - 1) {
            ax -= bx - (width - 1);
            bx = width - 1;
        }
        if (by > height - 1) {
            ay -= by - (height - 1);
            by = height - 1;
        }
        SetHVPos(ax, ay, bx, by);
    }
}

// Compares in zoomed pixels with a tolerance of one. Callers scale a whole image pixel, so at zoom
// 4 the neighbour of x = 10 is 44 against 40 and misses, while at zoom 0.5 pixels 8 to 13 all hit.
bool CShapeLine::nearEnd(CPoint qs, int x, int y) const {
    const int ex = static_cast<int>(x * zoom), ey = static_cast<int>(y * zoom);
    return std::abs(qs.x - ex) <= 1 && std::abs(qs.y - ey) <= 1;
}

int CShapeLine::endCursor() const {
    switch (lineType) {
        case 0: return shapecursor::kWestEast;
        case 1: return shapecursor::kNorthSouth;
        case 2: return shapecursor::kNwSe;
        // -1 tells the caller to leave the cursor alone.
        default: return -1;
    }
}

int CShapeLine::MouseDown(CPoint pt, CWnd* window, unsigned long flags) {
    if (!IsShapeVisible() || mode != 1 || !manager) return 0;
    buttonDown = 1;
    const CPoint q = ToImageInt(pt, flags);
    lastPoint = q;
    const CPoint qs(static_cast<int>(q.x * zoom), static_cast<int>(q.y * zoom));
    uint32_t m = 0;
    // The ends are tested before the box, since the box contains them and would otherwise turn
    // every grab into a move of the whole line.
    if (nearEnd(qs, x1, y1)) {
        m = kFirstEnd;
    } else if (nearEnd(qs, x2, y2)) {
        // The body is hit anywhere in the bounding box widened by one pixel, not just on the
        // stroke itself.
        m = kSecondEnd;
    } else if (std::min(x1, x2) * zoom - 1 < qs.x && qs.x < std::max(x1, x2) * zoom + 1 &&
               std::min(y1, y2) * zoom - 1 < qs.y && qs.y < std::max(y1, y2) * zoom + 1) {
        m = kMidpoint;
    } else {
        // A miss takes back the flag set above, so that later hover moves do not count as a
        // pressed button.
        buttonDown = 0;
        return 0;
    }
    state = (state & ~(kBottom | kEndModes)) | m | kDragging;
    // The drag measures its steps from this point.
    anchorPoint = q;
    TakeMouse(window);
    return 1;
}

// During a drag it moves the chosen part; otherwise it marks in state what the pointer is over and
// sets the cursor. The edge bits serve as plain markers here: kLeft for the first end, kTop for
// the second, kRight for the body.
int CShapeLine::MouseMove(CPoint pt, unsigned long flags) {
    if (!IsShapeVisible() || !manager) return 0;
    const CPoint q = ToImageInt(pt, flags);
    const CPoint qs(static_cast<int>(q.x * zoom), static_cast<int>(q.y * zoom));
    const uint32_t dragMode = state & kEndModes;
    if (!dragMode) {
        int windowCursor = -1;
        manager->GetCursor(&windowCursor);
        auto endChoice = [&] {
            if (buttonDown) {
                SetCursor(shapecursor::kRestore);
            } else if (windowCursor != shapecursor::kRuler) {
                const int c = endCursor();
                if (c >= 0) SetCursor(c);
            }
        };
        if (nearEnd(qs, x1, y1)) {
            endChoice();
            state = (state & ~(kTop | kRight | kBottom)) | kLeft;
            return 1;
        }
        if (nearEnd(qs, x2, y2)) {
            endChoice();
            state = (state & ~(kLeft | kRight | kBottom)) | kTop;
            return 1;
        }
        const int l = static_cast<int>(std::min(x1, x2) * zoom), r = static_cast<int>(std::max(x1, x2) * zoom);
        const int t = static_cast<int>(std::min(y1, y2) * zoom), b = static_cast<int>(std::max(y1, y2) * zoom);
        if (qs.x >= l && qs.x <= r && qs.y >= t && qs.y <= b) {
            SetCursor(buttonDown ? shapecursor::kRestore : shapecursor::kMove);
            state = (state & ~(kLeft | kTop | kBottom)) | kRight;
            return 1;
        }
        // Returning 0 lets the manager try the next shape.
        state &= ~kEdges;
        SetCursor(shapecursor::kRestore);
        return 0;
    }
    SetCursor(shapecursor::kRestore);  // the button is down during a drag
    const int dx = q.x - anchorPoint.x, dy = q.y - anchorPoint.y;
    ShapeDC dc(nullptr, Window());
    Clear(dc.get(), Window());
    // An end takes the pointer's coordinate just on the axes its type allows: for type 0 the y
    // value stays and the line remains level.
    auto dragEnd = [&](int& ex, int& ey) {
        if (lineType == 0 || lineType == 2) ex = q.x;
        if (lineType == 1 || lineType == 2) ey = q.y;
        anchorPoint = CPoint(ex, ey);
    };
    if (dragMode & kFirstEnd) {
        dragEnd(x1, y1);
    } else if (dragMode & kSecondEnd) {
        dragEnd(x2, y2);
    } else {
        x1 += dx;
        x2 += dx;
        y1 += dy;
        y2 += dy;
        // The anchor follows the pointer, so each move adds just the new step: from anchor 10 to
        // pointer 13 adds 3, and the next move counts from 13.
        anchorPoint = CPoint(anchorPoint.x + dx, anchorPoint.y + dy);
    }
    PaintAll(dc.get());
    Notify();
    return 1;
}

int CShapeLine::MouseUp(CPoint) {
    if (!IsShapeVisible()) return 0;
    // Reset before the drag test, so a release without a drag also clears it.
    buttonDown = 0;
    if (!(state & kEndModes)) return 0;
    ReleaseCapture();
    // Without this the manager would keep sending every mouse move to this line.
    if (manager) manager->SetCaprture(nullptr);
    state &= ~(kEndModes | kDragging);
    return 1;
}

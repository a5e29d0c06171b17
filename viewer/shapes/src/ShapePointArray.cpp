/*
 * Holds a set of coloured, named points on an image, plus optional line segments, and lets the
 * mouse drag or pick one point. Positions, names and colours are parallel arrays that share an
 * index and must grow and shrink together; Init sizes them, and the bulk setters fill whatever
 * length they find. Hovering near a point arms MouseDown, which selects the nearest one and
 * narrows the marker drawing in Clear and Paint to it until MouseUp. With Shift held, a press
 * reports the selected index to the dialog instead of moving the point.
 */
#include "ShapePointArray.h"

#include <algorithm>
#include <cstdlib>

#include "ShapeManager.h"
#include "plat/ui/cursor.h"
#include "plat/ui/dc.h"
#include "plat/ui/dialog.h"
#include "plat/ui/wnd.h"

using namespace shapestate;

namespace {
constexpr uint32_t kPointDrag = 0x80;
constexpr uint32_t kNear = 0x8;
constexpr COLORREF kGreen = 0x00FF00;
constexpr size_t kRoom = 1000;
}  // namespace

CShapePointArray::CShapePointArray(CDialog* owner) : CShapeVirtual(owner) {}

// Negative counts become 0. Fresh points sit at (0, 0) in red, since 255 is 0x0000FF in a
// COLORREF; the reserve lets 1000 more be added before the arrays reallocate.
int CShapePointArray::Init(int n) {
    n = std::max(n, 0);
    positions.assign(static_cast<size_t>(n), CPoint(0, 0));
    names.assign(static_cast<size_t>(n), CString());
    colours.assign(static_cast<size_t>(n), 255);
    positions.reserve(static_cast<size_t>(n) + kRoom);
    names.reserve(static_cast<size_t>(n) + kRoom);
    colours.reserve(static_cast<size_t>(n) + kRoom);
    selectedPoint = 0;
    singlePoint = 0;
    labelErase = 1;
    mode = 1;
    return 1;
}

int CShapePointArray::InitE(int n) {
    vectors.assign(static_cast<size_t>(std::max(n, 0)), PointArrayVector{0, 0, 0, 0});
    vectors.reserve(vectors.size() + kRoom);
    return 1;
}

int CShapePointArray::DeInit() {
    positions.clear();
    names.clear();
    colours.clear();
    return 1;
}

int CShapePointArray::DeInitE() {
    vectors.clear();
    return 1;
}

void CShapePointArray::Destroy() {
    DeInit();
    DeInitE();
    selectedPoint = singlePoint = 0;
    imageWidth = imageHeight = 0;
    mode = 1;
    if (manager) manager->DeleteShape(this);
}

int CShapePointArray::SetPos(const int* xy) {
    if (!xy) return 0;
    // Coordinates are interleaved, so xy must hold two ints per point: point 3 comes from xy[6]
    // and xy[7]. Nothing is repainted here.
    for (size_t i = 0; i < positions.size(); ++i) positions[i] = CPoint(xy[2 * i], xy[2 * i + 1]);
    return 1;
}

int CShapePointArray::SetPosE(const int* v) {
    if (!v) return 0;
    for (size_t i = 0; i < vectors.size(); ++i)
        vectors[i] = PointArrayVector{v[4 * i], v[4 * i + 1], v[4 * i + 2], v[4 * i + 3]};
    return 1;
}

void CShapePointArray::SetText(const CString* n) {
    if (!n) return;
    // n must point to at least as many strings as there are points.
    for (size_t i = 0; i < names.size(); ++i) names[i] = n[i];
}

void CShapePointArray::SetPointsColor(unsigned long c) {
    std::fill(colours.begin(), colours.end(), static_cast<COLORREF>(c));
}

void CShapePointArray::GetPointPos(int* x, int* y, int i) const {
    if (i < 0 || i >= GetNumberOfPoints()) return;
    if (x) *x = positions[static_cast<size_t>(i)].x;
    if (y) *y = positions[static_cast<size_t>(i)].y;
}

CPoint CShapePointArray::WindowPos(int x, int y) const {
    return CPoint(ToWindowX(x, true), ToWindowY(y, true));
}

bool CShapePointArray::inImage(const CPoint& p) const {
    // Half-open range: a width of 640 accepts x from 0 to 639, and a size of 0 accepts nothing.
    return p.x >= 0 && p.x < imageWidth && p.y >= 0 && p.y < imageHeight;
}

bool CShapePointArray::drawn(size_t i) const {
    // During a drag the other points are neither erased nor redrawn, so they stay on screen as
    // they were.
    if (singlePoint == 1 && static_cast<int>(i) != selectedPoint) return false;
    return inImage(positions[i]);
}

void CShapePointArray::drawMarker(CDC* dc, CPoint w, COLORREF c, const CString* label) const {
    const int X = w.x, Y = w.y;
    CPen pen(PS_SOLID, 0, c);
    CGdiObject* oldPen = dc->SelectObject(static_cast<CGdiObject*>(&pen));
    if (pointView == 0) {
        CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
        dc->Ellipse(X - 8, Y - 8, X + 9, Y + 9);
        if (oldBrush) dc->SelectObject(oldBrush);
        dc->MoveTo(X - 8, Y);
        dc->LineTo(X - 4, Y);
        dc->MoveTo(X + 8, Y);
        dc->LineTo(X + 4, Y);
        dc->MoveTo(X, Y - 8);
        dc->LineTo(X, Y - 4);
        dc->MoveTo(X, Y + 8);
        dc->LineTo(X, Y + 4);
        if (label && !(state & kModes)) {
            const int oldMode = dc->SetBkMode(TRANSPARENT);
            const COLORREF oldText = dc->SetTextColor(c);
            dc->TextOut(X + 5, Y + 5, *label);
            dc->SetTextColor(oldText);
            dc->SetBkMode(oldMode);
        }
    } else {
        // The disc has no label and grows with zoom, but its radius is at least 2: zoom 1 gives 0,
        // raised to 2, and zoom 9 gives 4.
        const int r = std::max(2, static_cast<int>(zoom) / 2);
        CBrush brush(c);
        CGdiObject* oldBrush = dc->SelectObject(static_cast<CGdiObject*>(&brush));
        dc->Ellipse(X - r, Y - r, X + r + 1, Y + r + 1);
        if (oldBrush) dc->SelectObject(oldBrush);
    }
    if (oldPen) dc->SelectObject(oldPen);  // a null old pen would deselect the bitmap
}

void CShapePointArray::sendBox(int l, int t, int r, int b) const {
    SendRestore(nullptr, Window(), l, t, r, b);
}

int CShapePointArray::AddPoint() {
    if (!IsShapeVisible() || !manager) return 0;
    const CPoint o = Origin();
    const int cx = std::min(static_cast<int>(manager->ViewWidth() / zoom), manager->ImageWidth()) / 2 - o.x;
    const int cy = std::min(static_cast<int>(manager->ViewHeight() / zoom), manager->ImageHeight()) / 2 - o.y;
    {
        ShapeDC dc(nullptr, Window());
        if (dc) drawMarker(dc.get(), WindowPos(cx, cy), colour, nullptr);
    }
    // The arrays grow as needed: no fixed room beyond the count given to Init.
    positions.emplace_back(cx, cy);
    colours.push_back(255);
    names.emplace_back();
    // Segments hold coordinates, not point indices, so they cannot follow an edit and are dropped.
    // SetPosE then has nothing to fill until InitE sizes the list again.
    vectors.clear();
    return 1;
}

int CShapePointArray::DelPoint(int i) {
    if (!IsShapeVisible() || i < 0 || i >= GetNumberOfPoints()) return 0;
    // Saved first, because the screen restore below needs the position after its entry is gone.
    const CPoint removed = positions[static_cast<size_t>(i)];
    // Later points move down by one: with points 0 to 3, removing 1 turns old 2 and 3 into 1 and
    // 2, so indices held by callers go stale.
    positions.erase(positions.begin() + i);
    colours.erase(colours.begin() + i);
    names.erase(names.begin() + i);
    vectors.clear();
    const CPoint w = WindowPos(removed.x, removed.y);
    // A fixed box, not a measured one: 8 pixels cover the circle to the left and above, and 104
    // leaves 99 for a label starting at w.x + 5.
    sendBox(w.x - 8, w.y - 8, w.x + 104, w.y + 24);
    labelErase = 0;
    return 1;
}

// Restores the screen up to the last image pixel but keeps the arrays, so a later Paint draws the
// points again; DeInit is what empties them.
int CShapePointArray::DelAll() {
    if (!IsShapeVisible()) return 0;
    const CPoint w = WindowPos(imageWidth - 1, imageHeight - 1);
    sendBox(0, 0, w.x, w.y);
    return 1;
}

// Draws without storing the point, and without the visibility and image-bounds checks that Paint
// makes.
int CShapePointArray::DrawPoint(int x, int y, unsigned long c, const CString& name) {
    if (!manager) return 0;
    ShapeDC dc(nullptr, Window());
    if (dc) drawMarker(dc.get(), WindowPos(x, y), static_cast<COLORREF>(c), &name);
    return 1;
}

int CShapePointArray::ErasePoint(int x, int y) {
    const CPoint w = WindowPos(x, y);
    sendBox(w.x - 8, w.y - 8, w.x + 104, w.y + 24);
    return 1;
}

int CShapePointArray::ResetPoint(int i, int x, int y) {
    if (i < 0 || i >= GetNumberOfPoints()) return 0;
    const size_t k = static_cast<size_t>(i);
    ErasePoint(positions[k].x, positions[k].y);
    positions[k] = CPoint(x, y);
    DrawPoint(x, y, colours[k], names[k]);
    vectors.clear();
    return 1;
}

int CShapePointArray::ResetPointColor(int i, unsigned long c) {
    if (i < 0 || i >= GetNumberOfPoints()) return 0;
    const size_t k = static_cast<size_t>(i);
    colours[k] = static_cast<COLORREF>(c);
    DrawPoint(positions[k].x, positions[k].y, colours[k], names[k]);
    return 1;
}

int CShapePointArray::ResetPointName(int i, const CString& name) {
    if (i < 0 || i >= GetNumberOfPoints()) return 0;
    const size_t k = static_cast<size_t>(i);
    names[k] = name;
    if (!(state & kModes) && manager) {
        ShapeDC dc(nullptr, Window());
        if (dc) {
            const CPoint w = WindowPos(positions[k].x, positions[k].y);
            const int oldMode = dc.get()->SetBkMode(TRANSPARENT);
            const COLORREF oldText = dc.get()->SetTextColor(colours[k]);
            dc.get()->TextOut(w.x + 5, w.y + 5, name);
            dc.get()->SetTextColor(oldText);
            dc.get()->SetBkMode(oldMode);
        }
    }
    return 1;
}

void CShapePointArray::Paint(CDC* dc) {
    if (!IsShapeVisible() || !manager) return;
    ShapeDC d(dc, Window());
    if (!d) return;
    CDC* g = d.get();
    CPen green(PS_SOLID, 0, kGreen);
    // drawMarker selects its own pen and puts this one back, so the segments after the loop come
    // out green.
    CGdiObject* oldPen = g->SelectObject(static_cast<CGdiObject*>(&green));
    for (size_t i = 0; i < positions.size(); ++i)
        if (drawn(i)) drawMarker(g, WindowPos(positions[i].x, positions[i].y), colours[i], &names[i]);
    for (const PointArrayVector& v : vectors) {
        CPoint a = WindowPos(v.x1, v.y1), b = WindowPos(v.x2, v.y2);
        // LineTo leaves out its end pixel; when the ends differ in x, this order puts that gap at
        // the right end, whichever way the segment was given.
        if (b.x < a.x) std::swap(a, b);
        g->MoveTo(a.x, a.y);
        g->LineTo(b.x, b.y);
    }
    if (oldPen) g->SelectObject(oldPen);  // a null old pen would deselect the bitmap
}

void CShapePointArray::Clear(CDC* dc, CWnd* window) {
    if (!IsShapeVisible() || !manager) return;
    ShapeDC d(dc, Window());
    for (size_t i = 0; i < positions.size(); ++i) {
        if (!drawn(i)) continue;
        const CPoint w = WindowPos(positions[i].x, positions[i].y);
        SendRestore(d.get(), window, w.x - 8, w.y - 8, w.x + 9, w.y + 9);
        if (!(state & kModes) || labelErase) {
            const CSize ext = d ? d.get()->GetTextExtent(names[i]) : CSize(0, 0);
            // The label starts at w.x + 5, w.y + 5. Text of 40 by 16 reaches w.x + 45, w.y + 21,
            // inside a box that ends at w.x + 47, w.y + 27.
            SendRestore(d.get(), window, w.x - 8, w.y + 1, w.x + 7 + ext.cx, w.y + 11 + ext.cy);
        }
    }
    for (const PointArrayVector& v : vectors) {
        const CPoint a = WindowPos(v.x1, v.y1), b = WindowPos(v.x2, v.y2);
        // The ends may come in either order, hence min and max; the extra pixel keeps a level or
        // upright segment from giving an empty box.
        SendRestore(d.get(), window, std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1,
                    std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
    }
    labelErase = 0;
}

void CShapePointArray::postPick() const {
    if (parentDlg && parentDlg->GetSafeHwnd())
        parentDlg->PostMessage(shapemsg::kPointPicked, static_cast<WPARAM>(-1), selectedPoint);
}

bool CShapePointArray::shiftDown() {
    // GetKeyState sets the high bit of its signed 16-bit result while the key is down, which makes
    // it negative.
    return GetKeyState(VK_SHIFT) < 0;
}

// Compares squared distances in 64 bits, as an offset of 50000 squares to 2.5 billion, past a
// 32-bit int. The strict comparison keeps the lower index on a tie: from (10, 10), points (13, 14)
// and (15, 10) both score 25 and the first wins. Returns -1 with no points.
int CShapePointArray::nearest(CPoint q) const {
    int best = -1;
    long long bestD = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        const long long dx = q.x - positions[i].x, dy = q.y - positions[i].y;
        const long long d = dx * dx + dy * dy;
        if (best < 0 || d < bestD) {
            best = static_cast<int>(i);
            bestD = d;
        }
    }
    return best;
}

int CShapePointArray::MouseMove(CPoint pt, unsigned long flags) {
    if (!IsShapeVisible() || !manager) return 0;
    const CPoint q = ToImageInt(pt, flags);
    const bool shift = shiftDown();
    if (!inImage(q)) {
        // Leaving the image ends a drag at once. Without a drag MouseUp returns early, so repeated
        // calls here do not upset the ShowCursor count.
        MouseUp(pt);
        if (shift) postPick();
        return 0;
    }
    if (!shift && (state & kModes) && selectedPoint >= 0 && selectedPoint < GetNumberOfPoints()) {
        ShapeDC dc(nullptr, Window());
        Clear(dc.get(), Window());
        CPoint& p = positions[static_cast<size_t>(selectedPoint)];
        p.x += q.x - anchorPoint.x;
        p.y += q.y - anchorPoint.y;
        PaintAll(dc.get());
        anchorPoint = p;
        Notify();
        return 1;
    }
    const int k = nearest(q);
    state &= ~kEdges;
    if (k >= 0) {
        const CPoint& p = positions[static_cast<size_t>(k)];
        if (std::abs(static_cast<int>(q.x * zoom) - static_cast<int>(p.x * zoom)) <= 8 &&
            std::abs(static_cast<int>(q.y * zoom) - static_cast<int>(p.y * zoom)) <= 8) {
            state |= kNear;
            SetCursor(shapecursor::kMove);
            return 1;
        }
    }
    SetCursor(shapecursor::kRestore);
    if (shift) postPick();
    return 0;
}

int CShapePointArray::MouseDown(CPoint pt, CWnd* window, unsigned long flags) {
    if (!IsShapeVisible() || mode != 1 || !manager) return 0;
    const CPoint o = Origin();
    const CPoint p = (flags & 2) ? pt : CPoint(static_cast<int>(pt.x / zoom), static_cast<int>(pt.y / zoom));
    anchorPoint = p;
    lastPoint = CPoint(p.x - o.x, p.y - o.y);
    if (!(state & kNear)) return 0;
    anchorPoint = lastPoint;
    state = (state & ~(0x20u | 0x40u | 0x100u)) | kPointDrag;
    TakeMouse(window);
    ShowCursor(FALSE);
    labelErase = 1;
    // This and selectedPoint are set before the MouseMove below, whose erase and repaint must
    // touch just the grabbed point's marker.
    singlePoint = 1;
    selectedPoint = std::max(nearest(anchorPoint), 0);
    if (!shiftDown()) {
        const CPoint& sp = positions[static_cast<size_t>(selectedPoint)];
        // The anchor is the press, so MouseMove gets press - point as its delta. Point 50, press
        // 52, origin 5: 5 + 104 - 50 = 59, less the origin 54, delta 54 - 52 = 2, and the point
        // lands on 52.
        const int vx = o.x + 2 * anchorPoint.x - sp.x, vy = o.y + 2 * anchorPoint.y - sp.y;
        MouseMove(CPoint(static_cast<int>(vx * zoom), static_cast<int>(vy * zoom)), 0);
    } else {
        postPick();
    }
    return 1;
}

int CShapePointArray::MouseUp(CPoint) {
    if (!IsShapeVisible() || !(state & kPointDrag)) return 0;
    ShowCursor(TRUE);
    DropMouse();
    // Reset before the repaint so that the other points inside the image are drawn too, not just
    // the dragged one.
    singlePoint = 0;
    PaintAll(nullptr);
    PostChanged(Window(), shapemsg::kChangedShape);
    return 1;
}

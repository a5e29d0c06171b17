/*
 * Implements a line of vertices that is drawn click by click, then moved, resized, measured,
 * filled and exchanged with the manager. Two sets of data work together: current and box are what
 * is shown, while reference and refBox keep the vertices and bounds a resize starts from. During
 * drawing the last vertex floats with the pointer; each release adds another, and a double click
 * removes the spare one and completes the shape. After that the base class supplies hovering and
 * dragging, and MouseMove carries the changed box over to the vertices. The region exists only
 * once the drawing is complete, and the area and region queries depend on it.
 */
#include "ShapeCurveLine.h"

#include <algorithm>
#include <cmath>

#include "ShapeManager.h"
#include "plat/ui/dc.h"
#include "plat/ui/dialog.h"
#include "plat/ui/wnd.h"

using namespace shapestate;

namespace {
// Subtracting dx and dy gives coordinates relative to a corner, as FillShape needs; the defaults
// keep image pixels.
std::vector<POINT> asPoints(const std::vector<CPoint>& v, int dx = 0, int dy = 0) {
    std::vector<POINT> out;
    out.reserve(v.size());
    for (const CPoint& p : v) out.push_back(POINT{p.x - dx, p.y - dy});
    return out;
}
}  // namespace

CShapeCurveLine::CShapeCurveLine(CDialog* owner) : CShapeArea(owner) {
    colour = 0xFFFFFF;
}

// The message is posted, not sent, so the dialog handles it later from its queue. It therefore
// carries no pointer to this object, only -1 and a code.
CShapeCurveLine::~CShapeCurveLine() {
    if (parentDlg && parentDlg->GetSafeHwnd())
        parentDlg->PostMessage(shapemsg::kChanged, static_cast<WPARAM>(-1), shapemsg::kDestroyedShape);
}

void CShapeCurveLine::Destroy() {
    if (manager) manager->DeleteShape(this);
}

// The first point must start the box, because ResizeArea can only widen what is there. Copying
// reference into current discards a position set through SetPos, which changes current alone.
void CShapeCurveLine::InsertPoint(int x, int y) {
    if (reference.empty()) box = RECT{x, y, x, y};
    reference.emplace_back(x, y);
    current = reference;
    ResizeArea(x, y);
}

int CShapeCurveLine::SetPos(int x, int y) {
    if (!IsShapeVisible() || current.empty()) return 0;
    current.back() = CPoint(x, y);
    Refresh();
    Notify();
    return 1;
}

// Only widens the box; a point inside it changes nothing. The upper limits are applied only with a
// manager, the lower limit of 0 always.
void CShapeCurveLine::ResizeArea(int x, int y) {
    if (box.left >= x) box.left = x;
    if (box.right <= x) box.right = x;
    if (box.top >= y) box.top = y;
    if (box.bottom <= y) box.bottom = y;
    // The box stays on the image's columns and rows.
    const int w = ImageWidth(), h = ImageHeight();
    if (manager) {
        if (box.bottom > h - 1) box.bottom = h - 1;
        if (box.right > w - 1) box.right = w - 1;
    }
    if (box.top < 0) box.top = 0;
    if (box.left < 0) box.left = 0;
}

// A hit on the bounding box is enough, borders included, however far the line itself is. A box
// turned over by a resize accepts nothing or almost nothing until MouseUp sorts its sides.
int CShapeCurveLine::IsCursorInShapeRect(CPoint p) {
    return box.left - 1 < p.x && p.x < box.right + 1 && box.top - 1 < p.y && p.y < box.bottom + 1 ? 1 : 0;
}

void CShapeCurveLine::GetRect(RECT* out) {
    if (out) *out = box;
}

// Unlike Unselect, this ends the drag state but leaves the shape selected.
void CShapeCurveLine::Release() {
    state &= ~(kDragging | kEdges);
    selected = 1;
}

int CShapeCurveLine::CreateRegion() {
    if (current.size() < 2) return 0;
    const std::vector<POINT> pts = asPoints(current);
    if (pts.size() < 3) {
        // Two vertices enclose nothing, but the drawing is finished: an empty region.
        return region.CreateRectRgn(pts[0].x, pts[0].y, pts[0].x, pts[0].y) ? 1 : 0;
    }
    // The polygon closes itself from the last vertex to the first. With WINDING the middle of a
    // five-pointed star drawn in one stroke counts as inside.
    return region.CreatePolygonRgn(pts.data(), static_cast<int>(pts.size()), WINDING) ? 1 : 0;
}

int CShapeCurveLine::IfCursorInRegion(CPoint windowPoint) {
    if (!region.IsCreated()) return 0;
    return region.PtInRegion(ToImage(windowPoint)) ? 1 : 0;
}

// Gives 0 until the region has been made, so an unfinished drawing has no area. The triangle
// (0,0), (4,0), (4,3) sums to 12 and returns 6.
int64_t CShapeCurveLine::ShapeArea() const {
    if (!region.IsCreated() || current.size() < 3) return 0;
    // Shoelace formula over the closed polygon, in 64 bits.
    int64_t twice = 0;
    const size_t n = current.size();
    for (size_t i = 0; i < n; ++i) {
        const CPoint& a = current[i];
        const CPoint& b = current[(i + 1) % n];
        twice += static_cast<int64_t>(a.x) * b.y - static_cast<int64_t>(b.x) * a.y;
    }
    // The sign of the sum depends on the direction in which the vertices were drawn, hence the
    // absolute value.
    return std::llabs(twice) / 2;
}

// Each edge is cut to whole pixels before it is added, so one from (0,0) to (1,1) counts as 1. The
// triangle (0,0), (4,0), (4,3) measures 7 when open and 12 when closed.
int64_t CShapeCurveLine::ShapePerimeter() const {
    const size_t n = current.size();
    if (n < 2) return 0;
    auto edge = [](const CPoint& a, const CPoint& b) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
    };
    int64_t sum = 0;
    for (size_t i = 1; i < n; ++i) sum += edge(current[i - 1], current[i]);
    if (closed) sum += edge(current[n - 1], current[0]);
    return sum;
}

void CShapeCurveLine::Paint(CDC* dc) {
    if (!IsShapeVisible() || deleted || !manager) return;
    ShapeDC d(dc, Window());
    if (!d) return;
    CDC* g = d.get();
    CPen red(PS_SOLID, 0, 0x0000FF);
    CGdiObject* oldPen = g->SelectObject(static_cast<CGdiObject*>(&red));
    colour = 0x0000FF;
    std::vector<POINT> win;
    win.reserve(current.size());
    for (const CPoint& p : current) win.push_back(POINT{ToWindowX(p.x), ToWindowY(p.y)});
    // The fill goes first so that the outline lies on top. It uses a null pen because Polygon
    // would otherwise draw the closing edge even for an open line.
    if (filled && win.size() >= 3) {
        CBrush brush(fillColour);
        CPen none(PS_NULL, 0, 0);
        CGdiObject* ob = g->SelectObject(static_cast<CGdiObject*>(&brush));
        g->SelectObject(static_cast<CGdiObject*>(&none));
        g->Polygon(win.data(), static_cast<int>(win.size()));
        // The red pen and the old brush go back before the block ends, since the local pen and
        // brush are destroyed there.
        g->SelectObject(static_cast<CGdiObject*>(&red));
        if (ob) g->SelectObject(ob);
    }
    for (size_t i = 1; i < win.size(); ++i) {
        g->MoveTo(win[i - 1].x, win[i - 1].y);
        g->LineTo(win[i].x, win[i].y);
    }
    if (closed && win.size() >= 2) {
        g->MoveTo(win.back().x, win.back().y);
        g->LineTo(win.front().x, win.front().y);
    }
    CPen blue(PS_SOLID, 1, 0xFF0000);
    if (selected) {
        g->SelectObject(static_cast<CGdiObject*>(&blue));
        colour = 0xFF0000;
        const int l = ToWindowX(box.left), t = ToWindowY(box.top);
        const int r = ToWindowX(box.right), b = ToWindowY(box.bottom);
        DrawBox(g, l, t, r, b);
    }
    if (oldPen) g->SelectObject(oldPen);  // a null old pen would deselect the bitmap
}

// While drawing, the floating vertex can lie outside the box, because moves do not widen it.
// Including lastPointer makes the restored area reach that vertex too.
void CShapeCurveLine::Clear(CDC* dc, CWnd* window) {
    if (!IsShapeVisible() || !manager) return;
    ShapeDC d(dc, Window());
    SendRestore(d.get(), window, ToWindowX(std::min(static_cast<int>(box.left), static_cast<int>(lastPointer.x))),
                ToWindowY(std::min(static_cast<int>(box.top), static_cast<int>(lastPointer.y))),
                ToWindowX(std::max(static_cast<int>(box.right), static_cast<int>(lastPointer.x))),
                ToWindowY(std::max(static_cast<int>(box.bottom), static_cast<int>(lastPointer.y))));
}

int CShapeCurveLine::MouseDown(CPoint pt, CWnd* window, unsigned long) {
    moved = 0;
    if (!IsShapeVisible() || deleted || !manager) return 0;
    CPoint q = ToImage(pt);
    const bool c = IsCaptured(), free = NobodyCaptured();
    if (c && !complete) {
        // Only the first vertex is placed on the press; later ones come from MouseUp.
        if (reference.empty()) {
            // The inner max keeps the upper bound from falling below 0 for an image without
            // columns, since std::clamp requires ordered bounds.
            q.x = std::clamp(static_cast<int>(q.x), 0, std::max(ImageWidth() - 1, 0));
            q.y = std::clamp(static_cast<int>(q.y), 0, std::max(ImageHeight() - 1, 0));
            InsertPoint(q.x, q.y);
        }
        return 1;
    }
    // Once drawing is over, a press outside the image is ignored and the selection stays as it
    // was.
    if (!InImage(q)) return 0;
    const bool in = IsCursorInShapeRect(q) != 0;
    if (in && complete && (c || free) && PressOnEdges(q, window)) return 1;
    // Inside the box but on no edge: PressOnEdges has already set selected, and Unselect takes
    // that back.
    if (in && complete && !c) {
        Unselect();
        return 1;
    }
    if (!in && complete) {
        Unselect();
        return 0;
    }
    return 0;
}

// Scales a reference column from refBox to box. With refBox 10 to 30 and box 10 to 50, column 20
// becomes 30. If the left side was dragged across to 40 while right stayed at 30, the factor is
// negative and the line is mirrored: 10 goes to 40, 20 to 35.
int CShapeCurveLine::mapX(int refX) const {
    const int refW = refBox.right - refBox.left;
    // A reference box without width maps every vertex onto the left side.
    if (refW == 0) return box.left;
    return static_cast<int>(static_cast<double>(refX - refBox.left) * (box.right - box.left) / refW + box.left);
}

int CShapeCurveLine::mapY(int refY) const {
    const int refH = refBox.bottom - refBox.top;
    // Avoids a division by zero; every vertex then lands on the top side.
    if (refH == 0) return box.top;
    return static_cast<int>(static_cast<double>(refY - refBox.top) * (box.bottom - box.top) / refH + box.top);
}

int CShapeCurveLine::MouseMove(CPoint pt, unsigned long flags) {
    moved = 0;
    if (!IsShapeVisible() || deleted || !manager) return 0;
    // With the bit of value 2 set in flags, the point is used as image pixels without conversion.
    const CPoint q = (flags & 2) ? pt : ToImage(pt);
    if (q.x != dragStart.x || q.y != dragStart.y) moved = 1;
    const bool c = IsCaptured();
    const int w = ImageWidth(), h = ImageHeight();
    if (c && !complete) {
        // The first vertex is fixed, so there must be a second one to float. Both lists change
        // together because InsertPoint copies reference over current. Columns and rows are checked
        // apart, so the vertex slides along a border the pointer has crossed.
        if (current.size() >= 2) {
            if (q.x >= 0 && q.x < w) {
                current.back().x = reference.back().x = q.x;
                lastPointer.x = q.x;
            }
            if (q.y >= 0 && q.y < h) {
                current.back().y = reference.back().y = q.y;
                lastPointer.y = q.y;
            }
        }
        Refresh();
        Notify();
        return 1;
    }
    if (state & kModes) {
        // A move shifts the vertices with the box (kept on the image); a resize maps the
        // reference vertices onto the new box.
        const DragStep s = DragBox(box.left, box.top, box.right, box.bottom, q, w - 1, h - 1, false);
        // A resize returns zero dx and dy, so this loop changes nothing then; a move sets neither
        // edge flag, so the next loop changes nothing.
        for (CPoint& v : current) {
            v.x += s.dx;
            v.y += s.dy;
        }
        // Mapping always starts from reference, not from the last result. Rounding does not build
        // up over many small steps, and a line squeezed to no width gets its form back when
        // widened again.
        for (size_t i = 0; i < current.size(); ++i) {
            if (s.xEdge) current[i].x = mapX(reference[i].x);
            if (s.yEdge) current[i].y = mapY(reference[i].y);
        }
        UpdateShapeRegion();
        Refresh();
        Notify();
        return 1;
    }
    return Hover(q, box);
}

// Fills in vertices, flags and, on request, the measures; name and comment are left to the
// callers. The area is 0 before the region exists.
ShapeParam CShapeCurveLine::describe(int withMeasures) const {
    ShapeParam p(TypeCurveLine, 1);
    CurveLineDescrit c;
    for (const CPoint& v : current) c.vertices.Add(SPoint{double(v.x), double(v.y)});
    if (withMeasures) {
        c.perimeter = ShapePerimeter();
        c.area = ShapeArea();
    }
    p.SetParameters(&c);
    PutFlags(p);
    return p;
}

// While drawing, each release inside the image adds a vertex that then floats. After a first click
// at A the list is A, A; the pointer carries the second to B, and a release there gives A, B, B. A
// release outside adds nothing.
int CShapeCurveLine::MouseUp(CPoint pt) {
    if (!IsShapeVisible() || !manager || !IsCaptured()) return 0;
    if (!complete) {
        const CPoint q = ToImage(pt);
        if (InImage(q)) {
            InsertPoint(q.x, q.y);
            ResizeArea(q.x, q.y);
        }
        return 1;
    }
    // A side dragged past its opposite leaves the box turned over, and hit tests need it sorted.
    // Swapping refBox too keeps the mirroring: box 40 to 30 with refBox 10 to 30 becomes 30 to 40
    // with 30 to 10, and reference column 10 still maps to 40.
    if (box.right < box.left) {
        std::swap(box.left, box.right);
        std::swap(refBox.left, refBox.right);
    }
    if (box.bottom < box.top) {
        std::swap(box.top, box.bottom);
        std::swap(refBox.top, refBox.bottom);
    }
    if (!(state & kModes)) return 0;
    EndDrag(moved ? describe(0) : ShapeParam());
    return 1;
}

int CShapeCurveLine::MouseDbClk(CPoint pt, CWnd* window, unsigned long) {
    if (!IsShapeVisible() || deleted || !manager) return 0;
    const CPoint q = ToImage(pt);
    if (!InImage(q)) return 0;
    const bool c = IsCaptured(), free = NobodyCaptured();
    if (c && !complete) {
        complete = 1;
        selected = 1;
        // The first click of the double click has already added a floating vertex. Clicks at A and
        // B and a double click at C leave A, B, C, C, and dropping the last gives the triangle.
        if (!reference.empty()) reference.pop_back();
        current = reference;
        // From here on this box is the base that mapX and mapY scale from, so it must match the
        // vertices just stored in reference.
        refBox = box;
        ShapeParam p = describe(0);
        p.created = 1;
        manager->SetShapeModify(this, &p, 1);
        ResizeArea(q.x, q.y);
        state &= ~kBelowHidden;
        ReleaseCapture();
        // Makes the region for the finished line; IfCursorInRegion, ShapeArea and GetShapeRegion
        // give nothing before this.
        CreateRegion();
        if (window) {
            manager->UpdateShapeManagerWnd();
            manager->SelectShapeInManagerWnd(this);
        }
        return 1;
    }
    const bool in = IsCursorInShapeRect(q) != 0;
    // While fresh is set, a double click inside the box sends no properties message. It falls
    // through and clears fresh, so a later one can.
    if (in && complete && (c || free) && !fresh && PropertiesOnEdges(q, window, true)) return 1;
    if (!in && complete) {
        selected = 0;
        state &= ~(kDragging | kEdges);
        ReleaseCapture();
        return 0;
    }
    if (window) manager->SelectShapeInManagerWnd(this);
    fresh = 0;
    return 0;
}

void CShapeCurveLine::FillShape(unsigned char* pixels, CFillParameters* p) {
    if (!pixels || !p || !complete || !selected || !manager) return;
    const int W = box.right - box.left, H = box.bottom - box.top;
    if (W < 0 || H < 0) return;
    CRgn shape;
    // The pixel buffer starts at the box's corner, so the vertices are shifted to match: with the
    // corner at (100, 50), vertex (110, 55) becomes (10, 5).
    const std::vector<POINT> pts = asPoints(current, box.left, box.top);
    if (pts.size() >= 3) shape.CreatePolygonRgn(pts.data(), static_cast<int>(pts.size()), ALTERNATE);
    // A polygon of fewer than three vertices holds no pixel.
    CRgn none;
    none.CreateRectRgn(0, 0, 0, 0);
    FillFrom(pixels, p, shape.IsCreated() ? &shape : &none, W, H);
}

// Leaves both outputs untouched for an unfinished line or one of fewer than three vertices.
void CShapeCurveLine::GetShapeRegion(CRgn* out, unsigned long* fill) {
    if (!out || !region.IsCreated() || current.size() < 3) return;
    const std::vector<POINT> pts = asPoints(current);
    if (out->CreatePolygonRgn(pts.data(), static_cast<int>(pts.size()), WINDING) && fill) *fill = fillColour;
}

void CShapeCurveLine::GetShapeParams(ShapeParam* out) {
    if (!out) return;
    ShapeParam p = describe(1);
    p.name = name;
    p.comment = comment;
    *out = p;
    // Must follow the assignment above, which replaces the whole description.
    out->attributes = attributes;
}

void CShapeCurveLine::GetShapeParamsInMeters(ShapeParam* out) {
    if (!out || !manager) return;
    ShapeParam pixels = describe(0);
    pixels.units = 3;
    pixels.name = name;
    pixels.comment = comment;
    *out = InMetres(pixels, TypeCurveLine);
    // InMetres starts from a new description, so name and comment are set again here whatever the
    // receiver did with them.
    out->name = name;
    out->comment = comment;
}

// An empty vertex list changes nothing, not even the flags. Coordinates are cut to whole pixels,
// so 12.9 becomes 12.
void CShapeCurveLine::applyCurve(const CurveLineDescrit& c, const ShapeParam& flags) {
    const INT_PTR n = c.vertices.GetSize();
    if (n < 1) return;
    current.resize(static_cast<size_t>(n));
    // The box starts again from the first vertex; since ResizeArea only widens, the old bounds
    // would otherwise remain.
    box = RECT{static_cast<int>(c.vertices[0].x), static_cast<int>(c.vertices[0].y),
               static_cast<int>(c.vertices[0].x), static_cast<int>(c.vertices[0].y)};
    for (INT_PTR i = 0; i < n; ++i) {
        current[static_cast<size_t>(i)] =
            CPoint(static_cast<int>(c.vertices[i].x), static_cast<int>(c.vertices[i].y));
        ResizeArea(current[static_cast<size_t>(i)].x, current[static_cast<size_t>(i)].y);
    }
    // The new vertices become the base for resizing. Without this the next edge drag would bring
    // the old line back.
    reference = current;
    refBox = box;
    TakeFlags(flags);
    // A closed line's region follows its new vertices at once (hit tests, the area, the fill).
    if (complete) UpdateShapeRegion();
}

// Without a curve in the description neither vertices nor flags change, yet the shape is still
// announced and repainted.
int CShapeCurveLine::SetShapeModify(ShapeParam* d) {
    if (!d) return 0;
    if (d->curve) applyCurve(*d->curve, *d);
    Notify();
    Refresh();
    return 1;
}

int CShapeCurveLine::SetShapeModifyMeter(ShapeParam* d) {
    if (!d) return 0;
    if (d->curve) {
        const ShapeParam result = InPixels(d, TypeCurveLine);
        // Vertices come from the converted result, flags from the caller's description. If no
        // curve came back, both stay as they were.
        if (result.curve) applyCurve(*result.curve, *d);
    }
    Notify();
    Refresh();
    return 1;
}

// A deleted shape ignores the call. The new value is stored before the messages go out, because
// SendMessage runs the receivers at once and they may read it.
void CShapeCurveLine::SetShapeSelect(int sel) {
    if (deleted) return;
    selected = sel;
    if (CWnd* w = Window(); w && w->GetSafeHwnd())
        w->SendMessage(shapemsg::kChanged, static_cast<WPARAM>(-1), shapemsg::kChangedShape);
    if (parentDlg && parentDlg->GetSafeHwnd())
        parentDlg->SendMessage(shapemsg::kChanged, static_cast<WPARAM>(-1), shapemsg::kChangedShape);
    Refresh();
}

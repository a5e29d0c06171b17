// The frame-and-pointer overlay: geometry, hit tests, dragging and save-under painting.
#include <algorithm>
#include <cmath>

#include "Frame.h"
#include "ViewRect.h"
#include "ViewRectMessages.h"
#include "plat/ui/cursor.h"
#include "plat/ui/dc.h"
#include "plat/ui/wnd.h"

// Keeps two pointer marks and one rectangle in image pixels and turns them into window pixels with
// m_Zoom and m_Origin. A mouse move without a drag records what lies under the mouse, the press
// turns that into a drag mode, later moves shift or stretch the object, and the release ends the
// drag. A change of geometry is bracketed by ClearAll before it and Paint(nullptr) after it; the
// drawing itself happens when the window calls Paint with a device context. Two linked overlays
// point at each other, and frame moves and stretches are limited by both and applied to both.
CFrame::CFrame(CWnd* window, CFrame* linked) : m_pWindow(window), m_pLinked(linked) {
    if (m_pLinked) m_pLinked->m_pLinked = this;
}

CFrame::~CFrame() {
    // The partner is released only if it still points here, so one that has been linked to another
    // overlay keeps that link.
    if (m_pLinked && m_pLinked->m_pLinked == this) m_pLinked->m_pLinked = nullptr;
}

void CFrame::AddOwner(HWND owner) {
    if (m_Owners.size() == m_Owners.capacity()) m_Owners.reserve(m_Owners.size() + 10);
    m_Owners.push_back(owner);
}

void CFrame::DeleteOwner(HWND owner) {
    // Removes the first match only, so a window added twice needs two calls; an unknown handle
    // changes nothing.
    auto it = std::find(m_Owners.begin(), m_Owners.end(), owner);
    if (it != m_Owners.end()) m_Owners.erase(it);
}

CRect CFrame::GetFrame() const {
    return CRect(m_TopLeft.x, m_TopLeft.y, m_BottomRight.x, m_BottomRight.y);
}

// Half the size of a pointer mark in image pixels, never below 10. At zoom 0.25 it is 5 / 0.25 =
// 20 image pixels, or 5 on the screen; at zoom 2 the floor of 10 applies, which is 20 on the
// screen. Both the hit test and the drawing use it, so they stay in step.
int CFrame::PointerArm() const {
    return std::max(10, static_cast<int>(5 / m_Zoom));
}

// m_Origin is zero or negative for a scrolled window, so subtracting it adds the scroll. With zoom
// 2 and scroll 100 the origin is -50, and window x 31 becomes 15 + 50 = 65.
CPoint CFrame::ToImage(CPoint win) const {
    return CPoint(static_cast<int>(win.x / m_Zoom) - m_Origin.x,
                  static_cast<int>(win.y / m_Zoom) - m_Origin.y);
}

// Goes the other way and aims at the middle of the magnified pixel: at zoom 4 and origin -50,
// image x 65 starts at 60 and its centre is 62. Below zoom 2 the half is 0.
CPoint CFrame::MarkCentre(CPoint p) const {
    const int half = static_cast<int>(m_Zoom / 2);
    return CPoint(static_cast<int>((p.x + m_Origin.x) * m_Zoom) + half,
                  static_cast<int>((p.y + m_Origin.y) * m_Zoom) + half);
}

void CFrame::SetScale(double s) {
    // The argument is image pixels per screen pixel, so 0.5 gives zoom 2. Zero or a negative value
    // keeps the old zoom, while the origin is read again in either case.
    if (s > 0) m_Zoom = 1.0 / s;
    SetBegPoint();
}

// Must run after a change of scroll or zoom, because the conversions use the stored origin and not
// the bars. Scroll 101 at zoom 2 gives origin -50, the fraction being cut.
void CFrame::SetBegPoint() {
    if (!m_pWindow || !m_pWindow->IsWindow()) return;
    const int h = m_pWindow->GetScrollPos(SB_HORZ), v = m_pWindow->GetScrollPos(SB_VERT);
    m_Origin = CPoint(-static_cast<int>(h / m_Zoom), -static_cast<int>(v / m_Zoom));
}

// Posted and not sent, so the receivers run after the current change is complete and cannot
// re-enter it halfway.
void CFrame::Notify() {
    if (m_pWindow) m_pWindow->PostMessage(viewmsg::kLayer, static_cast<WPARAM>(-1), layerstate::kShapesChanged);
    for (HWND h : m_Owners) ::PostMessage(h, viewmsg::kLayer, static_cast<WPARAM>(-1), layerstate::kShapesChanged);
}

void CFrame::RequestCursor(int code) {
    // A mouse move asks for a cursor every time; only a change of code reaches the window.
    if (code == m_CursorCode) return;
    m_CursorCode = code;
    if (m_pWindow) m_pWindow->SendMessage(viewmsg::kCursor, static_cast<WPARAM>(code), 0);
}

void CFrame::Switch() {
    m_bActive = 1;
    // Eight rows and eight columns are the most ListLines can give: two of each for the frame and
    // three of each for both marks. The wanted flag is dropped only on success, so a failed
    // allocation is tried again at the next call.
    if (m_bBuffersWanted && AllocBuffers(8, 8, 0, 0)) m_bBuffersWanted = 0;
    ClearAll();
}

namespace {
// The client area cut to the part the image covers, in screen pixels: a limit of 300 at zoom 2
// cuts a client width of 800 to 600. Without a window the result is empty.
CRect LimitedClient(CWnd* w, const RECT& limit, double zoom) {
    CRect c(0, 0, 0, 0);
    if (w && w->IsWindow()) w->GetClientRect(&c);
    // right and bottom no further than the image shows
    c.right = std::min<LONG>(c.right, static_cast<LONG>(limit.right * zoom));
    c.bottom = std::min<LONG>(c.bottom, static_cast<LONG>(limit.bottom * zoom));
    return c;
}
}  // namespace

// Point 3 stands for the frame. For points 1 and 2 the position counts image pixels from the
// window's corner, and (-1, -1) asks for the middle of the visible image. Another number only
// activates the overlay. Switch clears the old lines before the new position is stored.
void CFrame::SetPoint(int n, CPoint p) {
    if (n == 3) {
        SetFrame(CRect(-1, -1, -1, -1));
        return;
    }
    Switch();
    if (n != 1 && n != 2) return;
    const CRect c = LimitedClient(m_pWindow, m_Limit, m_Zoom);
    CPoint at = p;
    if (p.x == -1 && p.y == -1)
        at = CPoint(static_cast<int>(c.Width() / 2 / m_Zoom), static_cast<int>(c.Height() / 2 / m_Zoom));
    // From window-relative to whole-image pixels: with origin -50, position 20 is stored as 70.
    at.x -= m_Origin.x;
    at.y -= m_Origin.y;
    if (n == 1) {
        m_bPointer1 = 1;
        m_Pointer1 = at;
    } else {
        m_bPointer2 = 1;
        m_Pointer2 = at;
    }
    Paint(nullptr);
    Notify();
}

// Pointer 1 is the anchor of the frame even when its mark is not shown; the corners follow from
// it, the offset and the size.
void CFrame::PlaceCorners() {
    m_TopLeft = CPoint(m_Pointer1.x + m_OffsetX, m_Pointer1.y + m_OffsetY);
    m_TopRight = CPoint(m_TopLeft.x + m_FrameWidth, m_TopLeft.y);
    m_BottomLeft = CPoint(m_TopLeft.x, m_TopLeft.y + m_FrameHeight);
    m_BottomRight = CPoint(m_TopLeft.x + m_FrameWidth, m_TopLeft.y + m_FrameHeight);
}

// Position and size come from pointer 1, the window and the image limits, not from the rectangle
// passed.
void CFrame::SetFrame(CRect) {
    Switch();
    const CRect c = LimitedClient(m_pWindow, m_Limit, m_Zoom);
    if (!m_bPointer1)
        m_Pointer1 = CPoint(static_cast<int>(c.Width() / 2 / m_Zoom) - m_Origin.x,
                            static_cast<int>(c.Height() / 2 / m_Zoom) - m_Origin.y);
    m_bFrame = 1;
    CRect full(0, 0, 0, 0);
    if (m_pWindow && m_pWindow->IsWindow()) m_pWindow->GetClientRect(&full);
    const double limW = (m_Limit.right - m_Limit.left) * m_Zoom, limH = (m_Limit.bottom - m_Limit.top) * m_Zoom;
    // A quarter of the visible extent, brought to image pixels. A client width of 800 over an
    // image 2000 screen pixels wide at zoom 2 gives 800 / 8 = 100 image pixels, which cover 200 on
    // the screen.
    m_FrameHeight = static_cast<int>(std::min<double>(full.Height(), limH) / (m_Zoom * 4));
    m_FrameWidth = static_cast<int>(std::min<double>(full.Width(), limW) / (m_Zoom * 4));
    // Two pixels is also the least that TestStrechFrameOut leaves when an edge is dragged.
    m_FrameWidth = std::max(m_FrameWidth, 2);
    m_FrameHeight = std::max(m_FrameHeight, 2);
    m_OffsetX = m_FrameWidth / -2;
    m_OffsetY = m_FrameHeight / -2;
    // The partner takes over size and offset but keeps its own pointer 1 as anchor, so both frames
    // match in shape while lying at their own places. Its old lines are cleared before its numbers
    // change.
    if (m_pLinked && m_pLinked->m_bFrame) {
        m_pLinked->ClearAll();
        m_pLinked->m_FrameWidth = m_FrameWidth;
        m_pLinked->m_FrameHeight = m_FrameHeight;
        m_pLinked->m_OffsetX = m_OffsetX;
        m_pLinked->m_OffsetY = m_OffsetY;
        m_pLinked->PlaceCorners();
        m_pLinked->Paint(nullptr);
    }
    PlaceCorners();
    // An absolute move to where pointer 1 already is gives a shift of zero, so what remains is the
    // clamping that pulls frame and pointer inside the limits.
    MoveAll(CSize(m_Pointer1.x, m_Pointer1.y), 1);
    Paint(nullptr);
    Notify();
}

void CFrame::ClearPoint(int n) {
    // Has to come before the flag is dropped: ListLines skips an object whose flag is off, and its
    // old lines would not be found. When the last object goes, Paint returns at once and this call
    // alone triggers the repaint.
    ClearAll();
    if (n == 1) m_bPointer1 = 0;
    if (n == 2) m_bPointer2 = 0;
    if (!m_bPointer1 && !m_bPointer2 && !m_bFrame) m_bActive = 0;
    Paint(nullptr);
    Notify();
}

void CFrame::ClearFrame() {
    ClearAll();
    m_bFrame = 0;
    if (!m_bPointer1 && !m_bPointer2) m_bActive = 0;
    Paint(nullptr);
    Notify();
}

// The box MoveAll must keep inside the limits. Pointer 1 is added because dragging the frame alone
// can leave it outside the rectangle.
void CFrame::SumRectCount() {
    if (m_bFrame) {
        m_Box = RECT{m_TopLeft.x, m_TopLeft.y, m_BottomRight.x, m_BottomRight.y};
        if (m_bPointer1) {
            m_Box.left = std::min<LONG>(m_Box.left, m_Pointer1.x);
            m_Box.top = std::min<LONG>(m_Box.top, m_Pointer1.y);
            m_Box.right = std::max<LONG>(m_Box.right, m_Pointer1.x);
            m_Box.bottom = std::max<LONG>(m_Box.bottom, m_Pointer1.y);
        }
    } else {
        m_Box = RECT{m_Pointer1.x, m_Pointer1.y, m_Pointer1.x, m_Pointer1.y};
    }
}

// Moves pointer 1 and the frame as one body, so the offset between them stays as it is. An
// absolute target is first turned into a shift.
int CFrame::MoveAll(CSize d, int absolute) {
    if (absolute) {
        d.cx -= m_Pointer1.x;
        d.cy -= m_Pointer1.y;
    }
    SumRectCount();
    // The shift is shortened, not refused: with the box at 5, a limit of 0 and a shift of -8, the
    // box moves by -5.
    if (m_Box.left + d.cx < m_Limit.left) d.cx = m_Limit.left - m_Box.left;
    if (m_Box.right + d.cx > m_Limit.right) d.cx = m_Limit.right - m_Box.right;
    if (m_Box.top + d.cy < m_Limit.top) d.cy = m_Limit.top - m_Box.top;
    if (m_Box.bottom + d.cy > m_Limit.bottom) d.cy = m_Limit.bottom - m_Box.bottom;
    m_Pointer1.Offset(d.cx, d.cy);
    for (CPoint* c : {&m_TopLeft, &m_TopRight, &m_BottomLeft, &m_BottomRight}) c->Offset(d.cx, d.cy);
    Notify();
    return 1;
}

// Pointer 2 is tied to nothing and is clamped by itself; point 1 takes the frame along.
int CFrame::MovePoint(int n, CSize d, int absolute) {
    if (n == 1) return MoveAll(d, absolute);
    if (absolute) {
        d.cx -= m_Pointer2.x;
        d.cy -= m_Pointer2.y;
    }
    m_Pointer2.x = std::clamp<LONG>(m_Pointer2.x + d.cx, m_Limit.left, m_Limit.right);
    m_Pointer2.y = std::clamp<LONG>(m_Pointer2.y + d.cy, m_Limit.top, m_Limit.bottom);
    Notify();
    return 1;
}

// Pointer 1 stays where it is, so the offset takes up the shift. There is no check here: the
// caller limits the shift first with TestFrameOut. m_LastPoint moves by the same amount and serves
// MouseMove as its next reference.
int CFrame::MoveFrame(CSize d) {
    m_OffsetX += d.cx;
    m_OffsetY += d.cy;
    for (CPoint* c : {&m_TopLeft, &m_TopRight, &m_BottomLeft, &m_BottomRight}) c->Offset(d.cx, d.cy);
    m_LastPoint.Offset(d.cx, d.cy);
    Notify();
    return 0;
}

namespace {
CSize LimitShift(CSize d, const CRect& f, const RECT& limit) {
    if (f.top + d.cy < 0) d.cy = -f.top;
    if (f.bottom + d.cy > limit.bottom) d.cy = limit.bottom - f.bottom;
    if (f.left + d.cx < 0) d.cx = -f.left;
    if (f.right + d.cx > limit.right) d.cx = limit.right - f.right;
    return d;
}
}  // namespace

// The shift left over from this overlay's limits goes through the partner's as well, so one value
// fits both and the frames do not drift apart.
CSize CFrame::TestFrameOut(CSize d) const {
    d = LimitShift(d, GetFrame(), m_Limit);
    if (m_pLinked) d = LimitShift(d, m_pLinked->GetFrame(), m_pLinked->m_Limit);
    return d;
}

// Kinds 1 to 4 are the corners from top left clockwise, 5 to 8 the edges top, right, bottom and
// left. FrameChange uses the same numbering, and the two must agree.
CSize CFrame::TestStrechFrameOut(CSize d, int kind) const {
    const CRect f = GetFrame();
    const bool top = kind == 1 || kind == 2 || kind == 5;
    const bool bottom = kind == 3 || kind == 4 || kind == 7;
    const bool left = kind == 1 || kind == 4 || kind == 8;
    const bool right = kind == 2 || kind == 3 || kind == 6;
    auto limitOne = [&](const CRect& fr, const RECT& lim) {
        if (left) {
            // Keeps at least 2 pixels between the edges: with left 10, right 20 and a shift of 15,
            // the shift becomes 8 and the edge stops at 18.
            if (fr.left + d.cx > fr.right - 2) d.cx = fr.right - 2 - fr.left;
            if (fr.left + d.cx < 0) d.cx = -fr.left;
        }
        if (right) {
            if (fr.right + d.cx < fr.left + 2) d.cx = fr.left + 2 - fr.right;
            if (fr.right + d.cx > lim.right) d.cx = lim.right - fr.right;
        }
        if (top) {
            if (fr.top + d.cy > fr.bottom - 2) d.cy = fr.bottom - 2 - fr.top;
            if (fr.top + d.cy < 0) d.cy = -fr.top;
        }
        if (bottom) {
            if (fr.bottom + d.cy < fr.top + 2) d.cy = fr.top + 2 - fr.bottom;
            if (fr.bottom + d.cy > lim.bottom) d.cy = lim.bottom - fr.bottom;
        }
    };
    // An edge moves along one axis only. FrameChange adds the whole shift to m_LastPoint, so a
    // remainder on the other axis would spoil the drag reference.
    if (!left && !right) d.cx = 0;
    if (!top && !bottom) d.cy = 0;
    limitOne(f, m_Limit);
    // The lambda works on the already limited shift, so the partner can only narrow it further.
    if (m_pLinked) limitOne(m_pLinked->GetFrame(), m_pLinked->m_Limit);
    return d;
}

// The opposite edge stays put: with left 10, width 50 and a left shift of 5, left becomes 15,
// width 45, and right is still 60. The offset changes for left and top only, as pointer 1 does not
// move. The shift must already be limited.
int CFrame::FrameChange(CSize d, int kind) {
    const bool top = kind == 1 || kind == 2 || kind == 5;
    const bool bottom = kind == 3 || kind == 4 || kind == 7;
    const bool left = kind == 1 || kind == 4 || kind == 8;
    const bool right = kind == 2 || kind == 3 || kind == 6;
    if (left) {
        m_OffsetX += d.cx;
        m_FrameWidth -= d.cx;
    }
    if (top) {
        m_OffsetY += d.cy;
        m_FrameHeight -= d.cy;
    }
    if (right) m_FrameWidth += d.cx;
    if (bottom) m_FrameHeight += d.cy;
    const CPoint tl(m_TopLeft.x + (left ? d.cx : 0), m_TopLeft.y + (top ? d.cy : 0));
    m_TopLeft = tl;
    m_TopRight = CPoint(tl.x + m_FrameWidth, tl.y);
    m_BottomLeft = CPoint(tl.x, tl.y + m_FrameHeight);
    m_BottomRight = CPoint(tl.x + m_FrameWidth, tl.y + m_FrameHeight);
    m_LastPoint.Offset(d.cx, d.cy);
    Notify();
    return 0;
}

int CFrame::SetMaxFrame() {
    if (!m_bFrame) return 0;
    ClearAll();
    // Two corner stretches do the work: the top left corner goes to the start of the limits, then
    // the bottom right one to their end. Each shift is limited against both frames before either
    // one changes.
    CSize a = TestStrechFrameOut(CSize(m_Limit.left - m_TopLeft.x, m_Limit.top - m_TopLeft.y), 1);
    if (m_pLinked && m_pLinked->m_bFrame) m_pLinked->FrameChange(a, 1);
    FrameChange(a, 1);
    CSize b = TestStrechFrameOut(CSize(m_Limit.right - m_BottomRight.x, m_Limit.bottom - m_BottomRight.y), 3);
    if (m_pLinked && m_pLinked->m_bFrame) m_pLinked->FrameChange(b, 3);
    FrameChange(b, 3);
    if (m_pLinked) m_pLinked->Paint(nullptr);
    Paint(nullptr);
    Notify();
    return 1;
}

// Returns 1 when the overlay uses the move, which keeps it from the shapes.
int CFrame::MouseMove(CPoint p) {
    if (!m_bActive) return 0;
    const CPoint ip = ToImage(p);
    if (m_DragMode) {
        // Measured from where the object really ended up, not from the last mouse position. If a
        // pointer is held at 100 while the mouse runs on to 120, coming back to 110 changes
        // nothing, and at 95 the pointer moves by -5.
        CSize d(ip.x - m_DragRef.x, ip.y - m_DragRef.y);
        switch (m_DragMode) {
            case 1:
                ClearAll();
                MoveAll(d, 0);
                Paint(nullptr);
                m_DragRef = m_Pointer1;
                break;
            case 2:
                ClearAll();
                MovePoint(2, d, 0);
                Paint(nullptr);
                m_DragRef = m_Pointer2;
                break;
            case 3:
                // Limited once before either frame moves, since the test reads both current
                // rectangles.
                d = TestFrameOut(d);
                if (m_pLinked && m_pLinked->m_bFrame) {
                    m_pLinked->ClearAll();
                    m_pLinked->MoveFrame(d);
                    m_pLinked->Paint(nullptr);
                }
                ClearAll();
                MoveFrame(d);
                Paint(nullptr);
                m_DragRef = m_LastPoint;
                break;
            case 4:
                d = TestStrechFrameOut(d, m_StretchKind);
                if (m_pLinked && m_pLinked->m_bFrame) {
                    m_pLinked->ClearAll();
                    m_pLinked->FrameChange(d, m_StretchKind);
                    m_pLinked->Paint(nullptr);
                }
                ClearAll();
                FrameChange(d, m_StretchKind);
                Paint(nullptr);
                m_DragRef = m_LastPoint;
                break;
            default: break;
        }
        return 1;
    }
    const int arm = PointerArm();
    // The marks are tested before the frame. Pointer 1 usually starts in the middle of the frame,
    // and testing the frame first would make it impossible to grab there.
    auto hit = [&](CPoint q) { return std::abs(ip.x - q.x) < arm && std::abs(ip.y - q.y) < arm; };
    if (m_bPointer1 && hit(m_Pointer1)) {
        m_HoverKind = 1;
        RequestCursor(7);
        return 1;
    }
    if (m_bPointer2 && hit(m_Pointer2)) {
        m_HoverKind = 2;
        RequestCursor(7);
        return 1;
    }
    if (m_bFrame) {
        // Edge tolerance of about 3 screen pixels and corner reach of about 10, both in image
        // pixels and at least 1. At zoom 0.5 they are 6 and 20, at zoom 4 they are 1 and 2.
        int r = static_cast<int>(3 / m_Zoom);
        if (r < 2) r = 1;
        int g = static_cast<int>(10 / m_Zoom);
        if (g < 2) g = 1;
        const CRect f = GetFrame();
        if (ip.x >= f.left - r && ip.x <= f.right + r && ip.y >= f.top - r && ip.y <= f.bottom + r) {
            int kind = 0;
            // The sides come before top and bottom, right before left, so in a very narrow frame
            // the right edge wins. Near the end of an edge the corner is taken instead. Kind 0 is
            // left for the inside, which moves the whole frame.
            if (ip.x > f.right - r)
                kind = ip.y < f.top + g ? 2 : (ip.y > f.bottom - g ? 3 : 6);
            else if (ip.x < f.left + r)
                kind = ip.y < f.top + g ? 1 : (ip.y > f.bottom - g ? 4 : 8);
            else if (ip.y > f.bottom - r)
                kind = ip.x > f.right - g ? 3 : (ip.x < f.left + g ? 4 : 7);
            else if (ip.y < f.top + r)
                kind = ip.x > f.right - g ? 2 : (ip.x < f.left + g ? 1 : 5);
            if (kind == 0) {
                m_HoverKind = 3;
                RequestCursor(7);
            } else {
                m_HoverKind = 4;
                m_StretchKind = kind;
                // Indexed by the stretch kind; opposite corners and opposite edges share a cursor.
                // Slot 0 is not reached.
                static const int cursors[9] = {0, 10, 11, 10, 11, 8, 9, 8, 9};
                RequestCursor(cursors[kind]);
            }
            return 1;
        }
    }
    // With hover kind 0 the next press is declined by MouseDown and goes on to the shapes.
    m_HoverKind = 0;
    RequestCursor(m_OldCursor);
    return 0;
}

int CFrame::MouseDown(CPoint p) {
    if (!m_bActive) return 0;
    const CPoint ip = ToImage(p);
    m_LastPoint = ip;
    // No hit test is made here: the press relies on the kind left by the last MouseMove.
    switch (m_HoverKind) {
        case 1:
        case 2:
            m_DragMode = m_HoverKind;
            if (m_pWindow) m_pWindow->SetCapture();
            ClearAll();
            // The pointer jumps to the mouse, pointer 1 with its frame. The limits may stop it
            // short, so the reference below is read back from the pointer.
            MovePoint(m_HoverKind, CSize(ip.x, ip.y), 1);
            Paint(nullptr);
            m_DragRef = m_HoverKind == 1 ? m_Pointer1 : m_Pointer2;
            // ShowCursor counts its calls, so MouseUp must show the cursor again exactly for drag
            // modes 1 and 2.
            ShowCursor(FALSE);
            return 1;
        case 3:
        case 4:
            m_DragMode = m_HoverKind;
            m_DragRef = ip;
            if (m_pWindow) m_pWindow->SetCapture();
            return 1;
        default: return 0;
    }
}

int CFrame::MouseUp(CPoint) {
    if (!m_bActive) return 1;
    if (m_DragMode) {
        if (m_DragMode == 1 || m_DragMode == 2) ShowCursor(TRUE);
        ReleaseCapture();
    }
    m_DragMode = 0;
    return 0;
}

int CFrame::RMouseDown() const {
    return m_bActive && m_DragMode ? 1 : 0;
}

// ---- painting and the save-under store

std::vector<CFrame::Line> CFrame::ListLines() const {
    // The order is fixed: frame, mark 1, mark 2. SaveAll and ClearAll number the lines by counting
    // through this list, so flags and geometry must not change between marking and clearing.
    std::vector<Line> lines;
    const double z = m_Zoom;
    if (m_bFrame) {
        const int x0 = static_cast<int>((m_TopLeft.x + m_Origin.x) * z);
        const int y0 = static_cast<int>((m_TopLeft.y + m_Origin.y) * z);
        // The far edge is the last screen pixel of the last image pixel: at zoom 4 and origin 0,
        // pixel 10 covers 40 to 43, and (10 + 1) * 4 - 1 gives 43.
        const int x1 = static_cast<int>((m_BottomRight.x + 1 + m_Origin.x) * z) - 1;
        const int y1 = static_cast<int>((m_BottomRight.y + 1 + m_Origin.y) * z) - 1;
        lines.push_back({true, x0, x1, y0});
        lines.push_back({true, x0, x1, y1});
        lines.push_back({false, y0, y1, x0});
        lines.push_back({false, y0, y1, x1});
    }
    const int a = static_cast<int>(PointerArm() * z);
    for (int n : {1, 2}) {
        if (!(n == 1 ? m_bPointer1 : m_bPointer2)) continue;
        const CPoint c = MarkCentre(n == 1 ? m_Pointer1 : m_Pointer2);
        lines.push_back({true, c.x - a, c.x + a, c.y});
        lines.push_back({true, c.x - a, c.x + a, c.y - a});
        lines.push_back({true, c.x - a, c.x + a, c.y + a});
        lines.push_back({false, c.y - a, c.y + a, c.x});
        lines.push_back({false, c.y - a, c.y + a, c.x - a});
        lines.push_back({false, c.y - a, c.y + a, c.x + a});
    }
    return lines;
}

bool CFrame::AllocBuffers(int rows, int columns, int width, int height) {
    if (width == 0) width = GetSystemMetrics(SM_CXSCREEN);
    if (height == 0) height = GetSystemMetrics(SM_CYSCREEN);
    // Existing stores are kept when they are large enough in all four measures. Zero for width or
    // height means the screen size.
    if (m_RowStore && m_ColumnStore && m_RowCap >= rows && m_ColumnCap >= columns &&
        m_StoreWidth >= width && m_StoreHeight >= height)
        return true;
    m_RowCap = rows;
    m_ColumnCap = columns;
    m_StoreWidth = width;
    m_StoreHeight = height;
    m_Marks.assign(static_cast<size_t>(rows + columns), 0);
    m_RowStore = std::make_unique<CBitmap>();
    m_ColumnStore = std::make_unique<CBitmap>();
    const bool ok = m_RowStore->CreateCompatibleBitmap(nullptr, width, rows) &&
                    m_ColumnStore->CreateCompatibleBitmap(nullptr, columns, height);
    // Either both stores exist or neither; SaveAll then marks nothing.
    if (!ok) {
        m_RowStore.reset();
        m_ColumnStore.reset();
    }
    return ok;
}

void CFrame::SaveAll() {
    if (!m_pWindow || !m_RowStore || !m_ColumnStore) return;
    // The window's own picture is what lies under the lines: kept as line indices only,
    // the window restores its pixels from its back buffer (message 1529).
    int row = 0, column = 0;
    for (const Line& l : ListLines()) {
        int& index = l.row ? row : column;
        const int cap = l.row ? m_RowCap : m_ColumnCap;
        if (index >= cap) continue;
        const int lo = std::max(0, std::min(l.a, l.b));
        const int hi = std::min((l.row ? m_StoreWidth : m_StoreHeight) - 1, std::max(l.a, l.b));
        const int limit = l.row ? m_StoreHeight : m_StoreWidth;
        if (hi < lo || l.at < 0 || l.at >= limit) {
            // A line outside the store still uses up its number; otherwise ClearAll would read the
            // marks of the wrong lines.
            ++index;
            continue;
        }
        // Columns use the first m_ColumnCap slots and rows the ones after: with room for 8
        // columns, row 2 is slot 10.
        m_Marks[static_cast<size_t>(l.row ? m_ColumnCap + index : index)] = 1;
        ++index;
    }
}

// Asks for a repaint only if a marked line was found, so calling it twice costs one repaint.
// Before AllocBuffers has run the marks are empty and nothing happens.
void CFrame::ClearAll() {
    if (!m_pWindow || !m_pWindow->IsWindow() || m_Marks.empty()) return;
    int row = 0, column = 0;
    bool any = false;
    for (const Line& l : ListLines()) {
        int& index = l.row ? row : column;
        const int cap = l.row ? m_RowCap : m_ColumnCap;
        if (index >= cap) continue;
        int& mark = m_Marks[static_cast<size_t>(l.row ? m_ColumnCap + index : index)];
        ++index;
        if (!mark) continue;
        mark = 0;
        any = true;
    }
    // The window repaints from its buffer, which never holds the overlay.
    if (any) m_pWindow->Invalidate(FALSE);
}

void CFrame::DrawMark(CDC* dc, CPoint p) const {
    const CPoint c = MarkCentre(p);
    const int a = static_cast<int>(PointerArm() * m_Zoom);
    // Leaves the centre open so the pointed pixel stays visible: with an arm of 20 the cross stops
    // 5 pixels from it on each side.
    const int q = a / 4;
    dc->MoveTo(c.x - a, c.y);
    dc->LineTo(c.x - q, c.y);
    dc->MoveTo(c.x + q, c.y);
    dc->LineTo(c.x + a, c.y);
    dc->MoveTo(c.x, c.y - a);
    dc->LineTo(c.x, c.y - q);
    dc->MoveTo(c.x, c.y + q);
    dc->LineTo(c.x, c.y + a);
    dc->MoveTo(c.x - a, c.y - a);
    dc->LineTo(c.x + a, c.y - a);
    dc->LineTo(c.x + a, c.y + a);
    dc->LineTo(c.x - a, c.y + a);
    dc->LineTo(c.x - a, c.y - a);
}

// Without a device context it only requests a paint and marks the lines; with one it draws them.
// An inactive overlay returns 1 and draws nothing.
int CFrame::Paint(CDC* dc) {
    if (!m_bActive) return 1;
    if (!dc) {
        // Drawn by the window's next paint, into its composition copy.
        if (m_pWindow && m_pWindow->IsWindow()) m_pWindow->Invalidate(FALSE);
        SaveAll();
        return 0;
    }
    CPen red(PS_SOLID, 0, RGB(255, 0, 0));
    CPen green(PS_SOLID, 0, RGB(0, 255, 0));
    dc->SelectObject(static_cast<CGdiObject*>(&red));
    SaveAll();
    if (m_bPointer1) DrawMark(dc, m_Pointer1);
    if (m_bFrame) {
        const double z = m_Zoom;
        // The same arithmetic as in ListLines; a change to one must be made in the other.
        const int x0 = static_cast<int>((m_TopLeft.x + m_Origin.x) * z);
        const int y0 = static_cast<int>((m_TopLeft.y + m_Origin.y) * z);
        const int x1 = static_cast<int>((m_BottomRight.x + 1 + m_Origin.x) * z) - 1;
        const int y1 = static_cast<int>((m_BottomRight.y + 1 + m_Origin.y) * z) - 1;
        dc->MoveTo(x1, y0);
        dc->LineTo(x0, y0);
        dc->LineTo(x0, y1);
        dc->LineTo(x1, y1);
        dc->LineTo(x1, y0);
    }
    if (m_bPointer2) {
        dc->SelectObject(static_cast<CGdiObject*>(&green));
        DrawMark(dc, m_Pointer2);
    }
    dc->SelectStockObject(BLACK_PEN);  // the pens of this call go now
    return 0;
}

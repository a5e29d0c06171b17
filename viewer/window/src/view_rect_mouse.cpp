// The image window's mouse tools and keys: zoom, profiles, distance, hand, pointer, the AOI
// deletion tool, rotation by dragging, and scrolling by keys. The shapes and the selection
// frame tool get the mouse first in the cursor types that share it with them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Frame.h"
#include "ShapeCircle.h"
#include "ShapeCurveLine.h"
#include "ShapeLine.h"
#include "ShapeRectangle.h"
#include "ShapeManager.h"
#include "ViewRect.h"
#include "plat/ui/cursor.h"
#include "plat/ui/winmetrics.h"

namespace {

// Rounds halves up for values from 0: 2.5 gives 3 and 2.4 gives 2. The cast cuts towards zero, so
// it is not meant for negative values.
int roundHalfUp(double v) {
    return static_cast<int>(v + 0.5);
}

// The highest position of a bar: nMax - page + 1, never below 0.
int lastPos(const SCROLLINFO& si) {
    // With nMax 999 and a page of 200 the last position is 800, which shows 800 to 999. A page
    // larger than the range gives 0.
    return std::max(0, si.nMax - static_cast<int>(si.nPage) + 1);
}

}  // namespace

// In a magnified view, moves a window position back to the start of its image pixel: at three
// times, x 10 becomes 9. The floor of 1 guards the division. At other scales the position is
// unchanged.
void CViewRect::snapToPixel(int& x, int& y) const {
    if (m_ScaleInverse < 1) {
        const int m = std::max(1, roundHalfUp(m_ScaleDirect));
        x = (x / m) * m;
        y = (y / m) * m;
    }
}

void CViewRect::scrollBy(int bar, int delta) {
    SCROLLINFO& si = bar == SB_HORZ ? m_HScroll : m_VScroll;
    const int old = si.nPos;
    si.nPos = std::clamp(old + delta, 0, std::max(0, lastPos(si)));
    // At the end of the range nothing moved, so neither the bar nor the picture is touched.
    if (si.nPos == old) return;
    SetBar(bar, si, SIF_POS);
    // Needs both positions, so the old one is kept before the bar is changed.
    StripRedraw(bar, old, si.nPos);
}

// The cursor the selection frame tool and the shapes restore after their own ones: what the
// set-cursor step tells them before each mouse message.
static void tellRestoreCursor(int type, CFrame* frame, CShapeManager* shapes) {
    switch (type) {
        case 1: case 2: case 3: case 4: case 5: case 12: case 13:
            if (frame) frame->SetOldCursor(type);
            if (shapes) shapes->SetOldCursor(type);
            break;
        default:
            break;
    }
}

int CViewRect::LButtonDownInWindow(unsigned int, CPoint p, CWnd* window, unsigned long keys) {
    // The selection frame comes first; a press it takes never reaches the shapes.
    if (m_pFrame && m_pFrame->MouseDown(p)) return 1;
    return m_pShapeManager && m_pShapeManager->MouseDown(p, window, keys) ? 1 : 0;
}

void CViewRect::LButtonUpInWindow(unsigned int, CPoint p) {
    // The release goes to both, unlike the press, so whichever of them holds a drag can end it.
    if (m_pFrame) m_pFrame->MouseUp(p);
    if (m_pShapeManager) m_pShapeManager->MouseUp(p);
}

int CViewRect::MouseMoveInWindow(unsigned int, CPoint p, unsigned long keys) {
    if (m_pFrame && m_pFrame->MouseMove(p)) return 1;
    return m_pShapeManager && m_pShapeManager->MouseMove(p, keys) ? 1 : 0;
}

void CViewRect::OnLButtonDown(UINT flags, CPoint point) {
    tellRestoreCursor(m_CursorType, m_pFrame, m_pShapeManager);
    // A press used by the frame or a shape ends here, so the parent gets neither the button
    // message nor the status request.
    if (m_bShapesFirst && m_NumView > 0 && LButtonDownInWindow(flags, point, this, 0)) return;
    const double s = m_ScaleInverse;
    const int hpos = m_HScroll.nPos, vpos = m_VScroll.nPos;
    int x = point.x, y = point.y;
    // Without a view the type counts as 0, which leaves just the messages to the parent.
    switch (m_NumView > 0 ? m_CursorType : 0) {
        case 1:
            CenterOnPoint(CPoint(x + hpos, y + vpos));
            m_bFullPaintSkip = 0;
            m_bBufferValid = 0;
            Redraw();
            break;
        case 2:
        case 3:
            // The rubber band runs from here to the release.
            SetCapture();
            m_bCaptured = 1;
            // Set for the case that the press turns out to be a click; OnLButtonUp clears it when
            // a real band was drawn.
            m_bZoomAtPoint = 1;
            // Window coordinates for the band. The measuring line stores image pixels in the same
            // members, and the hand stores scrolled positions.
            m_DragX = x;
            m_DragY = y;
            break;
        case 4: {
            // Uses the position kept by the last mouse move, not the point of this message. Scroll
            // 100 and mouse 50 at two image pixels per screen pixel give row 300. A row below the
            // image is ignored.
            const int row = roundHalfUp((vpos + m_MouseY) * s);
            if (row < ImageHeight()) ShowProfile(1, row);
            break;
        }
        case 5: {
            const int column = roundHalfUp((hpos + m_MouseX) * s);
            if (column < ImageWidth()) ShowProfile(0, column);
            break;
        }
        case 12:
            SetCapture();
            m_bCaptured = 1;
            snapToPixel(x, y);
            // Window position plus scroll, times image pixels per screen pixel: (100 + 20) * 0.5 =
            // 60.
            m_DragX = static_cast<int>((hpos + x) * s);
            m_DragY = static_cast<int>((vpos + y) * s);
            if (m_pMeasureLine) {
                m_pMeasureLine->SetPos(m_DragX, m_DragY, 32);
                m_pMeasureLine->SetPos(m_DragX, m_DragY, 64);
                m_pMeasureLine->ShowShape(1);
            }
            if (m_pShapeManager) m_pShapeManager->MouseDown(CPoint(x, y), this, 0);
            break;
        case 13:
            // The sign bit of GetKeyState means the key is down. With Control the hand rotates
            // instead of moving, and the parent is not told of the press.
            if (GetKeyState(VK_CONTROL) < 0) {
                PawRotateModeBegin(point);
                return;
            }
            SetCapture();
            m_bCaptured = 1;
            snapToPixel(x, y);
            // The place in the scrolled picture that was gripped; panTo tries to keep it under the
            // mouse.
            m_DragX = hpos + x;
            m_DragY = vpos + y;
            break;
        case 15:
        case 17:
        case 18: {
            SetCapture();
            m_bCaptured = 1;
            snapToPixel(x, y);
            if (!m_pShapeManager) break;
            m_pShapeManager->ClearAll();
            CShapeVirtual* current = m_CursorType == 15   ? static_cast<CShapeVirtual*>(m_pAoiCurve)
                                     : m_CursorType == 17 ? static_cast<CShapeVirtual*>(m_pAoiCircle)
                                                          : static_cast<CShapeVirtual*>(m_pAoiRect);
            // A shape is still being built, so this press belongs to it; for the closed line that
            // is how further vertices arrive.
            if (m_bAoiInConstruction && current) {
                m_pShapeManager->MouseDown(CPoint(x, y), this, 0);
                break;
            }
            // Copied before the shape calls, so the type set again below is the one the press
            // began with.
            const int type = m_CursorType;
            CShapeVirtual* shape = nullptr;
            // The member marks the shape under construction, while the manager receives the same
            // object through AddShape. Clearing the member later does not delete the shape.
            if (type == 15) shape = m_pAoiCurve = new CShapeCurveLine(nullptr);
            if (type == 17) shape = m_pAoiCircle = new CShapeCircle(nullptr);
            if (type == 18) shape = m_pAoiRect = new CShapeRectangle(nullptr);
            shape->ShowShape(1);
            m_pShapeManager->AddShape(shape);
            m_pShapeManager->SetCaprture(shape);
            m_pShapeManager->MouseDown(CPoint(x, y), this, 0);
            m_pShapeManager->ShowShape(shape, 1);
            SetCursorType(type);
            // OnMouseMove and OnLButtonUp look at this flag before the capture, so it must be 0
            // for the moves to reach the construction branch. It is set after SetCursorType so
            // that the call cannot leave another value.
            m_bShapesFirst = 0;
            m_bAoiInConstruction = 1;
            break;
        }
        case 16:
            // Uses the unsnapped point; a press beside the shapes deletes nothing.
            if (m_pShapeManager)
                if (CShapeVirtual* shape = m_pShapeManager->GetShapeOnCursor(point))
                    m_pShapeManager->SetShapeDelete(shape, 1);
            break;
        default:
            break;
    }
    // Sent first and handled at once; the posted status request is processed afterwards. For tools
    // that snap, the parent receives the snapped position.
    SendToParent(viewmsg::kLButtonDown, static_cast<WPARAM>(x), y);
    PostToParent(viewmsg::kStatus, 1, 0);
}

void CViewRect::panTo(CPoint p) {
    int x = p.x, y = p.y;
    snapToPixel(x, y);
    const auto wanted = [](int drag, int pos, int at, const SCROLLINFO& si, int client) {
        // The scroll that brings the gripped place back under the mouse: gripped at 500, scroll
        // 300 and mouse at 180 give 20. To the left it may not go past position 0.
        int d = drag - pos - at;
        if (d < 0) return std::max(d, -pos);
        // Scrolling right makes sense only if the range is longer than a page; otherwise the
        // picture fits and stays.
        if (static_cast<int>(si.nPage) <= si.nMax - si.nMin)
            return std::max(0, std::min(d, si.nMax - (client + pos + 1)));
        return 0;
    };
    const int dx = wanted(m_DragX, m_HScroll.nPos, x, m_HScroll, m_ViewWidth);
    const int dy = wanted(m_DragY, m_VScroll.nPos, y, m_VScroll, m_ViewHeight);
    if (dx) scrollBy(SB_HORZ, dx);
    if (dy) scrollBy(SB_VERT, dy);
    // The overlays keep their own origin from the scroll bars, so they are told after both bars
    // have moved.
    ShapeSetBegPoint();
    // Taken again from the position reached. When the picture has hit its edge, the mouse does not
    // build up a distance that it would have to travel back first.
    m_DragX = x + m_HScroll.nPos;
    m_DragY = y + m_VScroll.nPos;
}

// The band runs from the press to the mouse; it is shown over the picture by the next paint
// and goes with the paint after it is hidden (the back buffer never holds it).
void CViewRect::setBand(bool shown, CPoint to) {
    // Sorted so that left and top are never larger than right and bottom, whichever way the mouse
    // went; invertBand counts on that.
    const RECT band = shown ? RECT{std::min<int>(m_DragX, to.x), std::min<int>(m_DragY, to.y),
                                   std::max<int>(m_DragX, to.x), std::max<int>(m_DragY, to.y)}
                            : RECT{};
    // Hiding a band that is not shown must not cause a repaint.
    if (!shown && !m_bBand) return;
    m_bBand = shown ? 1 : 0;
    m_Band = band;
    Invalidate(FALSE);
    // Paints at once, so the band keeps up with the mouse.
    UpdateWindow();
}

void CViewRect::invertBand(unsigned char* bits, int stride, int width, int height) const {
    if (!m_bBand || !bits) return;
    const auto invert = [&](int x, int y) {
        // With the mouse captured the band can reach outside the window, so each pixel is checked
        // against the buffer before it is written.
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        unsigned char* p = bits + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
        for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(255 - p[c]);
    };
    const int l = m_Band.left, t = m_Band.top, r = m_Band.right, b = m_Band.bottom;
    // Inverting a pixel twice would restore it, so each one is touched once. The horizontal edges
    // include the corners, the vertical ones run from t + 1 to b - 1, and a band of one row or one
    // column skips its second edge.
    for (int x = l; x <= r; ++x) {
        invert(x, t);
        if (b != t) invert(x, b);
    }
    for (int y = t + 1; y < b; ++y) {
        invert(l, y);
        if (r != l) invert(r, y);
    }
}

void CViewRect::OnMouseMove(UINT flags, CPoint point) {
    tellRestoreCursor(m_CursorType, m_pFrame, m_pShapeManager);
    // The shape construction tools from 15 up, and types 0 and 6, do not get their cursor here.
    if (m_CursorType != 0 && m_CursorType != 6 && m_CursorType < 15)
        if (HCURSOR c = CursorOfType(m_CursorType)) SetWindowCursor(this, c);
    if (m_NumView > 0) {
        // Kept for the profile tools, which read the position at the next press.
        m_MouseX = point.x;
        m_MouseY = point.y;
        if (m_bShapesFirst) {
            MouseMoveInWindow(flags, point, 0);
        } else if (m_bRotateMode) {
            PawRotateModeMove(point);
        } else if (m_bCaptured) {
            switch (m_CursorType) {
                case 12: case 15: case 17: case 18:
                    if (m_pShapeManager) m_pShapeManager->MouseMove(point, 0);
                    break;
                case 13:
                    panTo(point);
                    // While the hand moves the picture, the parent gets neither the status request
                    // nor the mouse message.
                    return;
                case 2: case 3:
                    setBand(true, point);
                    break;
                default:
                    break;
            }
        }
        PostToParent(viewmsg::kStatus, 1, 0);
    }
    SendToParent(viewmsg::kMouseMove, static_cast<WPARAM>(point.x), point.y);
}

void CViewRect::OnLButtonUp(UINT flags, CPoint point) {
    if (m_bShapesFirst) {
        LButtonUpInWindow(flags, point);
    } else if (m_bCaptured) {
        m_bCaptured = 0;
        ReleaseCapture();
        // Rotation starts from the hand tool, so it has to be recognised before the test for type
        // 13.
        if (m_bRotateMode) {
            PawRotateModeEnd(point);
        } else if (m_CursorType == 12) {
            if (m_pShapeManager) m_pShapeManager->MouseUp(point);
            if (m_pMeasureLine) m_pMeasureLine->ShowShape(0);
        } else if (m_CursorType == 13) {
            m_bBufferValid = 0;
            Redraw();
        } else if (m_CursorType == 2 || m_CursorType == 3) {
            // The band is taken off the screen before the scale changes; the rectangle is then
            // worked out again from press and release, since setBand has emptied its own copy.
            setBand(false, point);
            RECT band{std::min<int>(m_DragX, point.x), std::min<int>(m_DragY, point.y),
                      std::max<int>(m_DragX, point.x), std::max<int>(m_DragY, point.y)};
            // One side over 10 pixels is enough: 12 by 3 zooms to the band, 10 by 10 counts as a
            // click.
            if (band.right - band.left > 10 || band.bottom - band.top > 10) {
                m_bZoomAtPoint = 0;
                ScaleToRect(band, m_CursorType == 2);
            } else {
                // A click: one step about the pressed point.
                m_MouseX = m_DragX;
                m_MouseY = m_DragY;
                if (m_CursorType == 2)
                    DecreaseScale();
                else
                    IncreaseScale();
            }
        } else if (m_CursorType == 15) {
            m_bCaptured = 1;  // the closed line goes on collecting vertices
            // The capture was given up at the top of this branch and is taken back, as the line
            // needs the mouse until the double click.
            SetCapture();
            if (m_pShapeManager) m_pShapeManager->MouseUp(point);
            if (m_pShapeManager && m_pAoiCurve) m_pShapeManager->ShowShape(m_pAoiCurve, 1);
        } else if (m_CursorType == 17 || m_CursorType == 18) {
            if (m_pShapeManager) {
                // The shape gets its release while it still holds the manager's capture.
                m_pShapeManager->MouseUp(point);
                m_pShapeManager->SetCaprture(nullptr);
            }
            if (m_CursorType == 17) m_pAoiCircle = nullptr;  // the shape stays in the manager
            if (m_CursorType == 18) m_pAoiRect = nullptr;
            SetCursorType(1);
            m_bAoiInConstruction = 0;
        }
    }
    SendToParent(viewmsg::kLButtonUp, static_cast<WPARAM>(point.x), point.y);
}

void CViewRect::OnLButtonDblClk(UINT, CPoint point) {
    // The double click is what ends a closed line here; the button release keeps it open. The
    // capture, the member and the construction flag are all reset, so the next press with this
    // tool starts a new shape.
    if (m_CursorType == 15 && m_pShapeManager) {
        // The closed line is finished; the second call reaches it as the pointer tool.
        m_pShapeManager->MouseDbClk(point, this, 0);
        m_pShapeManager->SetCaprture(nullptr);
        m_pAoiCurve = nullptr;
        m_bCaptured = 0;
        ReleaseCapture();
        m_bAoiInConstruction = 0;
        SetCursorType(1);
        m_pShapeManager->MouseDbClk(point, this, 0);
    } else if (m_bShapesFirst && m_pShapeManager) {
        m_pShapeManager->MouseDbClk(point, this, 0);
    }
    SendToParent(viewmsg::kLButtonDblClk, static_cast<WPARAM>(point.x), point.y);
}

void CViewRect::OnRButtonDown(UINT, CPoint point) {
    SendToParent(viewmsg::kRButtonDown, static_cast<WPARAM>(point.x), point.y);
}

void CViewRect::OnRButtonUp(UINT, CPoint point) {
    SendToParent(viewmsg::kRButtonUp, static_cast<WPARAM>(point.x), point.y);
    // The context menu follows the release of the right button.
    if (m_NumView == 0) return;
    // No menu while the frame or a shape is being dragged. The parent has had the release message
    // by then in any case.
    if (m_bShapesFirst) {
        if (m_pFrame && m_pFrame->RMouseDown()) return;
        if (m_pShapeManager && m_pShapeManager->RMouseDown()) return;
    }
    CPoint screen = point;
    ClientToScreen(&screen);
    SendToParent(viewmsg::kContextMenu, static_cast<WPARAM>(screen.x), screen.y);
}

void CViewRect::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    // Keys go to the frame, which turns Control keys into commands and passes the rest back
    // through KeyDown.
    if (CWnd* parent = GetParent()) {
        parent->SendMessage(WM_KEYDOWN, ch, MAKELPARAM(static_cast<WORD>(repeat), static_cast<WORD>(flags)));
        return;
    }
    // Reached only without a parent; with one, the parent decides whether the key comes back.
    KeyDown(ch);
}

void CViewRect::KeyDown(unsigned int vk) {
    if (m_NumView == 0) return;
    // When magnified the step is 10 image pixels, so at three times it is 30 screen pixels and
    // stays on pixel borders. Otherwise it is 10 screen pixels.
    const int step = m_ScaleInverse < 1 ? 10 * roundHalfUp(m_ScaleDirect) : 10;
    SCROLLINFO* bar = nullptr;
    int target = 0;
    switch (vk) {
        case VK_PRIOR: bar = &m_VScroll; target = m_VScroll.nPos - static_cast<int>(m_VScroll.nPage); break;
        case VK_NEXT: bar = &m_VScroll; target = m_VScroll.nPos + static_cast<int>(m_VScroll.nPage); break;
        case VK_END: bar = &m_HScroll; target = lastPos(m_HScroll); break;
        case VK_HOME: bar = &m_HScroll; target = 0; break;
        case VK_LEFT: bar = &m_HScroll; target = m_HScroll.nPos - step; break;
        case VK_UP: bar = &m_VScroll; target = m_VScroll.nPos - step; break;
        case VK_RIGHT: bar = &m_HScroll; target = m_HScroll.nPos + step; break;
        case VK_DOWN: bar = &m_VScroll; target = m_VScroll.nPos + step; break;
        // The scale keys return at once, as no bar has been chosen for the code below.
        case VK_ADD: IncreaseScale(); return;
        case VK_SUBTRACT: DecreaseScale(); return;
        default: return;
    }
    // The targets above may lie outside the range, such as page up near the top, and are cut here
    // in one place.
    bar->nPos = std::clamp(target, 0, lastPos(*bar));
    SetBar(bar == &m_HScroll ? SB_HORZ : SB_VERT, *bar, SIF_POS);
    ShapeSetBegPoint();
    m_bBufferValid = 0;
    Redraw();
    PostToParent(viewmsg::kStatus, 1, 0);
}

// ---- rotation by dragging

namespace {
double angleAbout(CPoint p, int cx, int cy) {
    if (p.x == cx) return p.y < cy ? M_PI / 2 : -M_PI / 2;
    return std::atan2(static_cast<double>(p.x - cx), static_cast<double>(cy - p.y));
}
}  // namespace

void CViewRect::PawRotateModeBegin(CPoint p) {
    if (!IsViewerFree()) return;
    // The frame closes the dialogs that conflict with the affine display, or refuses.
    if (CWnd* parent = GetParent())
        if (parent->SendMessage(viewmsg::kRotateRequest, 0, 0) != 0) return;
    RECT c{};
    GetClientRect(&c);
    const int cw = c.right - c.left, ch = c.bottom - c.top;
    // Twice the window height: the upper half is what is shown, the lower half keeps the unrotated
    // picture. Each step can then turn the original and not the last result, so errors do not add
    // up.
    if (!CreateBitmap(cw, 2 * ch)) return;
    m_SecondHalfRow = ch;
    // A picture smaller than the window is copied and turned at its own size; its centre, not that
    // of the window, is the pivot.
    m_RotateWidth = std::min(cw, static_cast<int>(m_DisplayWidth * m_ScaleDirect));
    m_RotateHeight = std::min(ch, static_cast<int>(m_DisplayHeight * m_ScaleDirect));
    for (int row = 0; row < m_RotateHeight; ++row)
        std::memcpy(m_pBitmapBits + static_cast<size_t>(ch + row) * m_BitmapLineSize,
                    m_pBitmapBits + static_cast<size_t>(row) * m_BitmapLineSize,
                    static_cast<size_t>(3) * m_RotateWidth);
    m_DragX = p.x;
    m_DragY = p.y;
    SetCapture();
    // Set last, so a refusal further up leaves the window out of rotation mode.
    m_bRotateMode = 1;
    m_bCaptured = 1;
}

void CViewRect::PawRotateModeMove(CPoint p) {
    if (!m_bRotateMode) return;
    const int cx = m_RotateWidth / 2, cy = m_RotateHeight / 2;
    // The angle since the press, not since the last move, because the source in the lower half is
    // not rotated.
    const double d = angleAbout(p, cx, cy) - angleAbout(CPoint(m_DragX, m_DragY), cx, cy);
    int flipV = 0, flipH = 0;
    double sx = 1, sy = 1, angle = 0;
    GetAffineData(flipV, flipH, sx, sy, angle);
    double shown = angle - d * 180.0 / M_PI;
    // The parent gets the address of a local variable, which works because the message is sent and
    // finished before this method goes on. It must not become a posted message.
    SendToParent(viewmsg::kRotateAngle, 0, reinterpret_cast<LPARAM>(&shown));
    RECT c{};
    GetClientRect(&c);
    const double co = std::cos(d), si = std::sin(d);
    // The last two arguments keep the centre in place: x * co + y * si plus the first gives cx
    // again for the point (cx, cy), and likewise for cy. For an angle of 0 both are 0.
    AffineRotate(m_pBitmapBits, m_BitmapLineSize, 0, 0, c.right - c.left, c.bottom - c.top,
                 m_pBitmapBits + static_cast<size_t>(m_SecondHalfRow) * m_BitmapLineSize,
                 m_BitmapLineSize, 0, 0, m_RotateWidth, m_RotateHeight, co, si,
                 cx - (cx * co + cy * si), cy - (cy * co - cx * si));
    m_bBufferValid = 1;
    Invalidate(FALSE);
    UpdateWindow();
}

void CViewRect::PawRotateModeEnd(CPoint p) {
    m_bRotateMode = 0;
    const int cx = m_RotateWidth / 2, cy = m_RotateHeight / 2;
    const double d = angleAbout(p, cx, cy) - angleAbout(CPoint(m_DragX, m_DragY), cx, cy);
    int flipV = 0, flipH = 0;
    double sx = 1, sy = 1, angle = 0;
    GetAffineData(flipV, flipH, sx, sy, angle);
    // The moves only showed a preview; the angle is stored here, converted from radians to
    // degrees. Mirroring and scales are read first and passed back unchanged.
    SetAffineData(1, flipV, flipH, sx, sy, angle - d * 57.29577951308232);
    // The buffer still holds the preview, so it is dropped before the redraw.
    m_bBufferValid = 0;
    Redraw();
}

// The magnifier window over an image window's selection frame.
#include "MagnifFrame.h"

#include <algorithm>

#include "FrameMessages.h"
#include "ShapeVirtual.h"
#include "ViewRect.h"
#include "ViewerPlacement.h"
#include "plat/ui/dc.h"
#include "plat/resources.h"
#include "plat/ui/messages.h"
#include "plat/ui/minsize.h"
#include "plat/ui/popupmenu.h"
#include "plat/ui/showevents.h"
#include "plat/ui/winmetrics.h"

namespace {
// The smallest window the window manager keeps (the usual system minimum).
constexpr int kMinWidth = 112, kMinHeight = 27;
// Sent to the image window's parent with kClosedCode when the magnifier hides itself, either on
// WM_CLOSE or because the selection frame is no longer visible.
constexpr UINT kToolClosed = 1525;

// The cursor over the view area follows the image window's cursor type: the sizing arrows
// while the selection frame's border or inside is under the pointer, the magnifier's own
// small cross otherwise.
HCURSOR cursorOfType(int type) {
    switch (type) {
        case 7: return LoadCursorById(IDC_SIZEALL);
        case 8: return LoadCursorById(IDC_SIZENS);
        case 9: return LoadCursorById(IDC_SIZEWE);
        case 10: return LoadCursorById(IDC_SIZENWSE);
        case 11: return LoadCursorById(IDC_SIZENESW);
        default: return LoadCursorById(1868);
    }
}
}  // namespace

void CMagnifWnd::OnPaint() {
    CPaintDC dc(this);
    m_frame->PaintView(&dc);
}

void CMagnifWnd::OnLButtonDown(UINT flags, CPoint p) {
    CWnd::OnLButtonDown(flags, p);
    // The point is turned into image coordinates first, because the image window does the
    // dragging. A nonzero result kept in m_drag holds back the context menu until the left button
    // goes up.
    m_drag = m_frame->Image()->LButtonDownInWindow(flags, m_frame->ToImage(p), this, 3);
}

void CMagnifWnd::OnLButtonUp(UINT flags, CPoint p) {
    CWnd::OnLButtonUp(flags, p);
    m_frame->Image()->LButtonUpInWindow(flags, m_frame->ToImage(p));
    m_drag = 0;
}

void CMagnifWnd::OnMouseMove(UINT flags, CPoint p) {
    CWnd::OnMouseMove(flags, p);
    m_frame->Image()->MouseMoveInWindow(flags, m_frame->ToImage(p), 3);
    SetWindowCursor(this, cursorOfType(m_frame->Image()->GetCursorType()));
}

void CMagnifWnd::OnRButtonUp(UINT flags, CPoint p) {
    CWnd::OnRButtonUp(flags, p);
    if (m_drag) return;  // the right button ends nothing while the frame is dragged
    CPoint screen = p;
    ClientToScreen(&screen);
    m_frame->ShowContextMenu(screen);
}

CMagnifFrame::CMagnifFrame(CViewRect* image) : m_image(image) {}

CMagnifFrame::~CMagnifFrame() {
    // Takes back the registration made in CreateMagnifier(). It needs the window handle, so it has
    // to come before DestroyWindow().
    if (m_image && GetSafeHwnd()) m_image->DeleteShapeFrameOwner(GetSafeHwnd());
    if (m_memory) m_memory->SelectObject(static_cast<CGdiObject*>(nullptr));
    DestroyWindow();
}

BOOL CMagnifFrame::CreateMagnifier() {
    if (!Create(nullptr, "100%", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, CRect(0, 0, 256, 256), m_image, 0))
        return FALSE;
    if (!m_view.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, 0)) return FALSE;
    SetWindowCursor(&m_view, cursorOfType(0));
    SetWindowPos(nullptr, 0, 0, 256, 256, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT w{}, c{};
    GetWindowRect(&w);
    GetClientRect(&c);
    // Border sizes are window size minus client size, for example 256 - 240 = 16. The fitting code
    // adds them to get from the zoomed frame to a window size and subtracts them to get back.
    m_metrics.borderWidth = (w.right - w.left) - (c.right - c.left);
    m_metrics.borderHeight = (w.bottom - w.top) - (c.bottom - c.top);
    m_metrics.minWidth = kMinWidth;
    m_metrics.minHeight = kMinHeight;
    // On a screen 1920 pixels wide this gives 1910. Past that limit FitWindow() shrinks the
    // selection frame instead of enlarging the window.
    m_metrics.maxWidth = GetSystemMetrics(SM_CXSCREEN) - 10;
    m_metrics.maxHeight = GetSystemMetrics(SM_CYSCREEN) - 10;
    // The toolkit keeps the window at least that large, so a frame narrower than the smallest
    // window leaves the hatched rest beside it (and the title stays readable).
    plat::ui::SetMinimumClientSize(this, m_metrics.minWidth - m_metrics.borderWidth,
                                   m_metrics.minHeight - m_metrics.borderHeight);
    if (m_image) m_image->AddShapeFrameOwner(GetSafeHwnd());
    // Beside its viewer, not over it or over the master panel.
    if (m_image) PlaceBesideOwner(this, m_image);
    plat::ui::SendShowMessages(this);
    ShowWindow(SW_SHOW);
    return TRUE;
}

LRESULT CMagnifFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SHOWWINDOW: {
            const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
            OnShow(wParam != 0);
            return r;
        }
        case shapemsg::kChanged:
            // Changes are ignored while the magnifier is hidden, as OnShow() fits the frame afresh
            // at the next showing.
            if (lParam == shapemsg::kChangedShape && m_shown) OnFrameChanged();
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == kZoomIn) {
                ZoomIn();
                return 0;
            }
            if (LOWORD(wParam) == kZoomOut) {
                ZoomOut();
                return 0;
            }
            break;
        case WM_CLOSE:
            // Closing only hides the window. The message is not passed to the base class, whose
            // default handling would destroy it, so the same object can be shown again.
            if (CWnd* viewer = m_image ? m_image->GetParent() : nullptr) viewer->SendMessage(kToolClosed, kClosedCode, 0);
            ShowWindow(SW_HIDE);
            return 0;
        default:
            break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

RECT CMagnifFrame::Frame() const {
    RECT r{};
    if (m_image) m_image->GetShapeFrameRect(&r);
    return r;
}

CPoint CMagnifFrame::ToImage(CPoint p) const {
    const POINT q = magnif::ToImage(POINT{p.x, p.y}, Frame(), m_zoom.s);
    return CPoint(q.x, q.y);
}

UINT CMagnifFrame::ShowContextMenu(CPoint screen) {
    const bool ru = plat::UiLanguage() == plat::kLangRussian;
    const UINT chosen = plat::ui::TrackPopupMenuAt(
        this, screen, {{kZoomIn, ru ? "Увеличить" : "Zoom In"}, {kZoomOut, ru ? "Уменьшить" : "Zoom Out"}});
    // The choice takes the same WM_COMMAND path as a command from elsewhere, so zooming is handled
    // in one place. Zero sends nothing.
    if (chosen) SendMessage(WM_COMMAND, chosen, 0);
    return chosen;
}

void CMagnifFrame::SetTitleFromZoom() { SetWindowText(magnif::Title(m_zoom.m).c_str()); }

void CMagnifFrame::OnShow(bool shown) {
    // Must be set before the frame is shown below: WindowProc() drops change messages while
    // m_shown is 0, and OnSize() and Repaint() return early as well.
    m_shown = shown ? 1 : 0;
    if (!shown || !m_image) return;
    m_zoom = magnif::Zoom{};
    SetTitleFromZoom();
    if (m_image->IsShapeFrameVisible()) {
        if (FitToFrame()) Repaint();
    } else {
        m_image->ShowShapeFrame(1);  // its change message fits and repaints
    }
}

void CMagnifFrame::OnFrameChanged() {
    // A frame that is still visible was moved or resized, so the window follows it. Otherwise the
    // magnifier has nothing to show and goes the same way as on WM_CLOSE.
    if (m_image->IsShapeFrameVisible()) {
        if (FitToFrame()) Repaint();
        return;
    }
    if (CWnd* viewer = m_image->GetParent()) viewer->SendMessage(kToolClosed, kClosedCode, 0);
    ShowWindow(SW_HIDE);
}

// Brings the window to the size the selection frame needs at the current zoom, or cuts the frame
// when that size exceeds the maximum. The result tells the caller whether to call Repaint().
bool CMagnifFrame::FitToFrame() {
    RECT w{};
    GetWindowRect(&w);
    const magnif::Fit fit = magnif::FitWindow(Frame(), m_zoom, SIZE{w.right - w.left, w.bottom - w.top}, m_metrics);
    // The window opened beside its viewer at its first size; at the size that first shows the
    // frame it goes beside again (later the place is the user's).
    const bool first = !m_placedAfterFit;
    m_placedAfterFit = true;
    if (fit.action == magnif::Fit::Resize) {
        SetWindowPos(nullptr, 0, 0, fit.window.cx, fit.window.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (first && m_image) PlaceBesideOwner(this, m_image);
    }
    if (fit.action == magnif::Fit::ShrinkFrame) {
        RECT r = fit.frame;
        m_image->SetShapeFrameRect(&r);
    }
    return fit.repaint();
}

// A size that would take the frame past the image's right or bottom edge is pulled back
// there; true when the window was resized (its own size message follows).
bool CMagnifFrame::LimitSize() {
    // SetWindowPos() below sends a size message that comes back here through OnSize(). The flag
    // makes that inner call return false, so it goes on to lay out the view at the limited size.
    if (m_limiting || !m_image) return false;
    RECT w{};
    GetWindowRect(&w);
    const RECT limited = magnif::LimitDraggedRect(w, Frame(), m_zoom, m_metrics, m_image->ImageWidth(),
                                                  m_image->ImageHeight());
    // The limit never goes below the minimum size: if only 80 pixels are left before the image's
    // edge, the width still becomes 112 and PaintView() hatches the rest.
    const int cx = std::max<int>(limited.right - limited.left, m_metrics.minWidth);
    const int cy = std::max<int>(limited.bottom - limited.top, m_metrics.minHeight);
    if (cx >= w.right - w.left && cy >= w.bottom - w.top) return false;
    m_limiting = true;
    SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_limiting = false;
    return true;
}

void CMagnifFrame::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // Sizes that arrive while the window is being created or is hidden must not reach the
    // selection frame, or the initial 256 by 256 would overwrite the user's selection.
    if (!m_shown || !m_view.GetSafeHwnd()) return;
    if (LimitSize()) {
        // The message's cx and cy describe the size before the limit, so the client area is read
        // again.
        RECT c{};
        GetClientRect(&c);
        cx = c.right - c.left;
        cy = c.bottom - c.top;
    }
    m_view.SetWindowPos(nullptr, 0, 0, cx + 1, cy + 1, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r{};
    // The frame follows the window here, while in FitToFrame() the window follows the frame. The
    // two do not chase each other because FrameForClient() returns false once the frame already
    // matches the client size.
    if (m_image && magnif::FrameForClient(Frame(), SIZE{cx, cy}, m_zoom.s, &r)) m_image->SetShapeFrameRect(&r);
}

void CMagnifFrame::ZoomIn() {
    const magnif::Zoom next = magnif::ZoomIn(m_zoom);
    RECT r = magnif::FrameAfterZoomIn(Frame(), m_zoom.s, next.s);
    // The new zoom must be in place before the frame changes, since the change handler fits and
    // paints with m_zoom. Nothing is fitted or painted here; OnFrameChanged() does that.
    m_zoom = next;
    SetTitleFromZoom();
    if (m_image) m_image->SetShapeFrameRect(&r);
}

void CMagnifFrame::ZoomOut() {
    const magnif::Zoom next = magnif::ZoomOut(m_zoom);
    // Unlike zooming in, this enlarges the frame, so the image size is needed to clip it. With no
    // image the zeros do no harm, as the result is then not used.
    RECT r = magnif::FrameAfterZoomOut(Frame(), m_zoom.s, next.s, m_image ? m_image->ImageWidth() : 0,
                                       m_image ? m_image->ImageHeight() : 0);
    m_zoom = next;
    SetTitleFromZoom();
    if (m_image) m_image->SetShapeFrameRect(&r);
}

void CMagnifFrame::Repaint() {
    if (!m_shown || !m_image || !m_image->IsViewerFree()) return;
    RECT c{};
    m_view.GetClientRect(&c);
    const int cw = c.right - c.left, ch = c.bottom - c.top;
    if (cw <= 0 || ch <= 0) return;
    if (m_bitmapWidth < cw || m_bitmapHeight < ch) {
        // Half as much again is allocated, so that dragging the window larger does not need a new
        // bitmap at every step. The width is rounded up to a multiple of four: a view 401 wide
        // gives 601, then 604. The screen size caps the reserve, and std::max below still covers a
        // view larger than the screen.
        const int width = (std::min(cw * 3 / 2, GetSystemMetrics(SM_CXSCREEN)) + 3) / 4 * 4;
        const int height = std::min(ch * 3 / 2, GetSystemMetrics(SM_CYSCREEN));
        auto bitmap = std::make_unique<CBitmap>();
        unsigned char* bits = bitmap->CreateDIBSection24(std::max(width, cw), std::max(height, ch));
        // On failure the old bitmap, its bits and its sizes stay as they were, and nothing is
        // drawn this time.
        if (!bits) return;
        if (!m_memory) {
            m_memory = std::make_unique<CDC>();
            m_memory->CreateCompatibleDC(nullptr);
        }
        m_memory->SelectObject(static_cast<CGdiObject*>(nullptr));
        m_memory->SelectObject(bitmap.get());
        // The old bitmap is freed by this assignment, so the new one has to be selected into the
        // memory context first.
        m_bitmap = std::move(bitmap);
        m_bits = bits;
        m_bitmapWidth = std::max(width, cw);
        m_bitmapHeight = std::max(height, ch);
        m_lineSize = m_bitmap->GetStride();
    }
    const RECT in = magnif::InnerRect(Frame());
    // The origin is given in zoomed pixels, not image pixels: an inner left edge of 100 at
    // magnification 2 starts at 200.
    m_image->DrawRect(nullptr, m_bits, m_lineSize, 0, 0, static_cast<int>(in.left * m_zoom.m),
                      static_cast<int>(in.top * m_zoom.m), cw, ch, m_zoom.s, 0);
    CClientDC dc(&m_view);
    PaintView(&dc);
}

void CMagnifFrame::PaintView(CDC* dc) {
    // There is no memory context until the first successful Repaint(), and a paint message can
    // come earlier. Later ones copy the kept bitmap without asking the image to draw again.
    if (!m_memory) return;
    RECT c{};
    m_view.GetClientRect(&c);
    const int cw = c.right - c.left, ch = c.bottom - c.top;
    // The view may have grown since the bitmap was made, so the copy stops at the smaller of the
    // two widths. What the selection frame does not cover is hatched.
    const int painted = magnif::PaintedWidth(std::min(cw, m_bitmapWidth), Frame(), m_zoom.m);
    dc->BitBlt(0, 0, painted, std::min(ch, m_bitmapHeight), m_memory.get(), 0, 0, SRCCOPY);
    if (painted < cw) {
        CBrush hatch(HS_DIAGCROSS, 0);
        const RECT rest{painted, 0, cw, ch};
        dc->FillRect(&rest, &hatch);
    }
}

// The image window's scale model, scroll bars and resizing.
#include <algorithm>
#include <cmath>

#include "Frame.h"
#include "ShapeManager.h"
#include "ViewRect.h"

namespace {
// Adds a half and truncates, so it rounds to nearest only for values from 0 up: 2.5 gives 3, but
// -2.6 gives -2.
int RoundHalf(double v) {
    return static_cast<int>(v + 0.5);
}
}  // namespace

// Without a window nothing is shown, but the scroll members keep their values and the arithmetic
// here still works. The page is adjusted in a copy so that the stored record stays unchanged.
void CViewRect::SetBar(int bar, SCROLLINFO& info, UINT mask) {
    if (!IsWindow()) return;
    info.cbSize = sizeof(SCROLLINFO);
    info.fMask = mask;
    SCROLLINFO shown = info;
    // An empty range shows no bar (a page of 0 would leave an empty one on screen).
    if (shown.nMax <= shown.nMin && shown.nPage == 0) shown.nPage = 1;
    SetScrollInfo(bar, &shown, TRUE);
}

void CViewRect::ReadScrollBars() {
    // The bars keep what was set last; the members are that record.
}

int CViewRect::GetScrollPos(int bar) const {
    if (bar == 0) return m_PaintedHPos;
    if (bar == 1) return m_PaintedVPos;
    return 0;
}

// Scroll positions are in screen pixels, so the scale turns them into image units: position 50 at
// scale 2 gives an origin of -100. Needed after each change of position or scale, or the shapes
// would drift from the image.
void CViewRect::ShapeSetBegPoint() {
    ReadScrollBars();
    if (m_pFrame) m_pFrame->SetBegPoint();
    if (m_pShapeManager)
        m_pShapeManager->SetBegPoint(m_ViewWidth, m_ViewHeight,
                                     -static_cast<int>(m_HScroll.nPos * m_ScaleInverse),
                                     -static_cast<int>(m_VScroll.nPos * m_ScaleInverse));
}

// The scale is image pixels per screen pixel: 4 shows the image at a quarter of its size. Both
// scroll positions go back to 0, so a caller that wants to keep its place must note it before and
// centre afterwards. Redrawing is also left to the caller.
void CViewRect::SetScaleInverse(double s) {
    if (m_NumView == 0) return;
    if (s == 0) s = 1;
    // Written as a negation so that NaN is refused too. A scale as large as the longer image side
    // is also refused, and the old one stays in force.
    if (!(s > 0) || s >= std::max(m_ImageWidth, m_ImageHeight)) return;
    m_bScaling = 1;
    m_ScaleInverse = s;
    m_ScaleDirect = 1.0 / s;
    for (int i = 0; i < m_NumView; ++i)
        if (m_Views[static_cast<size_t>(i)]->IsActive()) m_Views[static_cast<size_t>(i)]->SetScale(s);
    m_HScroll.nMin = m_VScroll.nMin = 0;
    // The range is the displayed size in screen pixels: 1000 image pixels at scale 4 give 250.
    m_HScroll.nMax = RoundHalf(m_DisplayWidth * m_ScaleDirect);
    m_VScroll.nMax = RoundHalf(m_DisplayHeight * m_ScaleDirect);
    m_HScroll.nPage = static_cast<UINT>(m_ViewWidth + 1);
    m_VScroll.nPage = static_cast<UINT>(m_ViewHeight + 1);
    m_HScroll.nPos = m_VScroll.nPos = 0;
    m_HScroll.nTrackPos = m_VScroll.nTrackPos = 0;
    SetBar(SB_HORZ, m_HScroll, SIF_RANGE);
    SetBar(SB_HORZ, m_HScroll, SIF_ALL);
    SetBar(SB_VERT, m_VScroll, SIF_RANGE);
    SetBar(SB_VERT, m_VScroll, SIF_ALL);
    if (IsWindow()) {
        CRect c;
        GetClientRect(&c);
        // Changing the bars can alter the client area. m_bScaling is still set here, so OnSize
        // settles the bars but leaves the buffer alone.
        if (c.Width() != m_ViewWidth || c.Height() != m_ViewHeight) OnSize(0, c.Width(), c.Height());
    }
    m_bScaling = 0;
    if (m_pFrame) m_pFrame->SetScale(s);
    if (m_pShapeManager) m_pShapeManager->SetScale(s);
    ShapeSetBegPoint();
    m_bBufferValid = 0;
}

// Holds for one zoom step: IncreaseScale and DecreaseScale clear the flag once they have used the
// point.
void CViewRect::SetZoomAtPoint(int on, int mouseX, int mouseY) {
    m_bZoomAtPoint = on;
    m_MouseX = mouseX;
    m_MouseY = mouseY;
}

// The point to keep is turned into image units before the scale changes, because SetScaleInverse
// resets the scroll positions. With position 100, width 400 and scale 2 it is (100 + 200) * 2 =
// 600.
void CViewRect::IncreaseScale() {
    const double s = m_ScaleInverse;
    CPoint c;
    if (m_bZoomAtPoint) {
        c = CPoint(RoundHalf((m_HScroll.nPos + m_MouseX) * s), RoundHalf((m_VScroll.nPos + m_MouseY) * s));
        m_bZoomAtPoint = 0;
    } else {
        c = CPoint(RoundHalf((m_HScroll.nPos + m_ViewWidth / 2) * s),
                   RoundHalf((m_VScroll.nPos + m_ViewHeight / 2) * s));
    }
    // Steps through whole ratios: 3 goes to 2, 1 to 1/2, 1/2 to 1/3. From 1.2, k is 1 and the step
    // gives 0, which SetScaleInverse takes as 1.
    const int k = s > 1 ? RoundHalf(s) : RoundHalf(m_ScaleDirect);
    SetScaleInverse(s > 1 ? k - 1 : 1.0 / (k + 1));
    CenterOnPoint(CPoint(RoundHalf(c.x * m_ScaleDirect), RoundHalf(c.y * m_ScaleDirect)));
    m_bFullPaintSkip = 0;
    m_bBufferValid = 0;
    Redraw();
    PostToParent(viewmsg::kStatus, 1, 0);
}

void CViewRect::DecreaseScale() {
    const double s = m_ScaleInverse;
    CPoint c;
    if (m_bZoomAtPoint) {
        c = CPoint(RoundHalf((m_HScroll.nPos + m_MouseX) * s), RoundHalf((m_VScroll.nPos + m_MouseY) * s));
        m_bZoomAtPoint = 0;
    } else {
        c = CPoint(RoundHalf((m_HScroll.nPos + m_ViewWidth / 2) * s),
                   RoundHalf((m_VScroll.nPos + m_ViewHeight / 2) * s));
    }
    const int k = s > 1 ? RoundHalf(s) : RoundHalf(m_ScaleDirect);
    // The reverse steps: 1/3 goes to 1/2, 1/2 to 1, 1 to 2. Testing k == 1 avoids a division by
    // zero for scales just under 1, such as 0.9.
    double next;
    if (s >= 1)
        next = k + 1;
    else
        next = k == 1 ? 1.0 : 1.0 / (k - 1);
    SetScaleInverse(next);
    CenterOnPoint(CPoint(RoundHalf(c.x * m_ScaleDirect), RoundHalf(c.y * m_ScaleDirect)));
    m_bFullPaintSkip = 0;
    m_bBufferValid = 0;
    Redraw();
    PostToParent(viewmsg::kStatus, 1, 0);
}

void CViewRect::RealScale() {
    SetScaleInverse(1);
    m_bBufferValid = 0;
    Redraw();
    PostToParent(viewmsg::kStatus, 1, 0);  // the status bar shows the new scale at once
}

void CViewRect::FitImToWin() {
    if (m_NumView == 0) return;
    const CSize bars = GetScrollerSize();
    CRect c;
    GetClientRect(&c);
    // The space taken by the bars is added back, since an image that fits needs none.
    const int W = c.Width() + static_cast<int>(bars.cx), H = c.Height() + static_cast<int>(bars.cy);
    if (W <= 0 || H <= 0) return;
    m_ViewWidth = W;
    m_ViewHeight = H;
    // The larger ratio makes both sides fit: 2000 by 1000 in a window of 500 by 500 gives max(4,
    // 2) = 4.
    SetScaleInverse(std::max(static_cast<double>(m_DisplayWidth) / W, static_cast<double>(m_DisplayHeight) / H));
    SetHScroolPos(0);
    SetVScroolPos(0);
    m_bBufferValid = 0;
    Redraw();
    PostToParent(viewmsg::kStatus, 1, 0);
}

// r is in window pixels. t is the scale at which r fills the view: 100 by 50 in a view of 400 by
// 400 at scale 2 gives 0.5. With relative set the step goes the other way by the same factor, 2 *
// 2 / 0.5 = 8. An empty rectangle changes nothing.
void CViewRect::ScaleToRect(RECT& r, bool relative) {
    if (m_ViewWidth <= 0 || m_ViewHeight <= 0) return;
    const double s = m_ScaleInverse;
    const double t = std::max((r.right - r.left) * s / m_ViewWidth, (r.bottom - r.top) * s / m_ViewHeight);
    if (!(t > 0)) return;
    const CPoint centre(static_cast<int>(((r.left + r.right) / 2 + m_HScroll.nPos) * s),
                        static_cast<int>(((r.top + r.bottom) / 2 + m_VScroll.nPos) * s));
    const double next = relative ? s * s / t : t;
    SetScaleInverse(next);
    CenterOnPoint(CPoint(static_cast<int>(centre.x / m_ScaleInverse), static_cast<int>(centre.y / m_ScaleInverse)));
    m_bBufferValid = 0;
    Redraw();
    PostToParent(viewmsg::kStatus, 1, 0);
}

// p is in screen pixels at the current scale, counted from the image's top left rather than the
// window's. The inner max keeps the upper bound from falling below 0, for which std::clamp is
// undefined.
void CViewRect::CenterOnPoint(CPoint p) {
    int x = std::clamp<int>(p.x - m_ViewWidth / 2, 0, std::max(0, m_HScroll.nMax));
    int y = std::clamp<int>(p.y - m_ViewHeight / 2, 0, std::max(0, m_VScroll.nMax));
    if (m_bScaling && m_ScaleInverse > 1) {
        x = static_cast<int>(std::ceil(x * m_ScaleDirect) * m_ScaleInverse);
        y = static_cast<int>(std::ceil(y * m_ScaleDirect) * m_ScaleInverse);
    }
    SetHScroolPos(x);
    SetVScroolPos(y);
}

void CViewRect::CenterOnPointImage(CPoint p) {
    CenterOnPoint(p);
    m_bBufferValid = 0;
    Redraw();
}

// Keeps the last page in view: a range of 1000 and a width of 400 allow 0 to 600. When the range
// is smaller than the view the position is left alone. Nothing is redrawn here.
void CViewRect::SetHScroolPos(int p) {
    if (m_HScroll.nMax < m_ViewWidth) return;
    m_HScroll.nPos = std::min(m_HScroll.nMax - m_ViewWidth, std::max(p, 0));
    SetBar(SB_HORZ, m_HScroll, SIF_POS);
    ShapeSetBegPoint();
}

void CViewRect::SetVScroolPos(int p) {
    if (m_VScroll.nMax < m_ViewHeight) return;
    m_VScroll.nPos = std::min(m_VScroll.nMax - m_ViewHeight, std::max(p, 0));
    SetBar(SB_VERT, m_VScroll, SIF_POS);
    ShapeSetBegPoint();
}

CSize CViewRect::GetScrollerSize() {
    if (m_NumView == 0) return CSize(0, 0);
    const double d = m_ScaleDirect, s = m_ScaleInverse;
    // Adding s - 1 before dividing counts a partly covered last pixel: 1001 at scale 4 gives 251.
    const double h = d * (s < 1 ? m_DisplayHeight : m_DisplayHeight + s - 1);
    const double w = d * (s < 1 ? m_DisplayWidth : m_DisplayWidth + s - 1);
    const int b = (GetStyle() & WS_BORDER) ? 0 : 1;
    CRect c;
    GetClientRect(&c);
    const int cw = c.Width(), ch = c.Height();
    int cx = 0, cy = 0;
    if (ch < h) cx = GetSystemMetrics(SM_CXVSCROLL) + b;
    if (cw - cx < w) cy = GetSystemMetrics(SM_CYHSCROLL) + b;
    // The height is tested again because a horizontal bar takes height and can make the vertical
    // one necessary after all.
    if (ch - cy < h) cx = GetSystemMetrics(SM_CXVSCROLL) + b;
    return CSize(cx, cy);
}

void CViewRect::OnScroll(int bar, UINT code, int thumb) {
    SCROLLINFO& si = bar == SB_HORZ ? m_HScroll : m_VScroll;
    const int d = RoundHalf(m_ScaleDirect);
    // When zoomed in, one line step moves about one image pixel: 4 screen pixels at a direct scale
    // of 4.
    const int step = d <= 1 ? 1 : (m_ScaleDirect < 2 ? 2 : d);
    const int page = bar == SB_HORZ ? m_ViewWidth : m_ViewHeight;
    int old = si.nPos;
    int pos = old;
    switch (code) {
        case SB_LINEUP: pos -= step; break;
        case SB_LINEDOWN: pos += step; break;
        case SB_PAGEUP: pos -= page; break;
        case SB_PAGEDOWN: pos += page; break;
        case SB_THUMBPOSITION: pos = thumb; break;
        case SB_THUMBTRACK:
            pos = thumb;
            m_bThumbTracking = 1;
            break;
        case SB_TOP: pos = 0; break;
        case SB_BOTTOM: pos = si.nMax; break;
        case SB_ENDSCROLL:
            if (m_bThumbTracking) {
                m_bThumbTracking = 0;
                // No position is ever -1, so the comparison below fails and the end of a drag gets
                // a full redraw after the strips drawn during it.
                old = -1;
            }
            break;
        default: break;
    }
    if (bar == SB_HORZ)
        SetHScroolPos(pos);
    else
        SetVScroolPos(pos);
    if (si.nPos == old) return;
    if (m_bThumbTracking) {
        StripRedraw(bar, old, si.nPos);
    } else {
        m_bBufferValid = 0;
        Redraw();
    }
}

void CViewRect::OnHScroll(UINT code, UINT pos, CWnd*) {
    OnScroll(SB_HORZ, code, static_cast<int>(pos));
}

void CViewRect::OnVScroll(UINT code, UINT pos, CWnd*) {
    OnScroll(SB_VERT, code, static_cast<int>(pos));
}

void CViewRect::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (m_NestedSize) return;
    // SetBar can trigger OnSize again; the counter makes that call return early, and the loop
    // picks up the new size from GetClientRect. Code added below must not return before the
    // decrement.
    ++m_NestedSize;
    // Showing or hiding a bar changes the client area again: settle it (a few rounds).
    for (int round = 0; round < 4; ++round) {
        m_ViewWidth = std::max(cx, 0);
        m_ViewHeight = std::max(cy, 0);
        if (!GetActiveView()) break;
        m_HScroll.nPage = static_cast<UINT>(m_ViewWidth + 1);
        m_VScroll.nPage = static_cast<UINT>(m_ViewHeight + 1);
        SetBar(SB_HORZ, m_HScroll, SIF_PAGE);
        SetBar(SB_VERT, m_VScroll, SIF_PAGE);
        // keep the positions inside the new ranges
        SetHScroolPos(m_HScroll.nPos);
        SetVScroolPos(m_VScroll.nPos);
        CRect c;
        GetClientRect(&c);
        if (c.Width() == cx && c.Height() == cy) break;
        cx = c.Width();
        cy = c.Height();
    }
    if (GetActiveView() && !m_bScaling) {
        ShapeSetBegPoint();
        const int oldW = m_BufferShownWidth, oldH = m_BufferShownHeight;
        const bool grown = m_ViewWidth > oldW || m_ViewHeight > oldH;
        const bool moved = m_HScroll.nPos != m_PaintedHPos || m_VScroll.nPos != m_PaintedVPos;
        if (grown && (moved || !m_bBufferValid || IsAffineActive())) {
            m_bBufferValid = 0;  // the next paint draws everything
        } else if (grown) {
            // Only the newly uncovered right and bottom strips are drawn into the buffer
            // (all of it again when the buffer had to grow: its contents are then gone).
            unsigned char* before = m_pBitmapBits;
            if (!CreateBitmap(m_ViewWidth, m_ViewHeight) || m_pBitmapBits != before) {
                m_bBufferValid = 0;
            } else {
                const CSize img = ImageOnScreen();
                const int iw = static_cast<int>(img.cx), ih = static_cast<int>(img.cy);
                if (iw > oldW) DrawBufferRows(oldW, 0, iw - oldW, ih);
                // The right strip already covers the corner, so this one stops at the old width.
                // Growing from 400 by 300 to 500 by 350, with an image that fills the view, draws
                // 100 by 350 at the right and 400 by 50 below.
                if (ih > oldH) DrawBufferRows(0, oldH, std::min(oldW, iw), ih - oldH);
                m_BufferShownWidth = std::max(oldW, m_ViewWidth);
                m_BufferShownHeight = std::max(oldH, m_ViewHeight);
            }
        }
    }
    --m_NestedSize;
}

// Keeps the same image spot in the centre: the centre is taken back through the old transform,
// which must happen before SetAffineData, and then forward through the new one.
void CViewRect::SetAffineData(int on, int flipV, int flipH, double sx, double sy, double angle) {
    CViewVirtual* v = GetActiveView();
    if (!v) return;
    const double s = m_ScaleInverse;
    SPoint p{(m_ViewWidth / 2 + m_HScroll.nPos) * s, (m_ViewHeight / 2 + m_VScroll.nPos) * s};
    v->AffineInverse(p, 0);
    v->SetAffineData(on, flipV, flipH, sx, sy, angle);
    m_DisplayWidth = v->AffineImageWidth();
    m_DisplayHeight = v->AffineImageHeight();
    // The scale is unchanged, but the scroll ranges must be rebuilt from the new display size set
    // just above.
    SetScaleInverse(s);
    v->AffineDirect(p, 0);
    CenterOnPoint(CPoint(static_cast<int>(p.x * m_ScaleDirect), static_cast<int>(p.y * m_ScaleDirect)));
    m_bBufferValid = 0;
    Redraw();
}

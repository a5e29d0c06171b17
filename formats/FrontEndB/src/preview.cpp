// The preview frame: picture, selection and the drag of the selection.
#include <cmath>
#include <cstring>

#include "PreviewFrameB.h"
#include "SheetIdsB.h"
#include "SheetRulesB.h"

namespace frontb {

// Fits a w x h image into a cw x ch area without distortion, using the smaller of the two ratios
// and centring along the other axis. For a 200x100 area and a 400x400 image, sx is 0.5 and sy is
// 0.25, so scale is 0.25 and x is (200 - 100) / 2 = 50. An empty image yields a default
// PreviewFit.
PreviewFit FitPreview(int cw, int ch, int w, int h) {
    PreviewFit f;
    if (w <= 0 || h <= 0) return f;
    const float sx = float(cw) / float(w);
    const float sy = float(ch) / float(h);
    if (sy > sx) {
        f.scale = sx;
        f.y = int((float(ch) - float(h) * sx) * 0.5f);
    } else {
        f.scale = sy;
        f.x = int((float(cw) - float(w) * sy) * 0.5f);
    }
    return f;
}

// This is the size that selection coordinates refer to. It is separate from the pixel size of the
// picture, which may be a reduced one and is simply stretched into the same frame.
void CFramePreview::SetImageSize(int width, int height) {
    m_width = width;
    m_height = height;
    if (m_hWnd) Invalidate();
}

void CFramePreview::SetPicture(const std::vector<uint8_t>& bgr, int width, int height) {
    m_pixels = PreviewBuffer(bgr, width, height);
    // An empty buffer forces both dimensions to zero, so size and pixels cannot disagree.
    m_picWidth = m_pixels.empty() ? 0 : width;
    m_picHeight = m_pixels.empty() ? 0 : height;
    if (m_hWnd) Invalidate();
}

void CFramePreview::SetSelection(const CRect& selection) {
    if (selection == m_selection) return;
    m_selection = selection;
    if (m_hWnd) {
        UpdateWindow();
        Invalidate();
    }
}

CSize CFramePreview::clientSize() const {
    CRect client(0, 0, 0, 0);
    if (m_hWnd) GetClientRect(&client);
    return CSize(client.Width(), client.Height());
}

CRect CFramePreview::MappedFrame(int cw, int ch) const {
    const PreviewFit f = FitPreview(cw, ch, m_width, m_height);
    return CRect(f.x, f.y, f.x + int(float(m_width) * f.scale), f.y + int(float(m_height) * f.scale));
}

// Width and height are scaled on their own and added to the truncated corner, so the drawn size
// stays constant during a drag. At scale 0.25 a width of 41 is always 10 pixels; scaling the right
// edge instead would give 10 for left = 10 but 11 for left = 11.
CRect CFramePreview::MappedSelection(int cw, int ch) const {
    const PreviewFit f = FitPreview(cw, ch, m_width, m_height);
    const int l = int(float(m_selection.left) * f.scale);
    const int t = int(float(m_selection.top) * f.scale);
    const int r = l + int(float(m_selection.Width()) * f.scale);
    const int b = t + int(float(m_selection.Height()) * f.scale);
    return CRect(l + f.x, t + f.y, r + f.x, b + f.y);
}

CRect CFramePreview::MappedSelection() const {
    const CSize c = clientSize();
    return MappedSelection(c.cx, c.cy);
}

void CFramePreview::Draw(CDC& dc, int cw, int ch) const {
    const CRect frame = MappedFrame(cw, ch);
    bool drawn = false;
    if (HasPicture()) {
        CBitmap bitmap;
        if (BYTE* bits = bitmap.CreateDIBSection24(m_picWidth, m_picHeight)) {
            // Source rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and
            // occupies 16. The bitmap reports its own stride, so rows are copied one at a time and
            // only their pixel bytes are taken.
            const size_t src = (size_t(m_picWidth) * 3 + 3) / 4 * 4;
            for (int r = 0; r < m_picHeight; ++r)
                std::memcpy(bits + size_t(r) * size_t(bitmap.GetStride()), m_pixels.data() + size_t(r) * src,
                            size_t(m_picWidth) * 3);
            CDC memory;
            memory.CreateCompatibleDC(&dc);
            CGdiObject* old = memory.SelectObject(static_cast<CGdiObject*>(&bitmap));
            dc.StretchBlt(frame.left, frame.top, frame.Width(), frame.Height(), &memory, 0, 0,
                          m_picWidth, m_picHeight, SRCCOPY);
            // The bitmap must be out of the memory DC before either object is destroyed at the end
            // of this block.
            memory.SelectObject(old);
            drawn = true;
        }
    }
    // Also reached when the bitmap could not be created, so the frame area is always painted.
    if (!drawn) {
        CBrush white(RGB(255, 255, 255));
        dc.FillRect(&frame, &white);
    }
    const CRect sel = MappedSelection(cw, ch);
    if (sel.IsRectEmpty()) return;
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    // Restoring the saved state deselects the pen before its destructor runs, as GDI requires.
    const int saved = dc.SaveDC();
    dc.SelectObject(&pen);
    dc.MoveTo(sel.left, sel.top);
    // The right and bottom of a CRect lie just outside it, hence the -1 that keeps the outline and
    // both diagonals within the selection.
    dc.LineTo(sel.right - 1, sel.top);
    dc.LineTo(sel.right - 1, sel.bottom - 1);
    dc.LineTo(sel.left, sel.bottom - 1);
    dc.LineTo(sel.left, sel.top);
    dc.MoveTo(sel.left, sel.top);
    dc.LineTo(sel.right - 1, sel.bottom - 1);
    dc.MoveTo(sel.right - 1, sel.top);
    dc.LineTo(sel.left, sel.bottom - 1);
    dc.RestoreDC(saved);
}

void CFramePreview::OnPaint() {
    CPaintDC dc(this);
    const CSize c = clientSize();
    Draw(dc, c.cx, c.cy);
}

void CFramePreview::OnLButtonDown(UINT flags, CPoint point) {
    if (!m_selection.IsRectEmpty() && MappedSelection().PtInRect(point)) {
        // Capture keeps mouse moves coming when the pointer leaves the control. The start point
        // and the selection at that moment are stored as the fixed base for every later move.
        SetCapture();
        m_dragging = true;
        m_dragStart = point;
        m_dragSelection = m_selection;
    }
    CStatic::OnLButtonDown(flags, point);
}

void CFramePreview::OnLButtonUp(UINT flags, CPoint point) {
    if (m_dragging) {
        m_dragging = false;
        if (GetCapture() == this) ReleaseCapture();
    }
    CStatic::OnLButtonUp(flags, point);
}

void CFramePreview::OnMouseMove(UINT flags, CPoint point) {
    const CSize c = clientSize();
    const PreviewFit fit = FitPreview(c.cx, c.cy, m_width, m_height);
    if (!m_dragging || fit.scale <= 0.0f) return CStatic::OnMouseMove(flags, point);
    // Client pixels back to image pixels, rounded to the nearest.
    const int dx = int(std::lround(float(point.x - m_dragStart.x) / fit.scale));
    // The shift is measured from the start of the drag, not from the previous move, so rounding
    // errors do not add up. At scale 0.25 a move of 10 client pixels shifts the selection by 40
    // image pixels.
    const int dy = int(std::lround(float(point.y - m_dragStart.y) / fit.scale));
    CRect s = m_dragSelection;
    s.OffsetRect(dx, dy);
    // The rectangle is pushed back inside the image and never resized. In an image 1000 wide, a
    // selection from 850 to 1050 becomes 800 to 1000. This relies on the selection being no larger
    // than the image.
    if (s.left < 0) s.OffsetRect(-s.left, 0);
    if (s.right > m_width) s.OffsetRect(m_width - s.right, 0);
    if (s.top < 0) s.OffsetRect(0, -s.top);
    if (s.bottom > m_height) s.OffsetRect(0, m_height - s.bottom);
    SetSelection(s);
    // Sent after SetSelection(), so a parent that reads the selection in its handler gets the new
    // position.
    NMHDR hdr{nullptr, 0, kPreviewDragged};
    notifyParentEx(&hdr);
}

}  // namespace frontb

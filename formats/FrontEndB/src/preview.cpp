#include <cstring>

#include "ImportPagesB.h"
#include "PreviewFrameB.h"

namespace frontb {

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

void PreviewFrame::SetImageSize(int width, int height) {
    m_width = width;
    m_height = height;
    if (m_hWnd) Invalidate();
}

void PreviewFrame::SetPicture(const std::vector<uint8_t>& bgr, int width, int height) {
    m_pixels = PreviewBuffer(bgr, width, height);
    m_picWidth = m_pixels.empty() ? 0 : width;
    m_picHeight = m_pixels.empty() ? 0 : height;
    if (m_hWnd) Invalidate();
}

void PreviewFrame::SetSelection(const CRect& selection) {
    if (selection == m_selection) return;
    m_selection = selection;
    if (m_hWnd) Invalidate();
}

CRect PreviewFrame::MappedFrame(int cw, int ch) const {
    const PreviewFit f = FitPreview(cw, ch, m_width, m_height);
    return CRect(f.x, f.y, f.x + int(float(m_width) * f.scale), f.y + int(float(m_height) * f.scale));
}

CRect PreviewFrame::MappedSelection(int cw, int ch) const {
    const PreviewFit f = FitPreview(cw, ch, m_width, m_height);
    const int l = int(float(m_selection.left) * f.scale);
    const int t = int(float(m_selection.top) * f.scale);
    const int r = l + int(float(m_selection.Width()) * f.scale);
    const int b = t + int(float(m_selection.Height()) * f.scale);
    return CRect(l + f.x, t + f.y, r + f.x, b + f.y);
}

void PreviewFrame::Draw(CDC& dc, int cw, int ch) const {
    const CRect frame = MappedFrame(cw, ch);
    bool drawn = false;
    if (HasPicture()) {
        CBitmap bitmap;
        if (BYTE* bits = bitmap.CreateDIBSection24(m_picWidth, m_picHeight)) {
            const size_t src = (size_t(m_picWidth) * 3 + 3) / 4 * 4;
            for (int r = 0; r < m_picHeight; ++r)
                std::memcpy(bits + size_t(r) * size_t(bitmap.GetStride()), m_pixels.data() + size_t(r) * src,
                            size_t(m_picWidth) * 3);
            CDC memory;
            memory.CreateCompatibleDC(&dc);
            CGdiObject* old = memory.SelectObject(static_cast<CGdiObject*>(&bitmap));
            dc.StretchBlt(frame.left, frame.top, frame.Width(), frame.Height(), &memory, 0, 0,
                          m_picWidth, m_picHeight, SRCCOPY);
            memory.SelectObject(old);
            drawn = true;
        }
    }
    if (!drawn) {
        CBrush white(RGB(255, 255, 255));
        dc.FillRect(&frame, &white);
    }
    const CRect sel = MappedSelection(cw, ch);
    if (sel.IsRectEmpty()) return;
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    const int saved = dc.SaveDC();
    dc.SelectObject(&pen);
    dc.MoveTo(sel.left, sel.top);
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

void PreviewFrame::OnPaint() {
    CPaintDC dc(this);
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    Draw(dc, client.Width(), client.Height());
}

}  // namespace frontb

#include "TabPreviewDlg.h"

#include <cstring>

#include "FormatSupport.h"

namespace {

DlgTemplate makeTemplate() {
    DlgTemplate t;
    t.cx = 135;
    t.cy = 124;
    t.fontName = "MS Sans Serif";
    t.style = WS_CHILD;
    t.items = {{IDC_PREVIEW_BITMAP, DlgCtl::Static, "", 0, 0, 135, 124}};
    return t;
}

const DlgTemplate* previewPageTemplate() {
    static const DlgTemplate t = makeTemplate();
    return &t;
}

}  // namespace

CTabPreviewDlg::CTabPreviewDlg(CWnd* parent) : CDialog(previewPageTemplate(), parent) {}

CTabPreviewDlg::~CTabPreviewDlg() {
    m_previewDC.DeleteDC();
    m_defaultDC.DeleteDC();
}

BOOL CTabPreviewDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd* s = GetDlgItem(IDC_PREVIEW_BITMAP)) s->ShowWindow(SW_HIDE);
    m_previewDC.CreateCompatibleDC(nullptr);
    m_pixels = m_section.CreateDIBSection24(kWidth, kHeight);
    m_previewDC.SelectObject(&m_section);
    m_rows.assign(static_cast<size_t>(kRowBytes) * kHeight, 0);
    // The default picture: a grey field with a frame and a cross.
    m_defaultDC.CreateCompatibleDC(nullptr);
    m_default.CreateCompatibleBitmap(&m_defaultDC, kWidth, kHeight);
    m_defaultDC.SelectObject(&m_default);
    m_defaultDC.FillSolidRect(0, 0, kWidth, kHeight, RGB(192, 192, 192));
    for (int k = 0; k < kWidth; ++k) {
        m_defaultDC.SetPixel(k, k, RGB(128, 128, 128));
        m_defaultDC.SetPixel(kWidth - 1 - k, k, RGB(128, 128, 128));
    }
    return TRUE;
}

void CTabPreviewDlg::SetFile(CreateViewStruct* view, const char* name) {
    m_showingPreview = false;
    if (view && view->pFormat && view->pFormat->info && m_pixels) {
        CreateViewStruct req{};
        const CommandThumbnail thumb{kWidth, kHeight, m_rows.data(), kRowBytes};
        std::memcpy(req.commandData, &thumb, sizeof thumb);
        const unsigned long answer =
            view->pFormat->info(view->pFormat->index, name, 6, &req, 0, nullptr, 1);
        if (answer & 0x2) {
            // The section is top-down: the format's bottom row is its last.
            const int stride = m_section.GetStride();
            for (int y = 0; y < kHeight; ++y)
                std::memcpy(m_pixels + static_cast<size_t>(kHeight - 1 - y) * stride,
                            m_rows.data() + static_cast<size_t>(y) * kRowBytes, kRowBytes);
            m_showingPreview = true;
        }
    }
    Invalidate();
}

void CTabPreviewDlg::PaintInto(CDC* dc, const CRect& r) {
    CDC& src = m_showingPreview ? m_previewDC : m_defaultDC;
    dc->StretchBlt(r.left, r.top, r.Width(), r.Height(), &src, 0, 0, kWidth, kHeight, SRCCOPY);
}

void CTabPreviewDlg::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    PaintInto(&dc, r);
}

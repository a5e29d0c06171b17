/*
 * Shows the pages of a CPrinter on screen, one at a time, at a chosen zoom. ApplyZoom turns the
 * scale box into m_zoom, PageExtent turns paper size and zoom into pixels, and the child view uses
 * that extent for its scroll ranges and the page position before its OnPaint calls back into
 * DrawPage. Paper sizes are in 1/100 mm, and m_ppu holds the screen pixels per such unit, so it
 * must be set before the first ApplyZoom. Changing the page or zoom only updates state and
 * invalidates the view; the drawing itself happens in OnPaint.
 */
#include "PreViewDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ResourceStrings.h"
#include "plat/resources.h"
#include "plat/ui/print.h"

namespace {

constexpr int kFitWidth = 252;
constexpr int kFullPage = 253;
constexpr int kPageWord = 254;
constexpr int kPageOf = 256;  // " %d of %d"
// Also the combo box index of the fit-width entry, with the full-page entry right after it.
// ApplyZoom relies on this order, so a new fixed zoom needs both the table and this count changed.
constexpr int kFixedZooms = 7;
const char* const kZooms[kFixedZooms] = {"200 %", "150 %", "100 %", "75 %", "50 %", "25 %", "10 %"};

DlgTemplate makeTemplate(const char* caption, const char* scale, const char* close) {
    DlgTemplate t;
    t.caption = caption;
    t.cx = 407;
    t.cy = 257;
    t.fontName = "MS Sans Serif";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    t.items = {
        {IDC_PREVIEW_GROUP, DlgCtl::GroupBox, "", 4, 0, 268, 32},
        {-1, DlgCtl::Static, scale, 12, 6, 60, 8},
        {IDC_PREVIEW_SCALE, DlgCtl::ComboBox, "", 12, 16, 92, 72, WS_TABSTOP},
        {IDC_PREVIEW_PREV, DlgCtl::Button, "<<", 108, 16, 16, 12, WS_TABSTOP},
        {IDC_PREVIEW_PAGE, DlgCtl::Static, "", 124, 16, 68, 12, SS_SUNKEN | SS_CENTER},
        {IDC_PREVIEW_NEXT, DlgCtl::Button, ">>", 192, 16, 16, 12, WS_TABSTOP},
        {IDCANCEL, DlgCtl::Button, close, 216, 16, 48, 12, WS_TABSTOP},
    };
    return t;
}

const DlgTemplate* previewTemplate() {
    // Both templates are static because the dialog is given a pointer to one of them, which has to
    // outlive this call.
    static const DlgTemplate en = makeTemplate("Preview", "Scale", "Close");
    static const DlgTemplate ru = makeTemplate("Предварительный просмотр", "Масштаб", "Закрыть");
    return plat::UiLanguage() == plat::kLangRussian ? &ru : &en;
}

}  // namespace

CPreViewDlg::CPreViewDlg(CWnd* parent, CPrinter* printer)
    : CDialog(previewTemplate(), parent),
      m_printer(printer),
      m_pageCount(printer ? printer->GetNumPage() : 0),
      m_view(this) {}

BOOL CPreViewDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The product is zero if either side is zero, and the widening keeps large sheets from
    // overflowing an int: 84100 x 118900 is about 10^10. ApplyZoom later divides by both sizes.
    if (!m_printer ||
        static_cast<long long>(m_printer->PaperWidth()) * m_printer->PaperHeight() == 0) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_view.Create("DarurPrinterView", "",
                  WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL, CRect(0, 0, 10, 10),
                  this, 0);
    layoutView();
    auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_PREVIEW_SCALE));
    for (const char* z : kZooms) box->AddString(z);
    box->AddString(GetResourceString(kFitWidth).GetString());
    box->AddString(GetResourceString(kFullPage).GetString());
    box->SetCurSel(kFixedZooms);
    CDC* dc = GetDC();
    // An inch is 2540 hundredths of a millimetre. At 96 dpi this gives about 0.0378, so a sheet
    // 21000 units wide takes about 793 pixels at zoom 1. Without a DC, 96 dpi is assumed.
    m_ppu = (dc ? dc->GetDeviceCaps(LOGPIXELSX) : 96) / 2540.0;
    if (dc) ReleaseDC(dc);
    // Selecting an entry from code sends no CBN_SELCHANGE, so the initial zoom has to be applied
    // by hand.
    ApplyZoom();
    m_page = 0;
    updatePageText();
    return TRUE;
}

void CPreViewDlg::layoutView() {
    // A size message may arrive before OnInitDialog has created the view.
    if (!m_view.GetSafeHwnd()) return;
    CRect group, client;
    GetDlgItem(IDC_PREVIEW_GROUP)->GetWindowRect(&group);
    ScreenToClient(&group);
    GetClientRect(&client);
    // The left edge of the group box serves as the margin on the left, right and bottom. The lower
    // bound of 1 keeps the view's size positive when the user shrinks the dialog below the
    // controls.
    const int m = group.left;
    const int top = group.bottom + 6;
    m_view.MoveWindow(m, top, std::max(1, client.Width() - 2 * m),
                      std::max(1, client.Height() - top - m));
}

void CPreViewDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    layoutView();
}

void CPreViewDlg::ApplyZoom() {
    auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_PREVIEW_SCALE));
    if (!box) return;
    CRect view;
    m_view.GetClientRect(&view);
    const double pw = m_printer->PaperWidth() * m_ppu, ph = m_printer->PaperHeight() * m_ppu;
    const int sel = box->GetCurSel();
    if (sel == kFixedZooms) {
        // The view's client area already leaves out its scroll bar.
        const int border = (m_view.GetStyle() & WS_BORDER) ? 2 : 0;
        m_zoom = (view.Width() - border) / pw;
    } else if (sel == kFixedZooms + 1) {
        // The tighter direction decides. A page of 794 x 1123 pixels in a view of 600 x 500 gives
        // min(0.445, 0.756) = 0.445, so the whole sheet fits.
        m_zoom = std::min(view.Height() / ph, view.Width() / pw);
    } else {
        CString text;
        if (sel >= 0)
            box->GetLBText(sel, text);
        else
            text = box->GetWindowText();
        // atof stops at the first character that is not part of the number, so "150 %" gives 150
        // and a zoom of 1.5.
        const double v = std::atof(text.GetString());
        if (v == 0) {
            m_zoom = 1.0;
            box->SetCurSel(kFixedZooms + 1);
        } else {
            m_zoom = v / 100.0;
        }
    }
    // Catches a negative typed value and a view no wider than the border. DrawPage divides by the
    // zoom, so it must stay above zero.
    if (m_zoom <= 0) m_zoom = 1.0;
    m_view.UpdateScrollBars();
    m_view.Invalidate();
}

CSize CPreViewDlg::PageExtent() const {
    return CSize(static_cast<int>(m_printer->PaperWidth() * m_ppu * m_zoom),
                 static_cast<int>(m_printer->PaperHeight() * m_ppu * m_zoom));
}

void CPreViewDlg::updatePageText() {
    char buf[64];
    // The resource string is the format itself, so each translation must keep two %d, page first
    // and count second. m_page counts from 0, hence the + 1.
    std::snprintf(buf, sizeof buf, GetResourceString(kPageOf).GetString(), m_page + 1, m_pageCount);
    SetDlgItemText(IDC_PREVIEW_PAGE, (GetResourceString(kPageWord) + buf).GetString());
    GetDlgItem(IDC_PREVIEW_PREV)->EnableWindow(m_page > 0);
    GetDlgItem(IDC_PREVIEW_NEXT)->EnableWindow(m_pageCount - m_page > 1);
    m_view.Invalidate();
}

void CPreViewDlg::NextPage() {
    if (m_pageCount - m_page < 2) return;
    ++m_page;
    updatePageText();
    // updatePageText has just disabled the Next button on the last page, and a disabled control
    // that keeps the focus would leave the keyboard without effect. Previous is enabled by then,
    // so it can take the focus.
    if (m_pageCount - m_page <= 1) GetDlgItem(IDC_PREVIEW_PREV)->SetFocus();
}

void CPreViewDlg::PrevPage() {
    if (m_page <= 0) return;
    --m_page;
    updatePageText();
    if (m_page == 0) GetDlgItem(IDC_PREVIEW_NEXT)->SetFocus();
}

// Enter applies a zoom typed into the scale box. The base handler is not called, since it would
// close the dialog.
void CPreViewDlg::OnOK() {
    ApplyZoom();
}

BOOL CPreViewDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_PREVIEW_NEXT && code == BN_CLICKED) {
        NextPage();
        return TRUE;
    }
    if (id == IDC_PREVIEW_PREV && code == BN_CLICKED) {
        PrevPage();
        return TRUE;
    }
    if (id == IDC_PREVIEW_SCALE && code == CBN_SELCHANGE) {
        ApplyZoom();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CPreViewDlg::DrawPage(CDC* dc, int x, int y) {
    const CSize ext = PageExtent();
    // The sheet is filled while the DC still works in pixels; after the next line the same numbers
    // would mean 1/100 mm.
    dc->FillSolidRect(x, y, ext.cx, ext.cy, RGB(255, 255, 255));
    dc->SetMapMode(MM_HIMETRIC);
    // Logical units of the screen DC are 1/100 mm of the screen; the page is drawn at zoom.
    const double k = m_ppu;
    const CSize area = m_printer->GetPageSize();
    const RECT& m = m_printer->Margins();
    const double z = m_zoom;
    // Dividing by k turns pixels into 1/100 mm, and dividing by z takes out the zoom. With x =
    // 100, k = 0.0378 and z = 0.5 that is about 5291 units, added to the left margin.
    m_printer->Draw(dc, m_page, z, area.cx, area.cy, static_cast<int>(m.left + x / k / z),
                    static_cast<int>(m.top + y / k / z));
    // This offset stays in zoomed units, and y changes sign because the y axis of MM_HIMETRIC
    // points up.
    m_printer->PaintMargins(dc, static_cast<int>(x / k), static_cast<int>(-y / k), z);
    dc->SetMapMode(MM_TEXT);
}

CPoint CPrinterViewRect::PageOffset() const {
    CRect r;
    GetClientRect(&r);
    const CSize ext = m_dlg->PageExtent();
    // Each direction is decided separately: in a view 800 wide, a page of 400 is centred at 200,
    // while a page of 1000 scrolled by 150 starts at -150.
    return CPoint(ext.cx < r.Width() ? (r.Width() - ext.cx) / 2 : -m_scrollX,
                  ext.cy < r.Height() ? (r.Height() - ext.cy) / 2 : -m_scrollY);
}

void CPrinterViewRect::UpdateScrollBars() {
    CRect r;
    GetClientRect(&r);
    const CSize ext = m_dlg->PageExtent();
    const int maxX = std::max(0, static_cast<int>(ext.cx - r.Width()));
    const int maxY = std::max(0, static_cast<int>(ext.cy - r.Height()));
    // The clamp matters after a zoom change or a resize: a position valid for the larger page
    // could otherwise push the smaller one out of view. A page of 1000 in a view of 800 scrolls
    // from 0 to 200.
    m_scrollX = std::clamp(m_scrollX, 0, maxX);
    m_scrollY = std::clamp(m_scrollY, 0, maxY);
    SetScrollRange(SB_HORZ, 0, maxX, FALSE);
    SetScrollRange(SB_VERT, 0, maxY, FALSE);
    SetScrollPos(SB_HORZ, m_scrollX);
    SetScrollPos(SB_VERT, m_scrollY);
}

LRESULT CPrinterViewRect::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_VSCROLL && message != WM_HSCROLL)
        return CWnd::WindowProc(message, wParam, lParam);
    CRect r;
    GetClientRect(&r);
    const bool vertical = message == WM_VSCROLL;
    int& at = vertical ? m_scrollY : m_scrollX;
    const int page = std::max(1, static_cast<int>(vertical ? r.Height() : r.Width()));
    // The horizontal codes have the same values as the vertical ones (SB_LINELEFT equals
    // SB_LINEUP), so one switch serves both bars. The steps may overshoot either end;
    // UpdateScrollBars below brings the position back into range.
    switch (LOWORD(wParam)) {
        case SB_LINEUP:
            at -= 20;
            break;
        case SB_LINEDOWN:
            at += 20;
            break;
        case SB_PAGEUP:
            at -= page;
            break;
        case SB_PAGEDOWN:
            at += page;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            at = static_cast<int>(HIWORD(wParam));
            break;
        default:
            break;
    }
    UpdateScrollBars();
    Invalidate();
    return 0;
}

void CPrinterViewRect::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(160, 160, 160));
    // Has to precede PageOffset, which uses the scroll positions as they are; after a resize they
    // may still belong to the old view size.
    UpdateScrollBars();
    const CPoint at = PageOffset();
    m_dlg->DrawPage(&dc, at.x, at.y);
}

// The import sheet, its main page and the preview control.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "HelpSystem.h"
#include "ImportSheet.h"
#include "ProductPicture.h"
#include "ResourceStrings.h"
#include "plat/files.h"
#include "plat/resources.h"

namespace {

bool russian() {
    return plat::UiLanguage() == plat::kLangRussian;
}

Dlg_property::StartHook& startHook() {
    static Dlg_property::StartHook hook;
    return hook;
}

std::string& programFolder() {
    static std::string folder;
    return folder;
}

}  // namespace

// ---- preview -------------------------------------------------------------------------

PreviewFit FitPreview(int cw, int ch, int w, int h) {
    PreviewFit f;
    if (w <= 0 || h <= 0) return f;
    const float sx = static_cast<float>(cw) / static_cast<float>(w);
    const float sy = static_cast<float>(ch) / static_cast<float>(h);
    if (sy > sx) {
        f.scale = sx;
        f.y = static_cast<int>((static_cast<float>(ch) - static_cast<float>(h) * sx) * 0.5f);
    } else {
        f.scale = sy;
        f.x = static_cast<int>((static_cast<float>(cw) - sy * static_cast<float>(w)) * 0.5f);
    }
    return f;
}

CFramePreview::CFramePreview() = default;
CFramePreview::~CFramePreview() = default;

void CFramePreview::makeBrushes() {
    if (!m_white.GetSafeHandle()) m_white.CreateSolidBrush(RGB(255, 255, 255));
    if (!m_hatch.GetSafeHandle()) m_hatch.CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0));
}

void CFramePreview::SetImageSize(int width, int height) {
    m_width = width;
    m_height = height;
    UpdateScale();
}

void CFramePreview::UpdateScale() {
    CRect client(0, 0, 0, 0);
    if (m_hWnd) GetClientRect(&client);
    m_fit = FitPreview(client.Width(), client.Height(), m_width, m_height);
}

void CFramePreview::SetPicture(const std::vector<unsigned char>& pixels, int64_t width,
                               int64_t height) {
    if (&pixels != &m_pixels) m_pixels = pixels;
    m_picWidth = width;
    m_picHeight = height;
    const int64_t stride = (width * 3 + 3) / 4 * 4;
    if (width <= 0 || height <= 0 || static_cast<int64_t>(m_pixels.size()) < stride * height) {
        m_pixels.clear();
        m_picWidth = m_picHeight = 0;
    }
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

CRect CFramePreview::MappedSelection() const {
    const float s = m_fit.scale;
    const int l = static_cast<int>(static_cast<float>(m_selection.left) * s);
    const int t = static_cast<int>(static_cast<float>(m_selection.top) * s);
    const int r = l + static_cast<int>(static_cast<float>(m_selection.Width()) * s);
    const int b = t + static_cast<int>(static_cast<float>(m_selection.Height()) * s);
    return CRect(l + m_fit.x, t + m_fit.y, r + m_fit.x, b + m_fit.y);
}

void CFramePreview::OnPaint() {
    CPaintDC dc(this);
    makeBrushes();
    UpdateScale();
    const CRect frame(m_fit.x, m_fit.y,
                      m_fit.x + static_cast<int>(static_cast<float>(m_width) * m_fit.scale),
                      m_fit.y + static_cast<int>(static_cast<float>(m_height) * m_fit.scale));
    const bool picture = HasPicture();
    if (!picture) {
        dc.FillRect(&frame, &m_white);
    } else {
        CBitmap bitmap;
        BYTE* bits =
            bitmap.CreateDIBSection24(static_cast<int>(m_picWidth), static_cast<int>(m_picHeight));
        if (bits) {
            const int dst = bitmap.GetStride();
            const int64_t src = (m_picWidth * 3 + 3) / 4 * 4;
            for (int64_t r = 0; r < m_picHeight; ++r)
                std::memcpy(bits + r * dst, m_pixels.data() + (m_picHeight - 1 - r) * src,
                            static_cast<size_t>(m_picWidth * 3));
            CDC memory;
            memory.CreateCompatibleDC(&dc);
            CBitmap* old = memory.SelectObject(&bitmap);
            dc.StretchBlt(frame.left, frame.top, frame.Width(), frame.Height(), &memory, 0, 0,
                          static_cast<int>(m_picWidth), static_cast<int>(m_picHeight), SRCCOPY);
            memory.SelectObject(old);
        }
    }
    const CRect sel = MappedSelection();
    if (m_selection.IsRectEmpty()) return;
    if (!picture) dc.FillRect(&sel, &m_hatch);
    CPen pen(PS_SOLID, 1, picture ? RGB(255, 255, 255) : RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(sel.left, sel.top);
    dc.LineTo(sel.right - 1, sel.top);
    dc.LineTo(sel.right - 1, sel.bottom - 1);
    dc.LineTo(sel.left, sel.bottom - 1);
    dc.LineTo(sel.left, sel.top);
    if (picture) {
        dc.MoveTo(sel.left, sel.top);
        dc.LineTo(sel.right - 1, sel.bottom - 1);
        dc.MoveTo(sel.right - 1, sel.top);
        dc.LineTo(sel.left, sel.bottom - 1);
    }
    dc.SelectObject(old);
}

void CFramePreview::OnDestroy() {
    m_white.DeleteObject();
    m_hatch.DeleteObject();
    CStatic::OnDestroy();
}

void CFramePreview::OnLButtonDown(UINT flags, CPoint point) {
    if (!m_selection.IsRectEmpty() && IsOverSelection(point)) {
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
    if (!m_dragging || m_fit.scale <= 0.0f) return CStatic::OnMouseMove(flags, point);
    const int dx = static_cast<int>(std::lround((point.x - m_dragStart.x) / m_fit.scale));
    const int dy = static_cast<int>(std::lround((point.y - m_dragStart.y) / m_fit.scale));
    CRect s = m_dragSelection;
    s.OffsetRect(dx, dy);
    if (s.left < 0) s.OffsetRect(-s.left, 0);
    if (s.right > m_width) s.OffsetRect(m_width - s.right, 0);
    if (s.top < 0) s.OffsetRect(0, -s.top);
    if (s.bottom > m_height) s.OffsetRect(0, m_height - s.bottom);
    SetSelection(s);
    NMHDR hdr{nullptr, 0, kPreviewDragged};
    notifyParentEx(&hdr);
}

// ---- main page -------------------------------------------------------------------------

Dlg_prop_main::Dlg_prop_main(int width, int height, CWnd* parent, const FrontEndIds& ids)
    : CDialog(nullptr, parent), m_ids(ids), m_imageWidth(width), m_imageHeight(height) {
    const bool ru = russian();
    m_tmpl.caption = "";
    m_tmpl.cx = 357;
    m_tmpl.cy = 229;
    m_tmpl.style = WS_CHILD;
    m_tmpl.fontName = "MS Sans Serif";
    m_tmpl.items = {
        {-1, DlgCtl::GroupBox, ru ? "Имя файла" : "File name", 1, 0, 348, 30},
        {ids.fileName, DlgCtl::Edit, "", 7, 13, 335, 14, ES_READONLY | ES_AUTOHSCROLL},
        {-1, DlgCtl::GroupBox, "", 1, 36, 162, 189},
        {ids.subsetCheck, DlgCtl::CheckBox, ru ? "Фрагмент" : "Subset", 9, 36, 56, 8},
        {-1, DlgCtl::Static, "X", 4, 49, 12, 12},
        {ids.editX, DlgCtl::Edit, "", 20, 49, 48, 12},
        {-1, DlgCtl::Static, "Y", 4, 65, 12, 12},
        {ids.editY, DlgCtl::Edit, "", 20, 65, 48, 12},
        {-1, DlgCtl::Static, ru ? "Ширина" : "Width", 74, 49, 28, 12},
        {ids.editWidth, DlgCtl::Edit, "", 106, 49, 48, 12},
        {-1, DlgCtl::Static, ru ? "Высота" : "Height", 74, 65, 28, 12},
        {ids.editHeight, DlgCtl::Edit, "", 106, 65, 48, 12},
        {ids.preview, DlgCtl::Custom, "", 9, 86, 146, 130, SS_SUNKEN},
        {ids.productBitmap, DlgCtl::Static, "", 170, 40, 179, 128, SS_SUNKEN},
    };
    SetTemplate(&m_tmpl);
}

Dlg_prop_main::~Dlg_prop_main() = default;

void Dlg_prop_main::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, m_ids.fileName, m_fileName);
    DDX_Control(dx, m_ids.preview, m_preview);
    const int ids[4] = {m_ids.editX, m_ids.editY, m_ids.editWidth, m_ids.editHeight};
    int* values[4] = {&m_x, &m_y, &m_w, &m_h};
    for (int i = 0; i < 4; ++i) {
        if (dx->m_bSaveAndValidate) {
            BOOL ok = FALSE;
            const int v = static_cast<int>(GetDlgItemInt(ids[i], &ok, TRUE));
            if (ok) *values[i] = v;  // a text that is no number keeps the value
        } else {
            SetDlgItemInt(ids[i], static_cast<UINT>(*values[i]), TRUE);
        }
    }
}

BOOL Dlg_prop_main::OnInitDialog() {
    m_writing = true;  // the spins write their buddies as they are set up
    m_w = m_imageWidth;
    m_h = m_imageHeight;
    m_x = m_y = 0;
    const int edits[4] = {m_ids.editX, m_ids.editY, m_ids.editWidth, m_ids.editHeight};
    const int spins[4] = {m_ids.spinX, m_ids.spinY, m_ids.spinWidth, m_ids.spinHeight};
    const int lower[4] = {0, 0, 1, 1};
    const int upper[4] = {m_imageWidth - 1, m_imageHeight - 1, m_imageWidth, m_imageHeight};
    for (int i = 0; i < 4; ++i) {
        CWnd* edit = GetDlgItem(edits[i]);
        CRect r(0, 0, 0, 0);
        if (edit) {
            edit->GetWindowRect(&r);
            ScreenToClient(&r);
        }
        const CRect spinRect(r.right, r.top, r.right + 12, r.bottom);
        if (!m_spins[i].m_hWnd)
            m_spins[i].Create(WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_ARROWKEYS | UDS_SETBUDDYINT |
                                  UDS_ALIGNRIGHT,
                              spinRect, this, static_cast<UINT>(spins[i]));
        m_spins[i].SetBuddy(edit);
        // 32-bit bounds: images wider than 32767 pixels keep their whole range.
        m_spins[i].SetRange32(lower[i], std::max(lower[i], upper[i]));
    }
    CDialog::OnInitDialog();
    m_preview.SetImageSize(m_imageWidth, m_imageHeight);
    if (!m_picture.m_hWnd) m_picture.SubclassDlgItem(static_cast<UINT>(m_ids.productBitmap), this);
    ShowProductPicture(m_picture, m_pictureBitmap, static_cast<unsigned>(m_ids.productBitmap));
    CheckDlgButton(m_ids.subsetCheck, BST_UNCHECKED);
    m_writing = false;
    applySubsetState();
    return TRUE;
}

void Dlg_prop_main::writeValues() {
    m_writing = true;
    const int ids[4] = {m_ids.editX, m_ids.editY, m_ids.editWidth, m_ids.editHeight};
    const int values[4] = {m_x, m_y, m_w, m_h};
    for (int i = 0; i < 4; ++i) SetDlgItemInt(ids[i], static_cast<UINT>(values[i]), TRUE);
    m_writing = false;
}

void Dlg_prop_main::applySubsetState() {
    const bool on = IsDlgButtonChecked(m_ids.subsetCheck) == BST_CHECKED;
    m_preview.SetSelection(on ? CRect(m_x, m_y, m_x + m_w, m_y + m_h) : CRect(0, 0, 0, 0));
    const int ids[4] = {m_ids.editX, m_ids.editY, m_ids.editWidth, m_ids.editHeight};
    for (int id : ids)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
    for (auto& s : m_spins)
        if (s.m_hWnd) s.EnableWindow(on);
}

void Dlg_prop_main::OnSubsetClicked() {
    if (IsDlgButtonChecked(m_ids.subsetCheck) != BST_CHECKED) {
        m_x = m_y = 0;
        m_w = m_imageWidth;
        m_h = m_imageHeight;
        writeValues();
    }
    applySubsetState();
}

void Dlg_prop_main::OnEditChanged() {
    if (m_writing) return;
    const int ids[4] = {m_ids.editX, m_ids.editY, m_ids.editWidth, m_ids.editHeight};
    int* values[4] = {&m_x, &m_y, &m_w, &m_h};
    for (int i = 0; i < 4; ++i) {
        BOOL ok = FALSE;
        const int v = static_cast<int>(GetDlgItemInt(ids[i], &ok, TRUE));
        if (ok) *values[i] = v;
    }
    // Negative and zero sizes never reach a conversion.
    m_x = std::max(m_x, 0);
    m_y = std::max(m_y, 0);
    m_w = std::max(m_w, 1);
    m_h = std::max(m_h, 1);
    m_w = std::min(m_w, m_imageWidth);
    m_h = std::min(m_h, m_imageHeight);
    if (m_x >= m_imageWidth) m_x = m_imageWidth - 1;
    if (m_y >= m_imageHeight) m_y = m_imageHeight - 1;
    if (m_x + m_w > m_imageWidth) m_x = std::max(0, m_imageWidth - m_w);
    if (m_y + m_h > m_imageHeight) m_y = std::max(0, m_imageHeight - m_h);
    writeValues();
    m_preview.SetSelection(CRect(m_x, m_y, m_x + m_w, m_y + m_h));
}

BOOL Dlg_prop_main::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == m_ids.subsetCheck && code == BN_CLICKED) {
        OnSubsetClicked();
        return TRUE;
    }
    if (code == EN_CHANGE && (id == m_ids.editX || id == m_ids.editY || id == m_ids.editWidth ||
                              id == m_ids.editHeight)) {
        OnEditChanged();
        return TRUE;
    }
    // A page has no OK or Cancel of its own: Enter and Escape belong to the sheet.
    if ((id == IDOK || id == IDCANCEL) && code == BN_CLICKED) return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

BOOL Dlg_prop_main::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && static_cast<int>(hdr->idFrom) == m_ids.preview && hdr->code == kPreviewDragged) {
        const CRect s = m_preview.GetSelection();
        m_x = s.left;
        m_y = s.top;
        m_w = s.Width();
        m_h = s.Height();
        writeValues();
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void Dlg_prop_main::GetSubset(int& x, int& y, int& width, int& height) const {
    x = m_x;
    y = m_y;
    width = m_w;
    height = m_h;
}

// ---- sheet ---------------------------------------------------------------------------

void Dlg_property::SetStartHook(StartHook hook) {
    startHook() = std::move(hook);
}

void Dlg_property::SetProgramFolder(const std::string& folder) {
    programFolder() = folder;
}

Dlg_property::Dlg_property(SheetPageList* pages, CWnd* parent, const FrontEndIds& ids)
    : CDialog(nullptr, parent), m_ids(ids), m_pages(pages) {
    const bool ru = russian();
    m_tmpl.caption = ru ? "Свойства импорта/экспорта" : "Import/Export properties";
    m_tmpl.cx = 378;
    m_tmpl.cy = 290;
    m_tmpl.fontName = "MS Sans Serif";
    m_tmpl.items = {
        {ids.tab, DlgCtl::TabCtrl, "", 7, 7, 367, 15},
        {ids.pageArea, DlgCtl::GroupBox, "", 7, 24, 364, 243},
        {IDOK, DlgCtl::DefButton, ru ? "Применить" : "Apply", 100, 272, 50, 12},
        {IDHELP, DlgCtl::Button, ru ? "Справка" : "Help", 165, 272, 50, 12},
        {IDCANCEL, DlgCtl::Button, ru ? "Отмена" : "Cancel", 229, 272, 50, 12},
    };
    SetTemplate(&m_tmpl);
}

Dlg_property::~Dlg_property() = default;

void Dlg_property::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, m_ids.tab, m_tab);
}

BOOL Dlg_property::OnInitDialog() {
    CDialog::OnInitDialog();
    CWnd* area = GetDlgItem(m_ids.pageArea);
    CRect client(0, 0, 0, 0);
    if (area) area->GetClientRect(&client);
    if (m_pages) {
        for (size_t i = 0; i < m_pages->size(); ++i) {
            CDialog* page = (*m_pages)[i].page;
            m_tab.InsertItem(m_tab.GetItemCount(), (*m_pages)[i].title);
            if (!page || !page->m_hWnd) continue;
            if (area) page->SetParent(area);
            page->MoveWindow(client.left + 10, client.top + 15, client.Width() - 20,
                             client.Height() - 25);
            if (!m_shown) {
                m_shown = page;
                page->ShowWindow(SW_SHOW);
            } else {
                page->ShowWindow(SW_HIDE);
            }
        }
    }
    std::string folder = programFolder();
    folder.erase(std::remove(folder.begin(), folder.end(), '"'), folder.end());
    // The page of this sheet in "Auxiliary Data/Help" beside the program.
    m_helpFile =
        HelpPagePath(help::kFormatImportSheet, GetResourceString(387).GetString(), folder);
    if (startHook()) startHook()(*this);
    return TRUE;
}

void Dlg_property::SelectTab(int index) {
    if (!m_pages || index < 0 || index >= static_cast<int>(m_pages->size())) return;
    if (m_tab.m_hWnd && m_tab.GetCurSel() != index) m_tab.SetCurSel(index);
    CDialog* page = (*m_pages)[static_cast<size_t>(index)].page;
    if (page == m_shown || !page) return;
    if (m_shown) m_shown->ShowWindow(SW_HIDE);
    page->ShowWindow(SW_SHOW);
    page->SetFocus();
    m_shown = page;
}

BOOL Dlg_property::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && static_cast<int>(hdr->idFrom) == m_ids.tab && hdr->code == TCN_SELCHANGE) {
        SelectTab(m_tab.GetCurSel());
        if (result) *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL Dlg_property::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDHELP && HIWORD(wParam) == BN_CLICKED) {
        OnHelp();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void Dlg_property::OnHelp() {
    ShowHelpPage(m_helpFile);
}

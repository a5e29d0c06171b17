#include "ListFrame.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>

#include "GlobalSettings.h"
#include "KZRegKey.h"
#include "ResourceStrings.h"
#include "plat/ui/dialog.h"
#include "plat/ui/msgbox.h"

namespace {
constexpr int kErrRegistryWrite = 211;
constexpr int kDefaultRowHeight = 14;
}  // namespace

CListFrame::CListFrame() = default;

CListFrame::~CListFrame() {
    if (!m_settingsName.IsEmpty() && !m_listName.IsEmpty()) SaveWidths();
}

BOOL CListFrame::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("CListFrame", "", style | WS_CHILD | WS_VSCROLL | WS_HSCROLL, rect, parent,
                        id);
}

void CListFrame::post(UINT message, WPARAM wParam) const {
    if (CWnd* p = GetParent())
        p->PostMessage(message, wParam, reinterpret_cast<LPARAM>(const_cast<CListFrame*>(this)));
}

void CListFrame::readClient() {
    if (GetSafeHwnd()) GetClientRect(&m_client);
}

int CListFrame::InitList(CWnd* owner, int columns, int noHeader, int noGrid) {
    if (!GetSafeHwnd() || columns < 0) {
        m_notReady = 1;
        return 0;
    }
    CRect units(0, 0, 1000, 1000);
    if (auto* dlg = dynamic_cast<CDialog*>(GetParent()))
        dlg->MapDialogRect(&units);
    else
        units = CRect(0, 0, 1500, 1500);
    m_scale = units.Width() / 1500.0;
    if (m_masks.size() < static_cast<size_t>(columns)) m_masks.resize(static_cast<size_t>(columns));
    for (auto& m : m_masks) m.enabled = 0;
    m_editing = 0;
    if (!m_editor.GetSafeHwnd()) {
        m_editor.Create(WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 50, 20), this, IDC_LIST_EDITOR);
        if (CFont* f = GetFont()) m_editor.SetFont(f);
    }
    m_colors.clear();
    m_noHeader = noHeader;
    m_noGrid = noGrid;
    m_owner = owner;
    m_active = -1;
    m_firstVisible = 0;
    m_hOffset = 0;
    m_resizing = 0;
    m_cols = columns;
    readClient();
    m_cells.assign(static_cast<size_t>(columns),
                   std::vector<CString>(static_cast<size_t>(m_rows), CString(" ")));
    m_colors.assign(static_cast<size_t>(m_rows),
                    std::vector<ItemColor>(static_cast<size_t>(columns)));
    m_names.assign(static_cast<size_t>(columns), CString());
    m_widths.assign(static_cast<size_t>(columns), columns ? m_client.Width() / columns - 2 : 0);
    m_totalWidth = 0;
    for (int w : m_widths) m_totalWidth += w + 1;
    m_rowHeight = kDefaultRowHeight;
    m_headerHeight = noHeader ? 0 : m_rowHeight + 3;
    m_rowsPerPage = (m_client.bottom - m_headerHeight) / (m_rowHeight + 1);
    m_visibleRows = m_rowsPerPage;
    m_notReady = 0;
    return 1;
}

int CListFrame::SetColName(int column, const char* name, int width) {
    if (!ready() || column < 0 || column >= m_cols) return 0;
    m_names[static_cast<size_t>(column)] = name ? name : "";
    m_totalWidth -= m_widths[static_cast<size_t>(column)];
    m_widths[static_cast<size_t>(column)] = UnitsToPixels(width);
    m_totalWidth += m_widths[static_cast<size_t>(column)];
    return 1;
}

CString CListFrame::keyPath(const CString& settings, const CString& list) const {
    return CString(AppRegKey) + "\\ListWidth\\" + settings + "\\" + list;
}

void CListFrame::SaveWidths() {
    const auto fail = [this] {
        if (GetSafeHwnd())
            MessageBox(GetResourceString(kErrRegistryWrite).GetString(), "LIST", MB_OK);
        else
            RMessageBox(static_cast<HWND>(nullptr),
                        GetResourceString(kErrRegistryWrite).GetString(), "LIST", MB_OK);
    };
    CKZRegKey key;
    if (!key.Create(HKEY_CURRENT_USER, keyPath(m_settingsName, m_listName).GetString())) {
        fail();
        return;
    }
    for (int c = 0; c < m_cols; ++c) {
        char name[32];
        std::snprintf(name, sizeof name, "COL_%d", c + 1);
        DWORD v = static_cast<DWORD>(PixelsToUnits(m_widths[static_cast<size_t>(c)]));
        if (!key.SetDWORDValue(&v, name)) {
            fail();
            break;
        }
    }
    key.Close();
}

void CListFrame::SetSettingsPath(const char* settingsName, const char* listName) {
    const CString list = listName ? listName : "";
    if (!m_listName.IsEmpty() && m_listName != list) SaveWidths();
    m_settingsName = settingsName ? settingsName : "";
    m_listName = list;
    CKZRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, keyPath(m_settingsName, m_listName).GetString())) return;
    for (int c = 0; c < m_cols; ++c) {
        char name[32];
        std::snprintf(name, sizeof name, "COL_%d", c + 1);
        DWORD* v = key.GetDWORDValue(name);
        if (!v) break;
        const int units = static_cast<int>(*v);
        delete[] v;
        m_totalWidth -= m_widths[static_cast<size_t>(c)];
        m_widths[static_cast<size_t>(c)] = UnitsToPixels(units);
        m_totalWidth += m_widths[static_cast<size_t>(c)];
    }
}

void CListFrame::SetMask(int column, int enable, const char* mask, const char* literal,
                         const char* validChars) {
    const auto set = [&](ColsMask& m) {
        m.enabled = enable;
        m.mask = mask ? mask : "";
        m.literal = literal ? literal : "";
        m.valid = validChars ? validChars : "";
    };
    if (column == -1) {
        for (auto& m : m_masks) set(m);
        return;
    }
    if (column < 0 || column >= m_cols) return;
    if (m_masks.size() <= static_cast<size_t>(column))
        m_masks.resize(static_cast<size_t>(column) + 1);
    set(m_masks[static_cast<size_t>(column)]);
}

int CListFrame::AddRow() {
    if (!ready()) return 0;
    for (auto& col : m_cells) col.push_back(" ");
    if (m_rows == 0) m_active = 0;
    m_colors.push_back(std::vector<ItemColor>(static_cast<size_t>(m_cols)));
    return ++m_rows;
}

int CListFrame::InsertRow(int row) {
    if (!ready()) return -1;
    if (row < 0) return -1;
    if (row >= m_rows) return AddRow() - 1;
    AddRow();
    for (int r = m_rows - 1; r > row; --r) {
        for (int c = 0; c < m_cols; ++c)
            SetItem(c, r, m_cells[static_cast<size_t>(c)][static_cast<size_t>(r - 1)]);
        m_colors[static_cast<size_t>(r)] = m_colors[static_cast<size_t>(r - 1)];
    }
    m_colors[static_cast<size_t>(row)].assign(static_cast<size_t>(m_cols), ItemColor());
    for (int c = 0; c < m_cols; ++c) SetItem(c, row, "");
    return row;
}

int CListFrame::DeleteRow(int row) {
    if (!ready() || m_rows == 0 || row < 0 || row >= m_rows) return 0;
    for (auto& col : m_cells) col.erase(col.begin() + row);
    m_colors.erase(m_colors.begin() + row);
    --m_rows;
    if (m_rows == 0)
        m_active = -1;
    else if (row < m_active)
        --m_active;
    else if (m_active >= m_rows)
        m_active = m_rows - 1;
    if (m_firstVisible > m_rows - m_rowsPerPage)
        m_firstVisible = std::max(0, m_rows - m_rowsPerPage);
    if (m_editing && m_editRow == row) EnableEditCtrl(m_editCol, m_editRow, 0);
    return 1;
}

int CListFrame::DeleteAllRows() {
    if (!ready() || m_rows == 0) return 0;
    if (m_editing) EnableEditCtrl(m_editCol, m_editRow, 0);
    for (auto& col : m_cells) col.clear();
    m_colors.clear();
    m_rows = 0;
    m_firstVisible = 0;
    m_active = -1;
    return 1;
}

int CListFrame::SetItem(int column, int row, const char* text) {
    if (!cellOk(column, row)) return 0;
    m_cells[static_cast<size_t>(column)][static_cast<size_t>(row)] = text ? text : "";
    if (m_editing && m_editCol == column && m_editRow == row)
        m_editor.SetWindowText(text ? text : "");
    return 1;
}

CString CListFrame::GetItem(int column, int row) const {
    if (!cellOk(column, row)) return CString();
    return m_cells[static_cast<size_t>(column)][static_cast<size_t>(row)];
}

int CListFrame::GetIndex(int column, const char* text) const {
    if (!ready() || column < 0 || column >= m_cols || !text) return -1;
    const auto& col = m_cells[static_cast<size_t>(column)];
    for (size_t r = 0; r < col.size(); ++r)
        if (col[r] == text) return static_cast<int>(r);
    return -1;
}

int CListFrame::SetActiveIndex(int row) {
    if (!ready() || m_rows == 0) return 0;
    if (row >= m_rows) row = m_rows - 1;
    if (row < 0) row = 0;
    if (row < m_firstVisible) m_firstVisible = row;
    if (row > m_firstVisible + m_visibleRows - 1 && row != 0)
        m_firstVisible = row - m_visibleRows + 1;
    m_active = row;
    Invalidate();
    if (m_editing) m_editor.Invalidate();
    return 1;
}

int CListFrame::VisibleActiveIndex() {
    if (m_active < 0) return 0;
    if (m_active > m_firstVisible + m_visibleRows || m_active < m_firstVisible)
        m_firstVisible = std::max(0, m_active - m_visibleRows);
    Invalidate();
    return 1;
}

void CListFrame::SetItemColor(int column, int row, COLORREF color) {
    if (!cellOk(column, row)) return;
    m_colors[static_cast<size_t>(row)][static_cast<size_t>(column)] = {color, 1};
}

void CListFrame::ClearItemColor(int column, int row) {
    if (!cellOk(column, row)) return;
    m_colors[static_cast<size_t>(row)][static_cast<size_t>(column)].set = 0;
}

int CListFrame::ColorIsNoWhite(int column, int row) const {
    if (!cellOk(column, row)) return 0;
    return m_colors[static_cast<size_t>(row)][static_cast<size_t>(column)].set ? 1 : 0;
}

int CListFrame::EnableWindow(int enable) {
    m_enabled = enable;
    const int r = CWnd::EnableWindow(enable);
    Invalidate();
    return r;
}

int CListFrame::GetEditItem(int* column, int* row) const {
    if (!m_editing) return 0;
    if (column) *column = m_editCol;
    if (row) *row = m_editRow;
    return 1;
}

int CListFrame::SetPageRowNumber() {
    readClient();
    m_rowsPerPage = (m_client.bottom - m_headerHeight) / (m_rowHeight + 1);
    m_visibleRows = m_rowsPerPage - (m_totalWidth > m_client.Width() ? 1 : 0);
    Invalidate(FALSE);
    return 1;
}

int CListFrame::RectPaint(CDC* dc, CRect r) {
    const auto run = [dc](int x0, int y0, int x1, int y1, COLORREF c) {
        dc->FillSolidRect(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1,
                          std::abs(y1 - y0) + 1, c);
    };
    run(r.left, r.bottom, r.right, r.bottom, RGB(0, 0, 0));
    run(r.right, r.top, r.right, r.bottom, RGB(0, 0, 0));
    run(r.left, r.top, r.right - 1, r.top, m_light);
    run(r.left, r.top, r.left, r.bottom - 1, m_light);
    run(r.left + 1, r.bottom - 1, r.right - 1, r.bottom - 1, m_shadow);
    run(r.right - 1, r.top + 1, r.right - 1, r.bottom - 1, m_shadow);
    run(r.left + 1, r.top + 1, r.right - 2, r.top + 1, RGB(255, 255, 255));
    run(r.left + 1, r.top + 1, r.left + 1, r.bottom - 2, RGB(255, 255, 255));
    if (r.right - 1 > r.left + 2 && r.bottom - 1 > r.top + 2)
        dc->FillSolidRect(r.left + 2, r.top + 2, r.right - 1 - (r.left + 2),
                          r.bottom - 1 - (r.top + 2), m_face);
    return 1;
}

void CListFrame::drawRow(CDC* dc, int row, int y, COLORREF background, COLORREF text) {
    int x = -m_hOffset;
    for (int c = 0; c < m_cols && x < m_client.right; ++c) {
        const int w = m_widths[static_cast<size_t>(c)];
        const ItemColor& ic = m_colors[static_cast<size_t>(row)][static_cast<size_t>(c)];
        COLORREF bg = background, fg = text;
        if (ic.set) {
            bg = ic.color;
            fg = ic.color ^ 0xFFFFFF;
            dc->FillSolidRect(x, y, w, m_rowHeight, bg);
        }
        dc->SetBkColor(bg);
        dc->SetTextColor(fg);
        CRect cell(x + 1, y, x + w - 1, y + m_rowHeight);
        dc->DrawText(m_cells[static_cast<size_t>(c)][static_cast<size_t>(row)], &cell,
                     DT_LEFT | DT_SINGLELINE);
        if (!m_noGrid) dc->FillSolidRect(x + w, y, 1, m_rowHeight, m_face);
        x += w + 1;
    }
}

void CListFrame::UpdateList(CDC* dc, int erase, int column, int row) {
    if (!ready() || (column != -1 && row != -1)) return;
    readClient();
    const COLORREF background = m_enabled ? RGB(255, 255, 255) : m_light;
    if (erase) dc->FillSolidRect(&m_client, background);
    if (!m_noHeader) {
        int x = -m_hOffset;
        for (int c = 0; c < m_cols && x < m_client.right; ++c) {
            const int w = m_widths[static_cast<size_t>(c)];
            RectPaint(dc, CRect(x, 0, x + w, m_headerHeight - 1));
            dc->SetBkColor(m_face);
            dc->SetTextColor(RGB(0, 0, 0));
            CRect t(x + 2, 2, x + w - 2, m_headerHeight - 3);
            dc->DrawText(m_names[static_cast<size_t>(c)], &t, DT_LEFT | DT_SINGLELINE);
            x += w + 1;
        }
    }
    int y = m_headerHeight;
    for (int r = m_firstVisible; r < m_rows && y < m_client.bottom; ++r) {
        const bool active = r == m_active;
        if (active) dc->FillSolidRect(0, y, m_totalWidth, m_rowHeight, m_activeColor);
        drawRow(dc, r, y, active ? m_activeColor : background,
                active ? RGB(255, 255, 255) : RGB(0, 0, 0));
        if (!m_noGrid) dc->FillSolidRect(0, y + m_rowHeight, m_totalWidth, 1, m_face);
        y += m_rowHeight + 1;
    }
    syncScrollBars();
}

void CListFrame::OnPaint() {
    CPaintDC dc(this);
    UpdateList(&dc, 1, -1, -1);
}

void CListFrame::syncScrollBars() {
    // Rows: the bar gives the first visible row (1-based) and its thumb the visible rows;
    // columns: the pixel offset + 1 and the client width.
    m_visibleRows = m_rowsPerPage - (m_totalWidth > static_cast<int>(m_client.Width()) ? 1 : 0);
    SCROLLINFO v{};
    v.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    v.nMin = 1;
    v.nMax = std::max(1, m_rows);
    v.nPage = static_cast<UINT>(std::max(0, m_visibleRows));
    v.nPos = m_firstVisible + 1;
    SetScrollInfo(SB_VERT, &v);
    SCROLLINFO h{};
    h.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    h.nMin = 1;
    h.nMax = m_totalWidth + 1;
    h.nPage = static_cast<UINT>(std::max(0, static_cast<int>(m_client.Width())));
    h.nPos = m_hOffset + 1;
    SetScrollInfo(SB_HORZ, &h);
}

namespace {
// The scroll bar's new position (1 .. last) after a scroll code, from the current position.
int scrolledPosition(UINT code, int pos, int current, int line, int page, int last) {
    int p = current;
    switch (code) {
        case SB_LINEUP:
            p -= line;
            break;
        case SB_LINEDOWN:
            p += line;
            break;
        case SB_PAGEUP:
            p -= page;
            break;
        case SB_PAGEDOWN:
            p += page;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            p = pos;
            break;
        case SB_TOP:
            p = 1;
            break;
        case SB_BOTTOM:
            p = last;
            break;
        default:
            break;
    }
    return std::min(std::max(p, 1), std::max(1, last));
}
}  // namespace

void CListFrame::ScrollColumns(UINT code, int pos) {
    if (m_editing) EnableEditCtrl(m_editCol, m_editRow, 0);
    const int page = std::max(1, static_cast<int>(m_client.Width()));
    const int p = scrolledPosition(code, pos, m_hOffset + 1, 5, page, m_totalWidth);
    const int x = std::max(0, std::min(p - 1, m_totalWidth - page));
    if (x != m_hOffset) {
        m_hOffset = x;
        Invalidate();
    }
    SetScrollPos(SB_HORZ, m_hOffset + 1);
}

void CListFrame::ScrollRows(UINT code, int pos) {
    if (m_editing) EnableEditCtrl(m_editCol, m_editRow, 0);
    const int p = scrolledPosition(code, pos, m_firstVisible + 1, 1, m_rowsPerPage, m_rows);
    const int before = m_firstVisible;
    m_firstVisible = std::max(0, std::min(p - 1, m_rows - m_visibleRows));
    if (m_firstVisible != before) Invalidate();
    SetScrollPos(SB_VERT, m_firstVisible + 1);
}

int CListFrame::borderX(int column) const {
    int x = 0;
    for (int c = 0; c <= column; ++c) x += m_widths[static_cast<size_t>(c)] + 1;
    return x - m_hOffset;
}

void CListFrame::OnMouseMove(UINT flags, CPoint point) {
    if (m_resizing) {
        m_lineX = point.x;
        return;
    }
    CWnd::OnMouseMove(flags, point);
}

void CListFrame::OnLButtonDown(UINT flags, CPoint point) {
    if (!ready()) return;
    if (m_editing) EnableEditCtrl(m_editCol, m_editRow, 0);
    m_resizedCol = -1;
    int stop = m_cols - 1;
    for (int c = 0; c < m_cols; ++c) {
        const int b = borderX(c);
        if (std::abs(point.x - b) <= 1) {
            SetCapture();
            m_resizing = 1;
            m_resizedCol = c;
            m_pressX = m_lineX = point.x;
            return;
        }
        if (b > point.x + 3) {
            stop = c;
            break;
        }
    }
    m_lastActiveCol = std::max(0, stop);
    if (point.y >= m_headerHeight && m_rows > 0) {
        const int row = m_firstVisible + (point.y - m_headerHeight) / (m_rowHeight + 1);
        if (row < m_rows) {
            if (row == m_active) {
                post(WM_LIST_ACTIVE_PRESS, 38);
            } else {
                post(WM_LIST_NOTIFY, 38);
                SetActiveIndex(row);
            }
        }
    }
    SetFocus();
}

void CListFrame::OnLButtonUp(UINT flags, CPoint point) {
    if (m_resizing) {
        m_resizing = 0;
        const int delta = point.x - m_pressX;
        int& w = m_widths[static_cast<size_t>(m_resizedCol)];
        m_totalWidth -= w;
        w = w + delta < 0 ? 2 : w + delta;
        m_totalWidth += w;
        const int extra = m_client.Width() + m_hOffset - m_totalWidth;
        if (extra > 0) m_hOffset = std::max(0, m_hOffset - extra);
        Invalidate();
        ReleaseCapture();
    }
    CWnd::OnLButtonUp(flags, point);
}

void CListFrame::OnLButtonDblClk(UINT flags, CPoint point) {
    post(WM_LIST_NOTIFY, 13);
    CWnd::OnLButtonDblClk(flags, point);
    EnableEditCtrl(m_lastActiveCol, m_active, 1);
}

void CListFrame::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (!ready()) return;
    switch (key) {
        case VK_PRIOR:
            SetActiveIndex(std::max(0, m_active - m_rowsPerPage + 1));
            post(WM_LIST_NOTIFY, 38);
            break;
        case VK_NEXT:
            SetActiveIndex(m_active + m_rowsPerPage - 1);
            post(WM_LIST_NOTIFY, 38);
            break;
        case VK_UP:
            if (m_active > 0) {
                SetActiveIndex(m_active - 1);
                post(WM_LIST_NOTIFY, 38);
            }
            break;
        case VK_DOWN:
            if (m_active < m_rows - 1) {
                SetActiveIndex(m_active + 1);
                post(WM_LIST_NOTIFY, 38);
            }
            break;
        case VK_RETURN:
            post(WM_LIST_NOTIFY, 13);
            break;  // once per Enter
        default:
            post(WM_LIST_NOTIFY, key);
            break;
    }
}

void CListFrame::EnableEditCtrl(int column, int row, int enable) {
    if (column < 0 || column >= m_cols || row < 0 || row >= m_rows) return;
    if (static_cast<size_t>(column) >= m_masks.size() ||
        !m_masks[static_cast<size_t>(column)].enabled)
        return;
    m_editing = enable;
    if (!enable) {
        post(WM_LIST_EDIT_CLOSE, 0);
        m_editor.ShowWindow(SW_HIDE);
        return;
    }
    post(WM_LIST_EDIT_OPEN, 0);
    m_editCol = column;
    m_editRow = row;
    m_startText = GetItem(column, row);
    const ColsMask& m = m_masks[static_cast<size_t>(column)];
    m_editor.SetMask(m.mask, m.literal, m.valid);
    m_editing = 0;  // the editor's own text is no edit
    m_editor.SetWindowText(m_startText);
    m_editing = 1;
    int x = -m_hOffset;
    for (int c = 0; c < column; ++c) x += m_widths[static_cast<size_t>(c)] + 1;
    const int y = (row - m_firstVisible) * (m_rowHeight + 1) + m_headerHeight;
    m_editor.MoveWindow(x, y, m_widths[static_cast<size_t>(column)] - 1, m_rowHeight - 1);
    m_editor.ShowWindow(SW_SHOW);
    m_editor.SetFocus();
    m_editor.SetSel(65535, 65535);
}

BOOL CListFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_LIST_EDITOR) {
        const UINT code = HIWORD(wParam);
        if (code == EN_CHANGE && m_editing) {
            m_cells[static_cast<size_t>(m_editCol)][static_cast<size_t>(m_editRow)] =
                m_editor.GetWindowText();
            post(WM_LIST_EDIT_CHANGE, 0);
            return TRUE;
        }
        if (code == EN_KILLFOCUS && m_editing) {
            EnableEditCtrl(m_editCol, m_editRow, 0);
            return TRUE;
        }
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT CListFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LIST_SIZE_CHANGED) {
        readClient();
        m_hOffset = 0;
        m_firstVisible = 0;
        SetPageRowNumber();
        return 0;
    }
    if (message == WM_MOUSEWHEEL) {
        // As the list view does: three rows per notch of the wheel.
        const int notches = static_cast<short>(HIWORD(wParam)) / 120;
        for (int i = 0; i < std::abs(notches) * 3; ++i)
            ScrollRows(notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        return 0;
    }
    if (message == WM_VSCROLL || message == WM_HSCROLL) {
        const UINT code = LOWORD(wParam);
        const int pos = static_cast<int>(HIWORD(wParam));
        if (message == WM_VSCROLL)
            ScrollRows(code, pos);
        else
            ScrollColumns(code, pos);
        return 0;
    }
    if (message == WM_LIST_EDIT_RETURN) {
        post(WM_LIST_NOTIFY, 13);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

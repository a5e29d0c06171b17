// The parameter grid, the table and tree pages and the filling of the tree.
#include <cstdio>
#include <string>

#include "BXMLElement.h"
#include "ResourceStrings.h"
#include "TablePages.h"

// ---- grid ------------------------------------------------------------------------------

CGridEdit::CGridEdit() : m_editor(this) {}

CGridEdit::~CGridEdit() = default;

// Makes the edit box on first use, since it needs the grid's window as parent. The size is only a
// start: EditCell moves the box over its cell.
void CGridEdit::ensureEditor() {
    if (m_editor.m_hWnd || !m_hWnd) return;
    m_editor.Create(WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 10, 10), this, 0);
    m_editor.ShowWindow(SW_HIDE);
}

void CGridEdit::SetColumns(const Column* columns, int count) {
    while (GetColumnCount() > 0) DeleteColumn(0);
    for (int i = 0; i < count; ++i)
        InsertColumn(i, columns[i].title, LVCFMT_LEFT, columns[i].width);
}

// Takes ownership of the row and returns its index, or -1 on failure. An index out of range
// appends.
int CGridEdit::InsertRow(std::unique_ptr<GridRow> row, int index) {
    if (!row) return -1;
    // The new row may shift the one being edited, so the edit is dropped without telling the
    // parent; its typed text is lost.
    if (IsEditing()) hideEditor();
    if (index < 0 || index > GetItemCount()) index = GetItemCount();
    const int at = InsertItem(index, row->name.c_str());
    if (at < 0) return -1;
    SetItemText(at, 1, row->value.c_str());
    // The item carries a plain pointer to the record while m_rows owns it. m_rows keeps the order
    // of insertion, not of display, so a record must be found through its item, never by row
    // number.
    SetItemData(at, reinterpret_cast<DWORD_PTR>(row.get()));
    m_rows.push_back(std::move(row));
    return at;
}

void CGridEdit::DeleteRow(int row) {
    if (row < 0 || row >= GetItemCount()) return;
    // The pointer is read before the item goes, and the record is freed only afterwards, so no
    // item ever points to a freed record.
    const auto* record = reinterpret_cast<const GridRow*>(GetItemData(row));
    DeleteItem(row);
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
        if (it->get() == record) {
            m_rows.erase(it);
            break;
        }
}

const GridRow* CGridEdit::Row(int row) const {
    if (row < 0 || row >= GetItemCount()) return nullptr;
    return reinterpret_cast<const GridRow*>(GetItemData(row));
}

bool CGridEdit::IsEditing() const {
    return m_editing && m_editor.m_hWnd;
}

void CGridEdit::hideEditor() {
    m_editing = false;
    if (m_editor.m_hWnd) m_editor.ShowWindow(SW_HIDE);
}

// The parent decides whether a cell may be edited: a zero answer to kGridBeginEdit refuses it.
// Cells out of range are refused without asking.
bool CGridEdit::allowed(int row, int column) {
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount()) return false;
    NMGRIDCELL cell{{nullptr, 0, kGridBeginEdit},          row,     column,
                    static_cast<LPARAM>(GetItemData(row)), nullptr, 0};
    return notifyParentEx(&cell.hdr) != 0;
}

// With widths 170 and 330, x = 169 is column 0, x = 170 is column 1, and x = 500 is past the end
// and gives -1.
int CGridEdit::ColumnAt(int x) const {
    int left = 0;
    for (int c = 0; c < GetColumnCount(); ++c) {
        left += GetColumnWidth(c);
        if (x < left) return c;
    }
    return -1;
}

bool CGridEdit::EditCell(int row, int column) {
    if (!allowed(row, column)) return false;
    // An edit still open elsewhere is committed, not dropped. This must come before m_row and
    // m_column change below, as EndEdit uses them to name the cell it reports.
    if (IsEditing()) EndEdit(false);
    ensureEditor();
    EnsureVisible(row, FALSE);
    int left = 0;
    for (int c = 0; c < column; ++c) left += GetColumnWidth(c);
    const int rowHeight = 18;
    m_editor.MoveWindow(left + 1, row * rowHeight, GetColumnWidth(column) - 1, rowHeight - 1);
    m_editor.SetFont(GetFont());
    m_editor.SetWindowText(GetItemText(row, column));
    m_editor.ShowWindow(SW_SHOW);
    m_editing = true;
    m_editor.SetFocus();
    // Selects the whole text, so typing replaces it.
    m_editor.SetSel(0, -1);
    m_row = row;
    m_column = column;
    return true;
}

void CGridEdit::EndEdit(bool cancel) {
    if (!IsEditing()) return;
    // Hiding the box can take its focus away, which calls EndEdit again through OnChildNotify. The
    // editing flag is already down by then, so the inner call returns at once and the change is
    // reported only once.
    hideEditor();
    if (cancel || m_row < 0 || m_row >= GetItemCount()) return;
    const CString text = m_editor.GetWindowText();
    if (text == GetItemText(m_row, m_column)) return;
    // The new text is offered to the parent and not written into the cell here. It points into a
    // local string, so it is valid only during the call; the length counts the closing zero, 5 for
    // "12.5".
    NMGRIDCELL cell{{nullptr, 0, kGridSetText},
                    m_row,
                    m_column,
                    static_cast<LPARAM>(GetItemData(m_row)),
                    text.GetString(),
                    text.GetLength() + 1};
    notifyParentEx(&cell.hdr);
    NMLISTVIEW changed{{nullptr, 0, LVN_ITEMCHANGED},          m_row, m_column, 0, 0, 4,
                       static_cast<LPARAM>(GetItemData(m_row))};
    notifyParentEx(&changed.hdr);
}

// Steps until the parent allows a cell, wrapping rows and columns separately. In a grid of 3 rows
// and 2 columns, a step right from (1, 1) leads to (1, 0), not to the next row. The limit on tries
// ends the search when every cell is refused.
void CGridEdit::MoveCell(int rowStep, int columnStep) {
    const int rows = GetItemCount(), columns = GetColumnCount();
    if (rows <= 0 || columns <= 0) return;
    int r = m_row, c = m_column;
    for (int tries = 0; tries < rows * columns; ++tries) {
        r += rowStep;
        c += columnStep;
        if (c >= columns) c = 0;
        if (c < 0) c = columns - 1;
        if (r < 0) r = rows - 1;
        if (r >= rows) r = 0;
        if (allowed(r, c)) {
            m_row = r;
            m_column = c;
            return;
        }
        if (rowStep == 0 && columnStep == 0) break;
    }
    m_row = m_column = -1;  // no cell takes the edit
}

// Returns true when the grid has used the key, and false to leave it to the edit box.
bool CGridEdit::EditorKey(UINT key) {
    if (!IsEditing()) return false;
    int start = 0, end = 0;
    m_editor.GetSel(start, end);
    const int length = m_editor.GetWindowTextLength();
    int dr = 0, dc = 0;
    bool next = true;
    switch (key) {
        case VK_TAB:
            dc = 1;
            break;
        case VK_RETURN:
        case VK_ESCAPE:
            next = false;
            break;
        case VK_UP:
            dr = -1;
            break;
        case VK_DOWN:
            dr = 1;
            break;
        case VK_LEFT:
            // Left moves to another cell only with the caret at the very start and nothing
            // selected. Just after opening, all text is selected, so in a cell with text Left
            // first acts inside the box, while Right moves on at once.
            if (start != 0 || end != 0) return false;
            dc = -1;
            break;
        case VK_RIGHT:
            if (end != length) return false;
            dc = 1;
            break;
        default:
            return false;
    }
    // Only Escape discards the text. The edit must end before MoveCell changes the current cell,
    // or the text would be reported for the wrong one.
    EndEdit(key == VK_ESCAPE);
    if (next) {
        MoveCell(dr, dc);
        // EditCell asks the parent again, so it may get kGridBeginEdit twice for the same cell. A
        // row of -1 means that no cell was found and editing stops.
        if (m_row >= 0) EditCell(m_row, m_column);
    }
    return true;
}

void CGridEdit::OnLButtonDblClk(UINT flags, CPoint point) {
    int row = GetNextItem(-1, LVNI_FOCUSED);
    if (row < 0) row = GetNextItem(-1, LVNI_SELECTED);
    const int column = ColumnAt(point.x);
    if (row >= 0 && column >= 0) EditCell(row, column);
    CListCtrl::OnLButtonDblClk(flags, point);
}

void CGridEdit::OnLButtonDown(UINT flags, CPoint point) {
    if (IsEditing()) {
        // A click during an edit only commits it; the list never sees the click, so the selection
        // stays.
        EndEdit(false);
        return;
    }
    CListCtrl::OnLButtonDown(flags, point);
}

void CGridEdit::OnVScroll(UINT code, UINT pos, CWnd* bar) {
    // The box would not follow the scrolled rows, so it is hidden and its text dropped without a
    // report. The other scroll handlers do the same.
    if (IsEditing()) hideEditor();
    CListCtrl::OnVScroll(code, pos, bar);
}
void CGridEdit::OnHScroll(UINT code, UINT pos, CWnd* bar) {
    if (IsEditing()) hideEditor();
    CListCtrl::OnHScroll(code, pos, bar);
}
BOOL CGridEdit::OnMouseWheel(UINT flags, short delta, CPoint point) {
    if (IsEditing()) hideEditor();
    return CListCtrl::OnMouseWheel(flags, delta, point);
}

BOOL CGridEditor::OnKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && m_grid->EditorKey(static_cast<UINT>(wParam))) return TRUE;
    return CEdit::OnKeyMessage(message, wParam, lParam);
}

BOOL CGridEditor::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Leaving the box by any route commits the text; if the edit has already ended, EndEdit does
    // nothing.
    if (message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS) m_grid->EndEdit(false);
    return CEdit::OnChildNotify(message, wParam, lParam, result);
}

// ---- table page ------------------------------------------------------------------------

Dlg_prop_table::Dlg_prop_table(CWnd* parent, const FrontEndIds& ids)
    : CDialog(nullptr, parent), m_ids(ids) {
    m_tmpl.cx = 350;
    m_tmpl.cy = 225;
    m_tmpl.style = WS_CHILD;
    m_tmpl.fontName = "MS Sans Serif";
    m_tmpl.items = {{ids.grid, DlgCtl::ListCtrl, "", 0, 0, 350, 225, WS_BORDER}};
    SetTemplate(&m_tmpl);
}

Dlg_prop_table::~Dlg_prop_table() = default;

void Dlg_prop_table::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, m_ids.grid, m_grid);
}

BOOL Dlg_prop_table::OnInitDialog() {
    CDialog::OnInitDialog();
    // These strings must live until SetColumns returns, because the column array holds only
    // pointers to their text.
    const CString parameter = GetResourceString(m_ids.strParameter);
    const CString value = GetResourceString(m_ids.strValue);
    const CGridEdit::Column columns[2] = {{parameter.GetString(), 170}, {value.GetString(), 330}};
    m_grid.SetColumns(columns, 2);
    m_grid.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    return TRUE;
}

// Null name or value counts as empty. A row without a value gets the heading colour.
void Dlg_prop_table::AddRow(const char* name, const char* value) {
    auto row = std::make_unique<GridRow>();
    row->name = name ? name : "";
    row->value = value ? value : "";
    row->colour = value && *value ? kRowValueColour : kRowHeadingColour;
    m_grid.InsertRow(std::move(row), -1);
}

bool ColourGridRows(const CGridEdit& grid, NMHDR* hdr, LRESULT* result) {
    if (!hdr || hdr->code != NM_CUSTOMDRAW || !grid.m_hWnd || hdr->hwndFrom != grid.m_hWnd)
        return false;
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
    LRESULT answer = CDRF_DODEFAULT;
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
        // Without this answer the control would not send the draw stage for each item, and no row
        // would be coloured.
        answer = CDRF_NOTIFYITEMDRAW;
    } else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        // The item's parameter is the GridRow pointer set by InsertRow; an item without one keeps
        // the default colours.
        if (const auto* row = reinterpret_cast<const GridRow*>(cd->nmcd.lItemlParam)) {
            cd->clrTextBk = row->colour;
            answer = CDRF_NEWFONT;
        }
    }
    if (result) *result = answer;
    return true;
}

BOOL Dlg_prop_table::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (ColourGridRows(m_grid, hdr, result)) return TRUE;
    // No cell of the import sheet's table opens for editing; a right click does nothing.
    if (hdr && (hdr->code == kGridBeginEdit || hdr->code == NM_RCLICK)) {
        // Zero is what the grid's allowed() reads as a refusal.
        if (result) *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL Dlg_prop_table::OnCommand(WPARAM wParam, LPARAM lParam) {
    if ((LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && HIWORD(wParam) == BN_CLICKED)
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

// ---- tree page -------------------------------------------------------------------------

Dlg_prop_tree::Dlg_prop_tree(CWnd* parent, const FrontEndIds& ids)
    : CDialog(nullptr, parent), m_ids(ids) {
    m_tmpl.cx = 350;
    m_tmpl.cy = 225;
    m_tmpl.style = WS_CHILD;
    m_tmpl.fontName = "MS Sans Serif";
    m_tmpl.items = {{ids.tree, DlgCtl::TreeCtrl, "", 0, 0, 350, 225,
                     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT}};
    SetTemplate(&m_tmpl);
}

Dlg_prop_tree::~Dlg_prop_tree() = default;

void Dlg_prop_tree::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, m_ids.tree, m_tree);
}

BOOL Dlg_prop_tree::OnCommand(WPARAM wParam, LPARAM lParam) {
    if ((LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && HIWORD(wParam) == BN_CLICKED)
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

// Adds attributes first, as "name = value", then child elements with their own subtrees. Returns 3
// as soon as an insertion fails, leaving what was added so far; otherwise 0, also for a null
// element.
int FillXmlTree(HTREEITEM parent, const BXMLElement* element, CTreeCtrl& tree) {
    if (!element) return 0;
    for (int i = 0; i < element->iGetCountAttr(); ++i) {
        const BXMLAttr* a = element->pGetAttr(i);
        if (!a) continue;
        const std::string text = std::string(static_cast<const char*>(a->m_bfsaName)) + " = " +
                                 static_cast<const char*>(a->m_bfsaValue);
        if (!tree.InsertItem(text.c_str(), parent, TVI_LAST)) return 3;
    }
    HTREEITEM current = parent;
    for (int i = 0; i < element->iGetCountEl(); ++i) {
        const BXMLElement* child = element->pGetEl(i);
        if (!child) continue;
        // Long lists are broken up by group nodes, each nested in the one before. With 4500
        // children, 0 to 1999 sit under the parent, "...>=2000" holds the next 2000, and inside it
        // "...>=4000" holds the last 500.
        if (i > 0 && i % 2000 == 0) {
            char group[32];
            std::snprintf(group, sizeof group, "...>=%d", i);
            current = tree.InsertItem(group, current, TVI_LAST);
            if (!current) return 3;
        }
        std::string text = static_cast<const char*>(child->m_bfsaName);
        if (!child->m_bfsaText.IsEmpty())
            text += std::string("->") + static_cast<const char*>(child->m_bfsaText);
        HTREEITEM item = tree.InsertItem(text.c_str(), current, TVI_LAST);
        if (!item) return 3;
        // Passes a failure up through all levels, so the whole filling stops. The depth of the
        // recursion follows that of the document.
        if (FillXmlTree(item, child, tree) == 3) return 3;
    }
    return 0;
}

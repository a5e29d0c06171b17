/*
 * Adds in-place editing to a list control: a double click on a cell right of the first column
 * opens a digits-only edit box over it. Mouse notifications arrive in OnChildNotify, while Enter
 * and Esc come from the edit box through OnEditKey. A non-null m_edit means that editing is under
 * way, and m_item and m_subItem then name the cell. Editing ends in drop, reached directly on Esc
 * or through commit, which first stores the text.
 */
#include "ListCtrlX.h"

#include "plat/ui/listcells.h"

namespace {
constexpr int kLightWeight = 300;
constexpr BYTE kCyrillicCharset = 204;
constexpr BYTE kSwissFamily = 0x20;

// The edit box hands Enter and Esc to its list.
class CellEdit : public CEdit {
public:
    explicit CellEdit(CListCtrlX* list) : m_list(list) {}
    BOOL OnKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The list may delete this edit box inside the call, so no member may be used after it.
        if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE))
            return m_list->OnEditKey(static_cast<UINT>(wParam));
        return CEdit::OnKeyMessage(message, wParam, lParam);
    }

private:
    CListCtrlX* m_list;
};
}  // namespace

CListCtrlX::CListCtrlX() = default;

CListCtrlX::~CListCtrlX() {
    drop();
}

BOOL CListCtrlX::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
    if (message == WM_NOTIFY && nm && (nm->hdr.code == NM_DBLCLK || nm->hdr.code == NM_CLICK)) {
        if (nm->hdr.code == NM_DBLCLK) {
            if (m_readOnly) return TRUE;
            // A double click with a box open stores its text, even an empty one, and opens no
            // other cell. A single click keeps the old cell text if the box is empty.
            if (m_edit)
                commit(false);
            else if (nm->iItem >= 0 && nm->iSubItem > 0)
                openEditor(nm->iItem, nm->iSubItem);
        } else if (m_edit) {
            commit(true);
        }
        if (result) *result = 0;
        return TRUE;
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, result);
}

void CListCtrlX::openEditor(int item, int subItem) {
    RECT cell{};
    if (!plat::ui::GetListCellRect(*this, item, subItem, &cell)) return;
    m_font = std::make_unique<CFont>();
    m_font->CreateFont(13, 0, 0, 0, kLightWeight, 0, 0, 0, kCyrillicCharset, 0, 0, 0, kSwissFamily,
                       "Tahoma");
    m_item = item;
    m_subItem = subItem;
    auto edit = std::make_unique<CellEdit>(this);
    // On failure the indexes go back to -1 and m_edit stays null, so no cell counts as being
    // edited.
    if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_NUMBER, cell, this, 1)) {
        m_item = m_subItem = -1;
        return;
    }
    edit->SetFont(m_font.get());
    edit->SetWindowText(GetItemText(item, subItem));
    edit->SetFocus();
    m_edit = std::move(edit);
    Invalidate();
}

void CListCtrlX::commit(bool keepWhenEmpty) {
    if (!m_edit) return;
    // Text and cell indexes are used before drop, which destroys the window and resets the
    // indexes.
    const CString text = m_edit->GetWindowText();
    if (!(keepWhenEmpty && text.IsEmpty())) SetItemText(m_item, m_subItem, text);
    drop();
    Invalidate();
}

void CListCtrlX::drop() {
    if (m_edit) {
        m_edit->DestroyWindow();
        m_edit.reset();
    }
    m_item = m_subItem = -1;
}

BOOL CListCtrlX::OnEditKey(UINT key) {
    if (key == VK_RETURN) {
        if (!m_edit) return FALSE;
        commit(false);
        return TRUE;
    }
    // Esc leaves the cell's text as it was, and counts as handled even with no box open.
    if (key == VK_ESCAPE) {
        drop();
        Invalidate();
        return TRUE;
    }
    return FALSE;
}

#pragma once
// CListCtrlX: a report list whose cells beyond the first column can be edited in place as
// whole numbers. Editing is off until ReadOnly(0). A double click on such a cell opens an
// edit box (id 1, digits only) over it; Enter writes the box's text into the cell, Esc
// drops it, a click in the list writes it when it is not empty; a double click while a box
// is open writes it too. Enter without an open box reaches the dialog as usual.
#include <memory>

#include "plat/ui/controls.h"

class CListCtrlX : public CListCtrl {
public:
    CListCtrlX();
    ~CListCtrlX() override;

    void ReadOnly(int readOnly) { m_readOnly = readOnly; }
    int IsReadOnly() const { return m_readOnly; }
    // The open edit box, or null.
    CEdit* EditBox() const { return m_edit.get(); }
    int EditItem() const { return m_item; }
    int EditSubItem() const { return m_subItem; }

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Keys of the edit box: TRUE when the key was taken.
    BOOL OnEditKey(UINT key);

private:
    void openEditor(int item, int subItem);
    void commit(bool keepWhenEmpty);
    void drop();

    std::unique_ptr<CEdit> m_edit;
    std::unique_ptr<CFont> m_font;
    int m_item = -1;
    int m_subItem = -1;
    int m_readOnly = 1;
};

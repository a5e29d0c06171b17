#pragma once
// The "Format table" page (a two-column grid of parameter names and values) and the
// metadata tree page of the import sheet.
//
// CGridEdit is a report list whose rows carry a GridRow record (owned by the grid, freed
// with the row). A cell opens for in-place editing only when the parent answers
// kGridBeginEdit with a non-zero value; the table page never does, so in the import sheet
// the grid only shows. A committed edit that changed the text sends kGridSetText with the
// new text, then LVN_ITEMCHANGED (uChanged 4).
//
// FillXmlTree puts an element's attributes ("name = value") and then its child elements
// ("name" or "name->text") under a tree item, recursively; children from index 2000 on hang
// below grouping items "...>=2000", "...>=4000", each nested in the one before, so that no
// level holds much more than 2000 items. 0 when done, 3 when an item cannot be inserted.
#include <memory>
#include <string>
#include <vector>

#include "FrontEndIds.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

class BXMLElement;

constexpr COLORREF kRowValueColour = 0xFFF5F5;
constexpr COLORREF kRowHeadingColour = 0xFFFFDC;
constexpr UINT kGridBeginEdit = static_cast<UINT>(-105);
constexpr UINT kGridSetText = static_cast<UINT>(-111);

struct GridRow {
    std::string name;
    std::string value;
    COLORREF colour = kRowValueColour;
};

// The notification record of kGridBeginEdit and kGridSetText.
struct NMGRIDCELL {
    NMHDR hdr;
    int item;
    int subItem;
    LPARAM data;       // the row's GridRow*
    const char* text;  // kGridSetText: the new text
    int textLength;    // its length + 1
};

class CGridEdit;

class CGridEditor : public CEdit {
public:
    explicit CGridEditor(CGridEdit* grid) : m_grid(grid) {}
    BOOL OnKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    CGridEdit* m_grid;
};

class CGridEdit : public CListCtrl {
public:
    CGridEdit();
    ~CGridEdit() override;

    struct Column {
        const char* title;
        int width;
    };
    void SetColumns(const Column* columns, int count);
    // index -1: at the end. The grid takes the row.
    int InsertRow(std::unique_ptr<GridRow> row, int index = -1);
    virtual void DeleteRow(int row);
    const GridRow* Row(int row) const;

    bool EditCell(int row, int column);
    void EndEdit(bool cancel);
    void MoveCell(int rowStep, int columnStep);
    bool IsEditing() const;
    CEdit& Editor() { return m_editor; }
    int CurrentRow() const { return m_row; }
    int CurrentColumn() const { return m_column; }
    // A key on the editor; true when it acted (and was consumed).
    bool EditorKey(UINT key);

    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnVScroll(UINT code, UINT pos, CWnd* bar) override;
    void OnHScroll(UINT code, UINT pos, CWnd* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    // The column under a client x position (-1 past the last).
    int ColumnAt(int x) const;

private:
    bool allowed(int row, int column);
    void ensureEditor();
    void hideEditor();
    std::vector<std::unique_ptr<GridRow>> m_rows;  // the records of the items
    CGridEditor m_editor;
    bool m_editing = false;
    int m_row = -1, m_column = -1;
};

class Dlg_prop_table : public CDialog {
public:
    explicit Dlg_prop_table(CWnd* parent = nullptr,
                            const FrontEndIds& ids = FrontEndIds::Standard());
    ~Dlg_prop_table() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // A null value gives an empty value on the heading colour.
    void AddRow(const char* name, const char* value);
    CGridEdit& Grid() { return m_grid; }

private:
    const FrontEndIds& m_ids;
    DlgTemplate m_tmpl;
    CGridEdit m_grid;
};

class Dlg_prop_tree : public CDialog {
public:
    explicit Dlg_prop_tree(CWnd* parent = nullptr,
                           const FrontEndIds& ids = FrontEndIds::Standard());
    ~Dlg_prop_tree() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CTreeCtrl& Tree() { return m_tree; }

private:
    const FrontEndIds& m_ids;
    DlgTemplate m_tmpl;
    CTreeCtrl m_tree;
};

int FillXmlTree(HTREEITEM parent, const BXMLElement* element, CTreeCtrl& tree);

// The rows of a grid painted on their records' colours, from its NM_CUSTOMDRAW notices:
// per-row painting is asked for, then each row gets its colour as text background. False
// (and nothing set) for any other notice.
bool ColourGridRows(const CGridEdit& grid, NMHDR* hdr, LRESULT* result);

#pragma once
// CListFrame: the editable grid of the tool dialogs. It keeps named columns of text cells
// itself, one active row, optional background colours per cell, in-place editing of the
// cells of chosen columns through a CMaskEdit (control 250), and column widths that the user
// drags and that are kept per user under <AppRegKey>\ListWidth\<settings>\<list> as
// "COL_1", "COL_2" ... (DWORD, in width units: pixels p = int((u + 1) * scale) - 1, units
// u = int((p + 1) / scale) - 1, scale = pixels of 1000 dialog units / 1500).
//
// Notifications, posted to the parent with lParam = the grid: 1584 (wParam 13: double
// click, Enter, or message 1604; 38: the active row changed by keys or a press; any other
// key code: that key), 1585/38 a press on the active row, 1586 the editor opens, 1587 it
// closes, 1588 the edited text changed. The grid accepts 1596 (its size changed) and 1604.
//
// Deleting a row keeps the active row on the same row where it can: rows above it move it
// up by one, deleting the active row itself leaves the next row active (the last one at
// the end), an empty grid has none (-1). Every Enter gives exactly one 1584/13.
#include <string>
#include <vector>

#include "MaskEdit.h"
#include "plat/mfc/cstring.h"
#include "plat/ui/dc.h"
#include "plat/ui/wnd.h"

constexpr UINT WM_LIST_NOTIFY = 1584;
constexpr UINT WM_LIST_ACTIVE_PRESS = 1585;
constexpr UINT WM_LIST_EDIT_OPEN = 1586;
constexpr UINT WM_LIST_EDIT_CLOSE = 1587;
constexpr UINT WM_LIST_EDIT_CHANGE = 1588;
constexpr UINT WM_LIST_SIZE_CHANGED = 1596;
constexpr UINT WM_LIST_EDIT_RETURN = 1604;
constexpr int IDC_LIST_EDITOR = 250;

struct ColsMask {
    int enabled = 0;
    CString mask, literal, valid;
};

struct ItemColor {
    COLORREF color = RGB(255, 255, 255);
    int set = 0;
};

class CListFrame : public CWnd {
public:
    CListFrame();
    ~CListFrame() override;

    // A child window of a dialog; call InitList next.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int InitList(CWnd* owner, int columns, int noHeader, int noGrid);
    int SetColName(int column, const char* name, int width);
    void SetSettingsPath(const char* settingsName, const char* listName);
    void SetMask(int column, int enable, const char* mask, const char* literal,
                 const char* validChars);
    int AddRow();
    int InsertRow(int row);
    int DeleteRow(int row);
    int DeleteAllRows();
    int SetItem(int column, int row, const char* text);
    CString GetItem(int column, int row) const;
    int GetIndex(int column, const char* text) const;
    int GetRows() const { return m_rows; }
    int GetCols() const { return m_cols; }
    int GetActiveIndex() const { return m_active; }
    int GetLastActiveColIndex() const { return m_lastActiveCol; }
    int SetActiveIndex(int row);
    int VisibleActiveIndex();
    void SetItemColor(int column, int row, COLORREF color);
    void ClearItemColor(int column, int row);
    int ColorIsNoWhite(int column, int row) const;
    int EnableWindow(int enable);
    int GetEditItem(int* column, int* row) const;
    void UpdateList(CDC* dc, int erase, int column, int row);
    int SetPageRowNumber();
    int RectPaint(CDC* dc, CRect rect);

    int ColumnWidth(int column) const {
        return column >= 0 && column < m_cols ? m_widths[column] : 0;
    }
    int TotalWidth() const { return m_totalWidth; }
    int RowHeight() const { return m_rowHeight; }
    int HeaderHeight() const { return m_headerHeight; }
    int RowsPerPage() const { return m_rowsPerPage; }
    int FirstVisibleRow() const { return m_firstVisible; }
    double WidthScale() const { return m_scale; }
    int UnitsToPixels(int units) const { return static_cast<int>((units + 1) * m_scale) - 1; }
    int PixelsToUnits(int pixels) const { return static_cast<int>((pixels + 1) / m_scale) - 1; }
    CMaskEdit& Editor() { return m_editor; }
    // Saves the widths under the current names (the destructor does this too).
    void SaveWidths();
    // Scrolls by a scroll-bar code (SB_LINEUP ...); pos for the thumb codes.
    void ScrollRows(UINT code, int pos);
    // Scrolls the columns by a scroll-bar code (SB_LINELEFT ...); pos for the thumb codes.
    void ScrollColumns(UINT code, int pos);
    int HorizontalOffset() const { return m_hOffset; }

    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The own scroll bars follow the first visible row and the column offset.
    void syncScrollBars();
    void EnableEditCtrl(int column, int row, int enable);
    void post(UINT message, WPARAM wParam) const;
    bool ready() const { return !m_notReady; }
    bool cellOk(int column, int row) const {
        return ready() && column >= 0 && column < m_cols && row >= 0 && row < m_rows;
    }
    int borderX(int column) const;
    void drawRow(CDC* dc, int row, int y, COLORREF background, COLORREF text);
    CString keyPath(const CString& settings, const CString& list) const;
    void readClient();

    CString m_settingsName, m_listName;
    double m_scale = 1.0;
    std::vector<ColsMask> m_masks;
    int m_editing = 0;
    CMaskEdit m_editor;
    CString m_startText;
    int m_editCol = -1, m_editRow = -1;
    std::vector<std::vector<ItemColor>> m_colors;
    CWnd* m_owner = nullptr;
    int m_notReady = 1;
    int m_enabled = 1;
    std::vector<std::vector<CString>> m_cells;  // per column, per row
    std::vector<CString> m_names;
    int m_noHeader = 0, m_noGrid = 0;
    int m_cols = 0, m_rows = 0;
    int m_rowsPerPage = 0, m_visibleRows = 0;
    std::vector<int> m_widths;
    int m_totalWidth = 0;
    int m_active = -1;
    int m_firstVisible = 0;
    CRect m_client;
    int m_rowHeight = 14, m_headerHeight = 17;
    int m_hOffset = 0;
    COLORREF m_face = RGB(240, 240, 240), m_shadow = RGB(105, 105, 105),
             m_light = RGB(227, 227, 227);
    COLORREF m_activeColor = RGB(144, 144, 144);
    int m_resizing = 0, m_resizedCol = -1, m_lineX = 0, m_pressX = 0;
    int m_lastActiveCol = 0;
};

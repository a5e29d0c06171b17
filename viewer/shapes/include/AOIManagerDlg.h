#pragma once
// CAOIManagerDlg: the modeless "AOI" window (dialog 1966) over one image window's shape
// manager. A tree lists every area of the manager with its geometry; a toolbar starts the
// drawing of a new area, selects, deletes, reorders, fills and measures areas, opens an
// area's properties and steps through undo and redo.
//
// Areas are changed through the shape manager; everything that involves the image window's
// tools or other dialogs is asked of the owner (the parent window, the viewer frame) by the
// messages of aoimsg. The owner calls UpdateTree on message 9216 and SetItemShapeSelect on
// message 13312 of the shape manager. Without a manager every list, selection and deletion
// action does nothing. "Close" (command 2) only hides the dialog.
#include <vector>

#include "ShapeManager.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"
#include "plat/ui/toolbar.h"

namespace aoimsg {
constexpr UINT kProperties = 2048;        // wParam 0, lParam the shape: open its properties
constexpr UINT kCloseProperties = 2049;   // (1, 0): close an open properties dialog
constexpr UINT kSelectTool = 5121;        // (1, 0): the shape-selection cursor
constexpr UINT kCurveTool = 17409;        // (1, 0): draw a closed line
constexpr UINT kRectangleTool = 25601;    // (1, 0): draw a rectangle
constexpr UINT kFill = 29697;             // (1, 0): show the area fill dialog
constexpr UINT kCircleTool = 33793;       // (1, 0): draw a circle
constexpr UINT kStatistic = 37889;        // wParam the shape: its statistics window
constexpr UINT kNewShape = 66561;         // (1, 0): sent before a drawing tool
}  // namespace aoimsg

// Control and command ids of dialog 1966 and its toolbar.
enum AOIManagerIds : UINT {
    IDD_AOI_MANAGER = 1966,
    IDC_AOI_TREE = 2219,
    ID_AOI_RECTANGLE = 1968,
    ID_AOI_CIRCLE = 1969,
    ID_AOI_SELECT = 1970,
    ID_AOI_REDO = 1971,
    ID_AOI_UNDO = 1972,
    ID_AOI_FILL = 1973,
    ID_AOI_FORWARD = 1974,
    ID_AOI_BACK = 1975,
    ID_AOI_CURVE = 1976,
    ID_AOI_DELETE = 1978,
    ID_AOI_STATISTIC = 1979,
    ID_AOI_PROPERTIES = 1980,
    IDC_AOI_TOOLBAR = 1914,
};

class CAOIManagerDlg : public CDialog {
public:
    explicit CAOIManagerDlg(CShapeManager* manager);
    explicit CAOIManagerDlg(CWnd* parent);
    ~CAOIManagerDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    void UpdateTree();
    // Selects the tree item of shape index; throws std::invalid_argument outside the names.
    void SetItemShapeSelect(int index);
    // Shows the four drawing and selection buttons pressed when active and their tool is the
    // last one chosen; with active 0 none is pressed.
    void UpdateteToolsItem(DWORD active);

    CTreeCtrl& Tree() { return m_tree; }
    CToolBar& ToolBar() { return m_toolBar; }
    int ToolCode() const { return m_toolCode; }
    int AOICount() const { return m_aoiCount; }
    int SelectedIndex() const { return m_selectedIndex; }
    int SelectionFlag() const { return m_selectionFlag; }
    const std::vector<CString>& AOINames() const { return m_names; }

protected:
    void LoadAOIInfo();
    void RemoveAOI(int index);
    void MoveAOIToBack();
    void MoveAoiToForward();

private:
    enum TreeState { kProgram = 1, kDeleting = 2, kNormal = 3 };
    void onTool(UINT id);
    void deleteStep();
    void selectionChanged();
    int indexOfItem(HTREEITEM item) const;  // the shape index of a top-level item
    LRESULT toOwner(UINT message, WPARAM w, LPARAM l);

    CToolBar m_toolBar;
    CImageList m_images;
    CBitmap m_strip;
    CTreeCtrl m_tree;
    CShapeManager* m_manager = nullptr;
    int m_toolCode = 0;
    int m_treeState = kNormal;
    int m_aoiCount = 0;
    HTREEITEM m_selectedItem = nullptr;
    int m_selectedIndex = 0;
    int m_selectionFlag = 0;
    std::vector<CString> m_names;
};

// Draws the twelve 17 x 16 toolbar pictures, in toolbar order, on a magenta ground.
constexpr COLORREF kAOIToolMask = RGB(255, 0, 255);
void DrawAOIToolStrip(CBitmap& strip);

#pragma once
// CGCPToolDlgEx: the control-point dialog of a rectification workflow. Besides the list of
// points drawn in a viewer frame (as the tie-point tool), it keeps the coordinate system of
// the points' map coordinates (coord1 latitude or north, coord2 longitude or east), converts
// the points when the user chooses another system, stores the system in the extended ".gcp"
// file, and fits the rectification polynomials into the creator's CMathRectif, showing the
// residual of every point (columns 9 to 11) and a summary (2212). A finished fit is told to
// the owner window with message 6975.
//
// A file without the coordinate-system header is refused and the points stay; the system of
// an initial file survives initialisation; a cancelled system chooser converts nothing.
// Closing destroys the point shapes and the viewer frame; a closed tool reports no points.
#include <vector>

#include "GCPData.h"
#include "GCPToolDlg.h"
#include "GeoTransform.h"
#include "ListFrame.h"
#include "plat/ui/dialog.h"

class CMathRectif;
class CShapePoint;
namespace gcplist {
struct Points;
}

// The frame of the extended tool also fits its image into its window and can be closed.
class CGCPViewerLinkEx : public CGCPViewerLink {
public:
    virtual void FitImageToWindow() = 0;
    virtual void CloseViewer() = 0;
};

constexpr UINT WM_GCP_FITTED = 6975;

namespace gcptoolex {
enum : int {
    IDD = 1928,
    IDC_LOAD = 2050,
    IDC_SAVE = 2052,
    IDC_LIST = 2057,
    IDC_ADD = 2058,
    IDC_DELETE = 2059,
    IDC_CENTER = 2062,
    IDC_PROJECTION = 2065,
    IDC_POLYNOM = 2067,
    IDC_PROJECTION_NAME = 2202,
    IDC_DATUM_NAME = 2204,
    IDC_SUMMARY = 2212,
};
// Disabled-button bits.
enum : DWORD { kNoLoad = 1, kNoSave = 2, kNoAdd = 4, kNoDelete = 8 };
}  // namespace gcptoolex

class CGCPToolDlgEx : public CDialog {
public:
    // Caller-owned on its template (1928).
    CGCPToolDlgEx(UINT templateId, CWnd* owner, CGCPViewerLinkEx* viewer, const char* path, CMathRectif* rectif);
    // Self-deleting; the creator creates the window (Create(parent)).
    CGCPToolDlgEx(CDialog* owner, CGCPViewerLinkEx* viewer, const char* path, CMathRectif* rectif);
    ~CGCPToolDlgEx() override;

    int GetNumGCP() const { return m_count; }
    int GetGCPDataEx(GCPData& out, int index) const;
    // Disabled buttons = (disabled | set) & ~clear.
    void ModifyStyle(DWORD set, DWORD clear);
    LRESULT OnDeltaClose(WPARAM, LPARAM);
    int LoadNewFile(const char* path);
    // The extended file with the tool's coordinate system.
    int SaveGCPArray(const char* path, GCPArray& points, int count);
    int LoadGCPArray(GCPArray& points, int* count, const char* path);
    // 1 when a fit was made and shown.
    int calc_polynom();
    CGeoReferenceData* PointSystem() { return m_transform.GetReferenceDataSource(); }
    CListFrame& List() { return m_list; }
    int GetOrder() const { return m_order; }

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void onAdd();
    void onDelete();
    void onCenter();
    void onLoad();
    void onSave();
    void onChooseSystem();
    void update();
    void listEdit();
    void onListKey(WPARAM key);
    void setTitle(const CString& tail);
    void fillRow(int row);
    void showCoords(int row);
    void showSystem();
    void setColumns();
    void enableButtons();
    void releaseAll();
    gcplist::Points points();
    bool geographic() const;

    DWORD m_disabled = 0;
    int m_owned;
    CGCPViewerLinkEx* m_viewer;
    CWnd* m_owner;
    std::vector<CShapePoint*> m_shapes;
    GCPArray m_points;
    int m_count = 0;
    int m_serial = 0;
    int m_order = 1;
    CString m_path;
    CString m_caption;
    int m_editRow = -1, m_editCol = -1;
    int m_clientW = 0, m_clientH = 0;
    CMathRectif* m_rectif;
    CGeoTransform m_transform;
    CListFrame m_list;
};

const DlgTemplate* GCPToolExTemplate(int language = 0);

#pragma once
// CGCPToolDlg: the "Tie points" dialog of a viewer frame. A list of control points, each also
// drawn as a point shape in the frame's image window, where the user can drag it. Points are
// added, deleted, renamed, recoloured and moved, their image position and geographic
// coordinates typed into the list, and the set loaded or saved as a plain ".gcp" file or as
// tag 336 of the raster shown.
//
// Points keep the active flag they were loaded with (column 2 shows "v" for active points);
// new points are named "GCP n" with a serial number that no other point of the dialog had.
// The frame must implement CGCPViewerLink. The self-deleting form deletes itself after its
// window is destroyed; the caller-owned form keeps its points readable after closing. When the
// dialog's window goes, its shapes no longer report to it. User-interface thread only.
#include <vector>

#include "GCPData.h"
#include "ListFrame.h"
#include "RasterTransform.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

class CShapePoint;
class CShapeVirtual;
namespace gcplist {
struct Points;
}

// What the tool uses of its viewer frame; each operation works on the active view.
class CGCPViewerLink {
public:
    virtual ~CGCPViewerLink() = default;
    // Gives the shape to the image window's shape manager, which owns it from then on.
    virtual void AddShape(CShapeVirtual* shape) = 0;
    virtual CString GetActiveTitle() = 0;
    virtual void AffineDirect(SPoint& point, DWORD flags) = 0;
    virtual void AffineInverse(SPoint& point, DWORD flags) = 0;
    virtual void GetValue(char* buffer, int size, int x, int y) = 0;
    // Path of the raster shown (channel 1); empty without an image.
    virtual CString GetFileName(int channel) = 0;
};

namespace gcptool {
enum : int {
    IDD = 1809,
    IDC_LOAD = 2050,
    IDC_LOAD_TAG = 2051,
    IDC_SAVE = 2052,
    IDC_SAVE_TAG = 2053,
    IDC_LIST = 2057,
    IDC_ADD = 2058,
    IDC_DELETE = 2059,
    IDC_CENTER = 2062,
};
}  // namespace gcptool

class CGCPToolDlg : public CDialog {
public:
    // Self-deleting; the creator creates the window on PointTemplate() (Create(parent)).
    CGCPToolDlg(CGCPViewerLink* viewer, const char* path);
    // Caller-owned, on the same template.
    CGCPToolDlg(CWnd* parent, CGCPViewerLink* viewer, const char* path);
    ~CGCPToolDlg() override;

    int GetNumGCP() const { return m_count; }
    int GetGCPdata(GCPData& out, int index) const;
    // source 0: a plain control-point file; 1: tag 336 of the raster file path.
    int LoadGTPData(const char* path, int source);
    CListFrame& List() { return m_list; }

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
    void onLoadFile();
    void onSaveFile();
    void onLoadTag();
    void onSaveTag();
    void update();
    void listEdit();
    void onListKey(WPARAM key);
    void setTitle(const CString& tail);
    void fillRow(int row);
    void releaseAll();
    gcplist::Points points();

    int m_owned;
    CGCPViewerLink* m_viewer;
    std::vector<CShapePoint*> m_shapes;
    GCPArray m_points;
    int m_count = 0;
    int m_serial = 0;
    CString m_path;
    CString m_caption;
    int m_editRow = -1, m_editCol = -1;
    int m_clientW = 0, m_clientH = 0;
    CListFrame m_list;
};

// The dialog template in the user's language.
const DlgTemplate* GCPToolTemplate(int language = 0);

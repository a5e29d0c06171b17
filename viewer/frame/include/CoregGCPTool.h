#pragma once
// CCoregGCPTool: the "Tie Points" dialog of image coregistration. It opens two viewer frames,
// the master image on the left half of the screen and the slave image on the right half, and
// keeps tie-point pairs: a point shape in each image, both in one row of the list. Row i is a
// complete pair when both sides have a point i. The fit of the complete pairs (first order,
// master as file side, slave as map side, 1-based) goes into the creator's CMathRectif and is
// told to the owner with 6975; "Coregistration" fits and, when the fit is accepted, runs the
// job that maps the slave frame into the master image (CoregJob.h) and sends 6984 to the owner.
// A refused fit starts no job.
//
// Coordinates are pixel positions of the image files with fractions; a typed position less than
// a pixel away from the shape keeps its fraction. The pairs are loaded and saved as a
// coregistration tie-point file (CoregGCP.h); loaded points are active.
//
// The frames report to the tool (1524: viewer id 1 master, 2 slave; -1 from a point shape).
// A frame that fails to open its image is removed; closing a frame, or an image window dropping
// the tool's shapes, closes the tool. Closing the tool destroys the shapes and both frames; no
// frame reports to the tool once it has let it go. The job's slave-to-master transform goes to
// the rectification object's affine record; the creator sets its limits (SetMaxI, SetMaxJ). The self-deleting form (CDialog* owner) deletes
// itself after its window is gone; the caller-owned form (CWnd* owner) keeps its object.
// The two add buttons, Load and Save carry tips in the interface language; F1 on the
// add-on-master button opens the system's help file. User-interface thread only.
#include <vector>

#include "CoregGCP.h"
#include "FrameCorners.h"
#include "ListFrame.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"
#include "plat/ui/tooltip.h"

class CFrameViewer;
class CMathRectif;
class CShapePoint;
struct RGBFilesStruct;

namespace coregtool {
enum : int {
    IDD = 1929,
    IDC_ADD_SLAVE = 2069,
    IDC_ADD = 2203,
    IDC_DELETE = 2205,
    IDC_LOAD = 2206,
    IDC_SAVE = 2207,
    IDC_CENTER = 2208,
    IDC_SUMMARY = 2209,
    IDC_LIST = 2210,
    IDC_COREG = 2211,
};
// Disabled-button bits.
enum : DWORD { kNoLoad = 1, kNoSave = 2, kNoAdd = 4, kNoDelete = 8 };
constexpr UINT WM_LOAD_TIE_FILE = 6977;
constexpr unsigned long kHelpTopic = 278;  // help topic of the add-on-master button
constexpr double kBlankCoordinate = 1e16;  // shown as a blank cell
}  // namespace coregtool

class CCoregGCPTool : public CDialog {
public:
    // Self-deleting; the creator creates the window (Create()).
    CCoregGCPTool(CDialog* owner, const char* masterPath, const char* slavePath, const char* thirdPath,
                  const char* fourthPath, const char* tiePointFile, CString* result, CMathRectif* rectif,
                  Kadr_Corners_Struct* corners, RGBFilesStruct* channels, int* status1, int* status2);
    // Caller-owned, with owner as parent.
    CCoregGCPTool(CWnd* owner, const char* masterPath, const char* slavePath, const char* thirdPath,
                  const char* fourthPath, const char* tiePointFile, CString* result, CMathRectif* rectif,
                  Kadr_Corners_Struct* corners, RGBFilesStruct* channels, int* status1, int* status2);
    ~CCoregGCPTool() override;

    int GetNumGCP() const { return m_side[0].count > m_side[1].count ? m_side[0].count : m_side[1].count; }
    int GetGCPDataEx(GCPDataEx& out, int row) const;
    int SetGCPDataEx(const GCPDataEx& in, int row);
    void ModifyStyle(DWORD add, DWORD remove);
    int LoadNewFile(const char* path);
    void MasterCenterOnPoint();
    void SlaveCenterOnPoint();
    // The fit alone; 1 when stored and shown.
    int OnButtonCalculateCoreg();

    CFrameViewer* MasterViewer() const { return m_viewer[0]; }
    CFrameViewer* SlaveViewer() const { return m_viewer[1]; }
    CListFrame& List() { return m_list; }
    const CString& TiePointFile() const { return m_tieFile; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    // The add-on-master button: F1 on it opens the help.
    class HelpButton : public CButton {
    public:
        BOOL OnKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    };

    // One side: the master (0) or the slave (1).
    struct Side {
        std::vector<CShapePoint*> shapes;
        GCPArrayEx points;
        int count = 0;
    };

    void onAdd(int side);
    void onDelete();
    void onCenter();
    void onLoad();
    void onSave();
    void onCoregistration();
    void onViewer(WPARAM id, LPARAM state);
    void onListKey(WPARAM key);
    void update();
    void listEdit();
    void colourChange();
    void centerOn(int side);
    void grow(Side& s, int count);
    CShapePoint* newShape(int side, const GCPDataEx& p);
    void destroyShapes(int side);
    void forgetDeadShapes();
    void dropGoneViewers();
    void closeViewer(int side);
    void fillRow(int row);
    void showPosition(int side, int row);
    void showFit(const GCPFitResult& fit);
    void setTitle(const CString& head, const CString& tail);
    void enableButtons();
    void clearAll();
    double& xOf(int side, GCPDataEx& p) const { return side == 0 ? p.fileX : p.fXMap; }
    double& yOf(int side, GCPDataEx& p) const { return side == 0 ? p.fileY : p.fYMap; }

    DWORD m_disabled = 0;
    int m_owned;
    CWnd* m_owner;
    Side m_side[2];
    int m_editRow = -1, m_editCol = -1;
    int m_clientW = 0, m_clientH = 0;
    int m_minW = 0, m_minH = 0;
    int* m_status1;
    int* m_status2;
    CString m_masterPath, m_slavePath, m_thirdPath, m_fourthPath;
    CString* m_result;
    CString m_tieFile;
    CMathRectif* m_rectif;
    Kadr_Corners_Struct* m_corners;
    RGBFilesStruct* m_channels;
    CFrameViewer* m_viewer[2] = {nullptr, nullptr};
    HWND m_viewerWnd[2] = {nullptr, nullptr};  // tells whether a frame is still there
    CListFrame m_list;
    CToolTipCtrl m_tips;
    HelpButton m_addMaster;
};

const DlgTemplate* CoregToolTemplate(int language = 0);

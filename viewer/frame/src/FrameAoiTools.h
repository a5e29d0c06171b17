#pragma once
// The areas-of-interest windows of a viewer frame: the AOI manager over the image window's
// shape manager, the parameters of one area, the area fill dialog and the statistics of one
// area. The frame shows them on its commands and hands them the messages of the AOI manager
// and of the shape manager (aoimsg, 8737, 9216, 13312); the windows are the frame's children
// and go with it. The AOI manager is made once and then only shown and hidden; the others are
// made anew each time they are asked for.
//
// The tie-point tool (OpenTiePointTool) is a window of the frame too: each call opens one more,
// which draws its points as shapes of the image window and deletes itself when it closes.
#include <memory>

#include "plat/wintypes.h"

class CAOIManagerDlg;
class CDialog;
class CAOIParametersDlg;
class CFillShapeDlg;
class CFrameViewer;
class CHistAoiDlg;
class CShapeVirtual;
class FrameDisplayOwner;

class FrameAoiTools {
public:
    explicit FrameAoiTools(CFrameViewer& frame);
    ~FrameAoiTools();
    FrameAoiTools(const FrameAoiTools&) = delete;
    FrameAoiTools& operator=(const FrameAoiTools&) = delete;

    // Shows the AOI manager near the frame's top left corner (nothing when it is shown).
    void ShowManager();
    CAOIManagerDlg* Manager() const;  // null before the first showing
    // The parameters of shape in a new window in place of the last one.
    void ShowParameters(CShapeVirtual* shape);
    void CloseParameters();
    CAOIParametersDlg* Parameters() const;
    void ShowFill();
    CFillShapeDlg* Fill() const;
    // The statistics window of shape; false when the image window cannot measure it.
    bool ShowStatistics(CShapeVirtual* shape);
    CHistAoiDlg* Statistics() const;
    // The manager's tree follows the shapes; its drawing buttons show whether its tools are on.
    void UpdateTree();
    void SelectInTree(int index);
    void ShowToolsActive(bool active);
    // A message of the AOI windows or the shape manager; false when it is none of theirs.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    CFrameViewer& m_frame;
    std::unique_ptr<FrameDisplayOwner> m_owner;
    std::unique_ptr<CAOIManagerDlg> m_manager;
    std::unique_ptr<CAOIParametersDlg> m_parameters;
    std::unique_ptr<CFillShapeDlg> m_fill;
    std::unique_ptr<CHistAoiDlg> m_statistics;
};

// A new tie-point tool over the frame's image window, shown; null when its window cannot be
// made.
CDialog* OpenTiePointTool(CFrameViewer& frame);

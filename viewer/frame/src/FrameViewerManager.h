#pragma once
// The viewer manager of one viewer frame: the modeless "Viewer manager" dialog with the frame
// as its owner (every call of the dialog goes to the frame through CFrameManagerOwner). The
// dialog window is made hidden, with the frame as parent, the first time the frame shows it or
// has a layer outcome to tell, so the first layer the frame loads enters its list whether or
// not it was on screen then. The frame empties the list whenever it closes all its views, and
// the dialog window goes with the frame's window.
#include "FrameManagerOwner.h"
#include "ViewerManagerDlg.h"

class CFrameViewer;

class CFrameViewerManager {
public:
    explicit CFrameViewerManager(CFrameViewer& frame);
    ~CFrameViewerManager();
    CFrameViewerManager(const CFrameViewerManager&) = delete;
    CFrameViewerManager& operator=(const CFrameViewerManager&) = delete;

    // The dialog window, made hidden when it does not exist yet; null when it cannot be made.
    CViewerManagerDlg* Made();
    // The dialog when its window exists, else null.
    CViewerManagerDlg* Window();
    void Show();
    void LayerLoaded(bool loaded);
    void ResetList();

private:
    CFrameViewer& m_frame;
    CFrameManagerOwner m_owner;
    CViewerManagerDlg m_dlg;
};

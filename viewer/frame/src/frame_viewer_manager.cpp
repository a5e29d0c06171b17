// The viewer manager dialog of a viewer frame (command 2261, Ctrl+A).
#include "FrameViewerManager.h"

#include "FrameAoiTools.h"
#include "FrameViewer.h"

// Makes the viewer manager dialog on demand. Made() creates the window when it is missing, while
// Window() only reports one that exists. Showing the dialog or telling it of a layer goes through
// Made(), whereas resetting its list goes through Window(), so closing the views never creates a
// dialog just to empty it.
CFrameViewerManager::CFrameViewerManager(CFrameViewer& frame)
    : m_frame(frame), m_owner(frame), m_dlg(&m_owner, &frame) {}

CFrameViewerManager::~CFrameViewerManager() {
    if (m_dlg.GetSafeHwnd()) m_dlg.DestroyWindow();
}

CViewerManagerDlg* CFrameViewerManager::Made() {
    if (!m_dlg.GetSafeHwnd() && (!m_frame.GetSafeHwnd() || !m_dlg.Create(&m_frame))) return nullptr;
    return &m_dlg;
}

CViewerManagerDlg* CFrameViewerManager::Window() { return m_dlg.GetSafeHwnd() ? &m_dlg : nullptr; }

void CFrameViewerManager::Show() {
    if (CViewerManagerDlg* dlg = Made()) dlg->ShowWindow(SW_SHOW);
}

void CFrameViewerManager::LayerLoaded(bool loaded) {
    if (CViewerManagerDlg* dlg = Made()) dlg->LayerLoaded(loaded);
}

void CFrameViewerManager::ResetList() {
    if (CViewerManagerDlg* dlg = Window()) dlg->ResetList();
}

// ---- the frame's side

CFrameViewerManager* CFrameViewer::manager() {
    if (!m_manager) m_manager = std::make_unique<CFrameViewerManager>(*this);
    return m_manager.get();
}

CViewerManagerDlg* CFrameViewer::ViewerManager() { return m_manager ? m_manager->Window() : nullptr; }

void CFrameViewer::ShowViewerManager() {
    manager()->Show();
    UpdateMenuItems();
}

void CFrameViewer::tellManager(bool loaded) {
    // LayerLoaded() goes through Made(), so without this test a late notice could create the
    // dialog again while the frame is going down.
    if (!m_destroying) manager()->LayerLoaded(loaded);
}

void CFrameViewer::closeAllViews() {
    if (m_manager) m_manager->ResetList();
    if (m_aoi) m_aoi->CloseParameters();  // the areas go with the views
    m_view.CloseAllView();
    if (m_aoi) m_aoi->UpdateTree();
}

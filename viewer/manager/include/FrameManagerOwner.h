#pragma once
// CFrameManagerOwner: a viewer frame as the owner of its viewer manager. Every call goes to
// the frame or its image window; the pair views come from the two-image view factories.
#include "ViewerManagerDlg.h"

class CFrameViewer;

class CFrameManagerOwner : public ViewerManagerOwner {
public:
    explicit CFrameManagerOwner(CFrameViewer& frame) : m_frame(frame) {}

    int IsViewerFree(int index) override;
    int LoadLayer(const char* path, CreateViewStruct* options, int closeOthers) override;
    int LoadLayer(const CString paths[3], CreateViewStruct options[3], int closeOthers) override;
    int LoadLayer(CViewVirtual* view, int closeOthers) override;
    void CloseView(int index) override;
    void SetActiveViewIndex(int index, int redraw) override;
    int LastViewIndex() override;
    int GetInfoEx(int index) override;
    CString GetTitle(int index) override;
    int ImageWidth() override;
    int ImageHeight() override;
    void ViewProc(int code, int value) override;
    void RedrawImage() override;
    CWnd* FrameWindow() override;

private:
    CFrameViewer& m_frame;
};

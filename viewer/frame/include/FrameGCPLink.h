#pragma once
// CFrameGCPLink: the viewer side of the control-point tools over a CFrameViewer. Every call
// works on the frame's image window (its active view). The link does not own the frame: the
// frame belongs to its window. After CloseViewer, or once the frame's window is gone
// (Detach), every call does nothing and reads as empty.
// User-interface thread only.
#include "GCPToolDlgEx.h"

class CFrameViewer;

class CFrameGCPLink : public CGCPViewerLinkEx {
public:
    explicit CFrameGCPLink(CFrameViewer* frame) : m_frame(frame) {}

    void AddShape(CShapeVirtual* shape) override;
    CString GetActiveTitle() override;
    void AffineDirect(SPoint& point, DWORD flags) override;
    void AffineInverse(SPoint& point, DWORD flags) override;
    void GetValue(char* buffer, int size, int x, int y) override;
    CString GetFileName(int channel) override;
    void FitImageToWindow() override;
    // Destroys the frame's window (the frame goes with it).
    void CloseViewer() override;

    CFrameViewer* Frame() const { return m_frame; }
    // The frame's window was destroyed by someone else.
    void Detach() { m_frame = nullptr; }

private:
    CFrameViewer* m_frame;
};

#pragma once
// The frame's own tool dialogs: the brightness, levels, palette, statistics and sun-lighting
// tools working on the frame's image window. A bit that a caller registered with
// RegisterFrameTool keeps the caller's tool; these answer for the others.
#include <cstdint>
#include <memory>

#include "DisplayToolOwner.h"
#include "FrameViewer.h"

class CDialog;

// A built-in tool: a modeless dialog of the frame, made on its first showing.
class CFrameDialogTool : public CFrameTool {
public:
    // The dialog window; null before the first showing.
    virtual CDialog* Window() = 0;
    // The dialog window, made hidden when it does not exist yet; null when it cannot be made.
    virtual CDialog* Made() = 0;
};

// What the display tools need of the frame: its image window and its active view.
class FrameDisplayOwner : public IDisplayToolOwner {
public:
    explicit FrameDisplayOwner(CFrameViewer& frame) : m_frame(frame) {}
    CViewVirtual* GetActiveView() override { return m_frame.GetViewRect()->GetActiveView(); }
    CString GetActiveTitle() override { return m_frame.GetViewRect()->GetActiveTitle(); }
    int IsViewerFree() override { return m_frame.GetViewRect()->IsViewerFree(); }
    void RedrawNow() override { m_frame.RedrawView(); }
    void GetClientSize(int& width, int& height) override {
        RECT r{};
        m_frame.GetViewRect()->GetClientRect(&r);
        width = r.right - r.left;
        height = r.bottom - r.top;
    }

private:
    CFrameViewer& m_frame;
};

// The built-in tool of a state bit, or null when this build has none for it.
std::unique_ptr<CFrameTool> MakeBuiltinFrameTool(uint32_t bit, bool pseudoColour,
                                                 CFrameViewer& frame);

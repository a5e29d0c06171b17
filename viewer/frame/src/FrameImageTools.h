#pragma once
// The magnifier and the anaglyph settings window as tools of a viewer frame. The frame makes
// each on the first showing of its state bit and afterwards only shows and hides it; the
// window goes when the frame is destroyed. Either window reports its own closing to the frame
// with message 1525 (13 magnifier, 15 anaglyph), which clears the bit.
#include <memory>

#include "FrameTools.h"

class CMagnifFrame;
class CAnagliphDlg;

class CMagnifierFrameTool : public CFrameTool {
public:
    explicit CMagnifierFrameTool(CFrameViewer& frame);
    ~CMagnifierFrameTool() override;
    void Show(bool show) override;
    bool IsShown() const override;
    // Renders the selection frame's inside again (the view's display changed).
    void Refresh() override;
    // The magnifier window; null before the first showing.
    CMagnifFrame* Window() const { return m_window.get(); }

private:
    CFrameViewer& m_frame;
    std::unique_ptr<CMagnifFrame> m_window;
};

std::unique_ptr<CFrameTool> MakeMagnifierTool(CFrameViewer& frame);
std::unique_ptr<CFrameTool> MakeAnaglyphTool(CFrameViewer& frame);

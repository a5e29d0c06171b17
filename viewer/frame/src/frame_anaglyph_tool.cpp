// The anaglyph settings window over the frame's active view.
#include "AnagliphDlg.h"
#include "FrameImageTools.h"
#include "FrameTools.h"
#include "FrameViewer.h"

namespace {

// Made once with the frame as parent, so that its 1525 reports reach the frame.
class AnaglyphTool : public CFrameDialogTool {
public:
    explicit AnaglyphTool(CFrameViewer& frame) : m_frame(frame), m_owner(frame), m_dlg(&m_owner) {}
    void Show(bool show) override {
        if (show && !Made()) return;
        if (m_dlg.GetSafeHwnd()) m_dlg.ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
    CDialog* Made() override {
        if (!m_dlg.GetSafeHwnd() && !m_dlg.Create(&m_frame)) return nullptr;
        return &m_dlg;
    }
    bool IsShown() const override { return m_dlg.GetSafeHwnd() && m_dlg.IsWindowVisible(); }
    CDialog* Window() override { return m_dlg.GetSafeHwnd() ? &m_dlg : nullptr; }

private:
    CFrameViewer& m_frame;
    FrameDisplayOwner m_owner;
    CAnagliphDlg m_dlg;
};

}  // namespace

std::unique_ptr<CFrameTool> MakeAnaglyphTool(CFrameViewer& frame) { return std::make_unique<AnaglyphTool>(frame); }

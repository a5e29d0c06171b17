// The anaglyph settings window over the frame's active view.
#include "AnagliphDlg.h"
#include "FrameImageTools.h"
#include "FrameViewer.h"

namespace {

// What the settings window needs of the frame: its active view and its image window.
class AnaglyphOwner : public IDisplayToolOwner {
public:
    explicit AnaglyphOwner(CFrameViewer& frame) : m_frame(frame) {}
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
    AnaglyphOwner m_owner;
    CAnagliphDlg m_dlg;
};

}  // namespace

std::unique_ptr<CFrameTool> MakeAnaglyphTool(CFrameViewer& frame) { return std::make_unique<AnaglyphTool>(frame); }

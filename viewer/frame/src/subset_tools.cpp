// The load-subset and save-subset tools of the frame.
#include "SubsetTools.h"

#include "LoadSubsetDlg.h"
#include "SaveSubsetDlg.h"

namespace {

// Wraps one dialog type as a frame tool. The dialog object lives as long as the tool, but its
// window is created only when first needed.
template <class Dlg>
class SubsetTool : public CFrameDialogTool {
public:
    explicit SubsetTool(CFrameViewer& frame) : m_frame(frame), m_dlg(frame.GetViewRect(), &frame) {}
    void Show(bool show) override {
        // Hiding never creates the window; showing gives up quietly if it cannot be created.
        if (show && !Made()) return;
        if (m_dlg.GetSafeHwnd()) m_dlg.ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
    // Creates the window on demand and returns null on failure, so a later call tries again.
    CDialog* Made() override {
        if (!m_dlg.GetSafeHwnd() && !m_dlg.Create(&m_frame)) return nullptr;
        return &m_dlg;
    }
    bool IsShown() const override { return m_dlg.GetSafeHwnd() && m_dlg.IsWindowVisible(); }
    void Refresh() override {
        if (IsShown()) {  // read the active view again
            m_dlg.ShowWindow(SW_HIDE);
            m_dlg.ShowWindow(SW_SHOW);
        }
    }
    // Unlike Made, this only reports an existing window.
    CDialog* Window() override { return m_dlg.GetSafeHwnd() ? &m_dlg : nullptr; }

private:
    CFrameViewer& m_frame;
    Dlg m_dlg;
};

}  // namespace

std::unique_ptr<CFrameTool> MakeLoadSubsetTool(CFrameViewer& frame) {
    return std::make_unique<SubsetTool<CLoadSubsetDlg>>(frame);
}

std::unique_ptr<CFrameTool> MakeSaveSubsetTool(CFrameViewer& frame) {
    return std::make_unique<SubsetTool<CSaveSubsetDlg>>(frame);
}

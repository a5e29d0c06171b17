// The frame's tie-point tool: the self-deleting control-point dialog with its own link to
// the frame.
#include "FrameAoiTools.h"
#include "FrameGCPLink.h"
#include "FrameViewer.h"
#include "GCPToolDlg.h"

namespace {

class FrameTiePoints : public CGCPToolDlg {
public:
    explicit FrameTiePoints(CFrameGCPLink* link) : CGCPToolDlg(link, nullptr), m_link(link) {}
    void OnCancel() override {
        m_closing = true;  // its own Close: the point shapes go while the frame lives
        CGCPToolDlg::OnCancel();
    }
    void PostNcDestroy() override {
        if (!m_closing) {
            // The frame's window goes with this one: its image window has deleted the point
            // shapes already, which the dialog must forget without touching them.
            m_link->Detach();
            CGCPToolDlg::WindowProc(1524, static_cast<WPARAM>(-1), 1);
        }
        CFrameGCPLink* link = m_link;
        CGCPToolDlg::PostNcDestroy();  // deletes this
        delete link;
    }

private:
    CFrameGCPLink* m_link;
    bool m_closing = false;
};

}  // namespace

CDialog* OpenTiePointTool(CFrameViewer& frame) {
    auto* link = new CFrameGCPLink(&frame);
    auto* dlg = new FrameTiePoints(link);
    if (!dlg->Create(&frame)) {
        delete dlg;
        delete link;
        return nullptr;
    }
    dlg->ShowWindow(SW_SHOW);
    return dlg;
}

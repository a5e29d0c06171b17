// The frame with the extended control-point dialog, for tool modules outside the viewer.
#include <string>

#include "CreateViewStruct.h"
#include "FormatSupport.h"
#include "FrameGCPLink.h"
#include "FrameViewer.h"
#include "GCPToolDlgEx.h"
#include "ModalTools.h"
#include "RgbRectification.h"
#include "plat/ui/winmetrics.h"

namespace {

// The dialog of the entry point: it owns the frame link and gives the disabled window back
// when its own window goes.
class CGSPToolDlg : public CGCPToolDlgEx {
public:
    CGSPToolDlg(CWnd* parent, CFrameGCPLink* link, CMathRectif* rectif, CWnd* disabled)
        : CGCPToolDlgEx(gcptoolex::IDD, parent, link, nullptr, rectif), m_link(link), m_disabled(disabled) {}

    // The dialog is a child of the frame: it goes first, then the frame, so that the frame's
    // destruction never deletes the dialog while it is still closing.
    void OnCancel() override {
        if (m_frameGone) return;  // the frame is taking the dialog with it
        m_closing = true;
        CFrameViewer* frame = m_link->Frame();
        if (frame) frame->SetNotifyWindow(nullptr);  // this dialog is about to go
        m_link->Detach();
        CGCPToolDlgEx::OnCancel();  // removes the point shapes while the frame lives
        if (GetSafeHwnd()) DestroyWindow();  // deletes this
        if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
    }
    void PostNcDestroy() override {
        // The frame outlives the dialog when it refused to close: it must not report to it.
        if (CFrameViewer* frame = m_link->Frame())
            if (frame->GetNotifyWindow() == this) frame->SetNotifyWindow(nullptr);
        if (!m_closing) {
            // The frame's window went first: its image window has deleted the point shapes
            // already, which the dialog must forget without touching them.
            m_frameGone = true;
            m_link->Detach();
            CGCPToolDlgEx::WindowProc(1524, static_cast<WPARAM>(-1), 1);
        }
        CGCPToolDlgEx::PostNcDestroy();
        if (m_disabled && m_disabled->GetSafeHwnd()) m_disabled->EnableWindow(TRUE);
        delete m_link;
        delete this;
    }

private:
    CFrameGCPLink* m_link;
    CWnd* m_disabled;
    bool m_closing = false, m_frameGone = false;
};

}  // namespace

int ModalGSPTool(CWnd* parent, RGBFilesStruct* channels, CFrameViewer** out, CMathRectif* rectif) {
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    auto* frame = new CFrameViewer(true);
    frame->SetUserMenuMode(0x05FFFFFC);
    if (!frame->Create(parent, 0, 0, 2.0, 2, "", nullptr)) {
        delete frame;
        if (out) *out = nullptr;
        return 0;
    }
    auto* link = new CFrameGCPLink(frame);
    CWnd* owner = parent ? parent->GetParent() : nullptr;
    auto* dlg = new CGSPToolDlg(parent, link, rectif, owner);
    if (!dlg->Create(frame)) {
        delete dlg;
        delete link;
        if (out) *out = frame;
        return 0;
    }
    // The frame tells the dialog, not the caller, about its layers (the dialog fits the image
    // into the frame when it is ready).
    frame->SetNotifyWindow(dlg);
    if (owner) owner->EnableWindow(FALSE);
    RECT d{}, f{};
    dlg->GetWindowRect(&d);
    frame->GetWindowRect(&f);
    const int dlgH = d.bottom - d.top;
    dlg->SetWindowPos(nullptr, 0, screenH - dlgH, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dlg->ShowWindow(SW_SHOW);
    frame->SetWindowPos(nullptr, 0, 0, f.right - f.left, screenH - dlgH, SWP_NOZORDER);
    if (channels) {
        const std::string* n = channels->names;
        if (!n[1].empty() && !n[2].empty()) {
            CreateViewStruct o[3]{};
            for (CreateViewStruct& c : o) {
                c.pFormat = GetFormatSupport()->FSGetNumFormat() > 0 ? &GetFormatSupport()->FSGetFormatItem(0) : nullptr;
                c.uOptions = CFrameViewer::kOwnOpenOptions;
                c.iStretchMode = 2;
                c.dK = 2.0;
            }
            frame->LoadLayer(n[0].c_str(), n[1].c_str(), n[2].c_str(), &o[0], &o[1], &o[2], 1);
        }
        else if (!n[0].empty())
            frame->LoadLayer(n[0].c_str(), 0, 2.0, 2, 1);
    }
    if (out) *out = frame;
    return 0;
}

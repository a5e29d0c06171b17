// The magnifier over the frame's image window.
#include "FrameImageTools.h"

#include "FrameViewer.h"
#include "MagnifFrame.h"

namespace {
// Shows a magnifier over the frame's image window. The window is created at the first Show(true)
// and from then on only shown or hidden, until its handle is gone and the next Show(true) makes a
// new one. If creation fails, the frame gets the tool-closed message.
constexpr UINT kToolClosed = 1525;
}  // namespace

CMagnifierFrameTool::CMagnifierFrameTool(CFrameViewer& frame) : m_frame(frame) {}

CMagnifierFrameTool::~CMagnifierFrameTool() = default;

void CMagnifierFrameTool::Show(bool show) {
    if (m_window && m_window->GetSafeHwnd()) {
        m_window->ShowWindow(show ? SW_SHOW : SW_HIDE);
        return;
    }
    if (!show) return;
    auto window = std::make_unique<CMagnifFrame>(m_frame.GetViewRect());
    if (!window->CreateMagnifier()) {  // nothing shown: the frame takes its mark back
        m_frame.SendMessage(kToolClosed, CMagnifFrame::kClosedCode, 0);
        return;
    }
    // Stored only once created; a failed window is destroyed on return and m_window stays as it
    // was.
    m_window = std::move(window);
}

bool CMagnifierFrameTool::IsShown() const {
    return m_window && m_window->GetSafeHwnd() && m_window->IsWindowVisible();
}

void CMagnifierFrameTool::Refresh() {
    // A hidden magnifier is not repainted.
    if (IsShown()) m_window->Repaint();
}

std::unique_ptr<CFrameTool> MakeMagnifierTool(CFrameViewer& frame) {
    return std::make_unique<CMagnifierFrameTool>(frame);
}

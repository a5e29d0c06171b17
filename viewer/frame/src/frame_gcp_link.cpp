// The control-point tools' view of a viewer frame.
#include "FrameGCPLink.h"

#include <cstring>

#include "FrameViewer.h"

// Forwards the control-point tools' calls to the image window of the linked frame. The link may be
// null: actions then do nothing and queries give an empty result. CloseViewer drops the link, so
// later calls take that same null path.
void CFrameGCPLink::AddShape(CShapeVirtual* shape) {
    if (m_frame) m_frame->GetViewRect()->AddShape(shape);
}

CString CFrameGCPLink::GetActiveTitle() {
    return m_frame ? m_frame->GetViewRect()->GetActiveTitle() : CString();
}

void CFrameGCPLink::AffineDirect(SPoint& point, DWORD flags) {
    if (m_frame) m_frame->GetViewRect()->AffineDirect(point, flags);
}

void CFrameGCPLink::AffineInverse(SPoint& point, DWORD flags) {
    if (m_frame) m_frame->GetViewRect()->AffineInverse(point, flags);
}

void CFrameGCPLink::GetValue(char* buffer, int size, int x, int y) {
    if (!buffer || size <= 0) return;
    // Terminated first, so that without a frame the caller reads an empty string, not old text.
    buffer[0] = 0;
    if (m_frame) m_frame->GetViewRect()->GetValue(buffer, size, x, y);
}

CString CFrameGCPLink::GetFileName(int channel) {
    if (!m_frame) return CString();
    const char* name = m_frame->GetViewRect()->GetFileName(channel);
    return CString(name ? name : "");
}

void CFrameGCPLink::FitImageToWindow() {
    if (m_frame) m_frame->GetViewRect()->FitImToWin();
}

void CFrameGCPLink::CloseViewer() {
    CFrameViewer* frame = m_frame;
    // Cleared before DestroyWindow, so a call arriving here during the destruction finds no frame.
    m_frame = nullptr;
    if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
}

// The print window of the frame's active image.
#include "FrameOutputTools.h"
#include "FrameViewer.h"
#include "PrintViewerDlg.h"

void RunFramePrint(CFrameViewer& frame) {
    CViewRect* window = frame.GetViewRect();
    if (!window->IsViewerFree()) return;
    CPrintViewerDlg dlg(&frame, window);
    dlg.DoModal();
}

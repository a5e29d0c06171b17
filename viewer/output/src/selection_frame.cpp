#include "SelectionFrame.h"

#include "FrameViewer.h"
#include "ViewRect.h"

void ShowSelectionFrame(CViewRect* window, CWnd* parent) {
    if (!window) return;
    CFrameViewer* frame = CFrameViewer::FromWindow(parent);
    if (frame && frame->GetViewRect() == window) frame->ShowShapeFrame(1);
    // The frame's command bit may already be set over a frame hidden some other way.
    if (!window->IsShapeFrameVisible()) window->ShowShapeFrame(1);
}

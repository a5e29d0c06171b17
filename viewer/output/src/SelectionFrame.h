#pragma once
// Shows the selection frame of an image window for a tool window: through the viewer frame
// that is the tool's parent when there is one, so that the frame's selection-frame command
// stays checked as the frame is seen; else on the image window itself. The frame then
// reports itself to the windows registered with it (message 1524, lParam 4).
class CViewRect;
class CWnd;

void ShowSelectionFrame(CViewRect* window, CWnd* parent);

#pragma once
// The frame's KML window (state bit 0x2000, command 2216) and its print window (command
// 2264), both over the frame's image window.
#include <memory>

class CFrameTool;
class CFrameViewer;

// The modeless KML window, made on its first showing with the frame as parent.
std::unique_ptr<CFrameTool> MakeKmlFrameTool(CFrameViewer& frame);

// The modal print window of the active image, when the viewer is free.
void RunFramePrint(CFrameViewer& frame);

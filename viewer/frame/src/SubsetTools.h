#pragma once
// The frame's load-subset and save-subset windows as tools of their state bits: each is a
// modeless dialog over the frame's image window, made on its first showing with the frame
// as parent (its 1525 reports clear the bit), shown and hidden by the bit's commands.
#include <memory>

#include "FrameTools.h"

std::unique_ptr<CFrameTool> MakeLoadSubsetTool(CFrameViewer& frame);
std::unique_ptr<CFrameTool> MakeSaveSubsetTool(CFrameViewer& frame);

#pragma once
// "Save frame" of the image window's context menu: the rectangle of the selection frame is
// cut out of every source file of the active view, one output file per source file, on a
// worker. The files, boxes and prompts are planned as the save-subset window's are
// (PlanSubsetFrame, SubsetApply.h): a chosen path too long for its task is refused with a
// message and the prompt asked again. This header gives the same rules in the frame's terms:
// the source files of a view's channels (GroupSubsetSources) and the file rectangle of a
// frame rectangle (SubsetFrameBox).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "plat/mfc/geometry.h"

struct SourceFile {
    std::string path;
    int firstChannel = 0;  // index among the view's channels of its first kept channel
    int channels = 0;      // kept channels of this file
    uint32_t Mask() const {
        return channels >= 32 ? 0xFFFFFFFFu : (channels <= 0 ? 0u : (1u << channels) - 1u);
    }
};
std::vector<SourceFile> GroupSourceFiles(
    const std::vector<std::pair<std::string, std::string>>& nameAndPath);

// The file rectangle (all four edges included) of a frame rectangle (l, t, r, b) of display
// pixels, for a view that shows every step-th pixel of its file from the origin (ox, oy).
RECT FileBoxOfFrame(const RECT& frame, int step, int ox, int oy);

#pragma once
// The tasks of one Apply of the subset dialog and of the frame's "Save frame" command: one
// per source file, each after a file prompt. The prompt, the channel views and the message
// to the user are functions of the caller (the dialog on the windowing layer, or a test).
//
// Dialog (PlanSubsetApply): at most kSubsetFilesPerApply source files are offered and the
// rest are told to the user; a file with no selected channel or no channel view is passed
// over; a cancelled prompt abandons the whole Apply. Frame (PlanSubsetFrame): every file's
// channels are saved; a cancelled prompt passes over that file only; a file whose first
// channel has no view abandons the command. In both, a chosen path longer than the task's
// path field is refused with a message and the prompt asked again.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SubsetPlan.h"
#include "SubsetQueue.h"

// What the caller knows of the view that owns a channel.
struct SubsetChannelView {
    std::string formatName;  // "RDP format"
    std::string formatExt;   // "rdp"
    int step = 1, ox = 0, oy = 0;
};

struct SubsetPrompt {
    std::string defaultExt;
    std::string filter;      // "%s (*.%s)|*.%s|"
    std::string formatName;  // the key of the remembered folder
};

struct SubsetCallbacks {
    // The view of a view channel; nullopt when there is none.
    std::function<std::optional<SubsetChannelView>(int viewChannel)> channelView;
    // The chosen path; nullopt on Cancel.
    std::function<std::optional<std::string>(const SubsetPrompt&)> askPath;
    // A message to the user (refused path, files not offered).
    std::function<void(const std::string&)> tell;
};

struct SubsetPlanResult {
    std::vector<SubsetTask> tasks;
    bool abandoned = false;  // nothing is to be queued
    int notOffered = 0;      // source files beyond the limit of one Apply
};

SubsetPlanResult PlanSubsetApply(const SubsetSources& sources, uint32_t selection,
                                 const SubsetFields& fields, int sampling,
                                 const SubsetDisplay& active, const SubsetCallbacks& cb);
SubsetPlanResult PlanSubsetFrame(const SubsetSources& sources, int l, int t, int r, int b,
                                 const SubsetCallbacks& cb);

// "%s (*.%s)|*.%s|" of the format's name and extension.
std::string SubsetFilter(const std::string& formatName, const std::string& ext);

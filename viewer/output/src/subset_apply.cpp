// Tasks of the dialog's Apply and of the frame's "Save frame".
#include "SubsetApply.h"

#include <algorithm>

#include "OutputStrings.h"
#include "plat/resources.h"

namespace {
bool Russian() { return plat::UiLanguage() == plat::kLangRussian; }

std::string NotOfferedText(int files, int notOffered) {
    const std::string first = std::to_string(kSubsetFilesPerApply), all = std::to_string(files),
                      rest = std::to_string(notOffered);
    return Russian() ? "За одно применение сохраняются только первые " + first + " из " + all +
                           " исходных файлов; примените ещё раз для остальных " + rest + "."
                     : "Only the first " + first + " of " + all +
                           " source files are saved by one Apply; apply again for the other " + rest + ".";
}

// The prompt until it gives a path that fits the task's field, or Cancel.
std::optional<std::string> AskFittingPath(const SubsetCallbacks& cb, const SubsetPrompt& p) {
    // Leaves only by a fitting path or a cancel; a path that is too long brings the prompt back,
    // with a message if cb.tell is set.
    for (;;) {
        std::optional<std::string> path = cb.askPath(p);
        if (!path) return std::nullopt;
        if (OutputPathFits(*path, kSubsetPathRoom)) return path;
        if (cb.tell) cb.tell(PathTooLongText(kSubsetPathRoom));
    }
}

SubsetPrompt PromptFor(const SubsetChannelView& v) {
    return {v.formatExt, SubsetFilter(v.formatName, v.formatExt), v.formatName};
}

// Bits count the file's own channels, not the whole list: a file with 3 channels gives 7. From 32
// channels on the shift would be undefined, so the full mask is used.
uint32_t AllChannelsMask(const SubsetSources& s, int f) {
    const std::size_t n = s.ChannelsOf(f).size();
    return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
}
}  // namespace

// "BMP" and "bmp" give "BMP (*.bmp)|*.bmp|". There is one closing bar; the caller that opens the
// dialog adds the second.
std::string SubsetFilter(const std::string& formatName, const std::string& ext) {
    return formatName + " (*." + ext + ")|*." + ext + "|";
}

// Makes at most one task per source file, for the first kSubsetFilesPerApply files. Files with no
// channels, no marked channel or no view are passed over silently.
SubsetPlanResult PlanSubsetApply(const SubsetSources& sources, uint32_t selection,
                                 const SubsetFields& fields, int sampling,
                                 const SubsetDisplay& active, const SubsetCallbacks& cb) {
    SubsetPlanResult out;
    const int files = int(sources.files.size());
    const int offered = std::min(files, kSubsetFilesPerApply);
    out.notOffered = files - offered;
    if (out.notOffered > 0 && cb.tell) cb.tell(NotOfferedText(files, out.notOffered));
    for (int f = 0; f < offered; ++f) {
        const std::vector<int> listed = sources.ChannelsOf(f);
        if (listed.empty()) continue;
        const uint32_t mask = SubsetFileMask(sources, f, selection);
        if (mask == 0) continue;
        // The first listed channel stands for the whole file: it supplies the format for the
        // prompt, the origin for the box and the channel number of the task.
        const std::optional<SubsetChannelView> view = cb.channelView(sources.viewChannel[listed[0]]);
        if (!view) continue;
        const std::optional<std::string> path = AskFittingPath(cb, PromptFor(*view));
        if (!path) {
            // One cancel gives up the whole Apply, including paths already chosen for earlier
            // files, so a partial set is never queued.
            out.tasks.clear();
            out.abandoned = true;
            return out;
        }
        SubsetTask t;
        t.path = *path;
        t.box = SubsetDialogBox(fields, active, view->ox, view->oy);
        t.step = sampling;
        t.channel = sources.viewChannel[listed[0]];
        t.mask = mask;
        out.tasks.push_back(t);
    }
    return out;
}

// Unlike Apply, this takes every source file, all its channels (up to the mask's 32 bits) and step
// 1, with no limit on the number of files.
SubsetPlanResult PlanSubsetFrame(const SubsetSources& sources, int l, int t, int r, int b,
                                 const SubsetCallbacks& cb) {
    SubsetPlanResult out;
    std::vector<SubsetChannelView> views;
    // All views are looked up before the first prompt, so a file without one ends the call before
    // the user has chosen any path.
    for (std::size_t f = 0; f < sources.files.size(); ++f) {
        const std::vector<int> listed = sources.ChannelsOf(int(f));
        std::optional<SubsetChannelView> view =
            listed.empty() ? std::nullopt : cb.channelView(sources.viewChannel[listed[0]]);
        if (!view) {
            out.abandoned = true;
            return out;
        }
        views.push_back(*view);
    }
    for (std::size_t f = 0; f < sources.files.size(); ++f) {
        const SubsetChannelView& view = views[f];
        const std::optional<std::string> path = AskFittingPath(cb, PromptFor(view));
        // A cancel here skips this file alone; the others are still asked for and saved.
        if (!path) continue;
        SubsetTask task;
        task.path = *path;
        task.box = SubsetFrameBox(l, t, r, b, view.step, view.ox, view.oy);
        task.step = 1;
        // Index 0 exists, since the first loop returned if any file had no channels.
        task.channel = sources.viewChannel[sources.ChannelsOf(int(f))[0]];
        task.mask = AllChannelsMask(sources, int(f));
        out.tasks.push_back(task);
    }
    return out;
}

// Region arithmetic of the subset loading.
#include "SubsetRegion.h"

#include <algorithm>

#include "RasterData.h"

namespace subset {

// The right and bottom edges belong to the rectangle, hence the + 1. With d = 2 and x0 = 100,
// columns 10 to 19 give x = 120 and a width of 20.
FileRegion RegionOfRect(const RECT& r, int d, int x0, int y0) {
    FileRegion f;
    f.x = d * r.left + x0;
    f.y = d * r.top + y0;
    f.width = (r.right - r.left + 1) * d;
    f.height = (r.bottom - r.top + 1) * d;
    return f;
}

CreateViewStruct RegionOptions(const CreateViewStruct& channel, const FileRegion& region, int step) {
    CreateViewStruct o = channel;
    o.iLeft = region.x;
    o.iTop = region.y;
    o.iWidth = region.width;
    o.iHeight = region.height;
    o.iStep = std::max(step, 1);
    // The region is read as one channel of its own, so these flags must not carry over from the
    // channel's options.
    o.uOptions &= ~static_cast<uint32_t>(CVS_NO_TEMP_FILE | CVS_NO_FIRST_LEVEL | CVS_RGB);
    return o;
}

// Integer division rounds down, and the outer max keeps the result at 1 or more: 20 against 10
// gives 2, 15 against 10 gives 1.
int DirectSamplingStep(int d, int smallestStep) { return std::max(std::max(d, 1) / std::max(smallestStep, 1), 1); }

// Same ratio with the chosen sampling multiplied in before the division: d = 4, sampling 3 and
// smallest step 2 give 6.
int ColourSamplingStep(int d, int sampling, int smallestStep) {
    return std::max(std::max(d, 1) * std::max(sampling, 1) / std::max(smallestStep, 1), 1);
}

// With a frame, the start may move only as far as the frame still fits. For width 100, columns 10
// to 29, d = 2 and x0 = 0, fw is 19 and the last start is (100 - 19 - 1) * 2 = 160, while the
// width may grow to (100 - 10) * 2 = 180.
FieldRanges RegionRanges(int d, int x0, int y0, int width, int height, const RECT* frame) {
    FieldRanges f;
    if (frame) {
        const int fw = frame->right - frame->left, fh = frame->bottom - frame->top;
        f.x = {x0, x0 + (width - fw - 1) * d};
        f.y = {y0, y0 + (height - fh - 1) * d};
        f.width = {1, (width - frame->left) * d};
        f.height = {1, (height - frame->top) * d};
        f.sampling = {1, std::min(fw, fh) * d};
    } else {
        f.x = {x0, x0 + width * d - 1};
        f.y = {y0, y0 + height * d - 1};
        f.width = {1, width * d};
        f.height = {1, height * d};
        f.sampling = {1, d * std::min(width, height)};
    }
    return f;
}

// Colour counts as three channels whatever chosenChannels says. A negative size or count becomes 0
// before the unsigned conversion, which would otherwise turn it into a huge number.
uint64_t SizeEstimateKB(int width, int height, int sampling, bool colour, int chosenChannels) {
    const int step = std::max(sampling, 1);
    const int64_t one = GetViewerTempSize(width / step, height / step, 0);
    const int64_t n = colour ? 3 : std::max(chosenChannels, 0);
    return static_cast<uint64_t>(std::max<int64_t>(one, 0)) * static_cast<uint64_t>(n) / 1024u;
}

std::vector<ListedChannel> ListChannels(const std::vector<std::pair<std::string, std::string>>& nameAndPath,
                                        std::vector<std::string>* files) {
    std::vector<ListedChannel> listed;
    std::vector<std::string> paths;
    for (const auto& entry : nameAndPath) {
        const std::string& name = entry.first;
        const std::string& path = entry.second;
        // The limit counts channels kept, so skipped and repeated entries do not use it up.
        if (static_cast<int>(listed.size()) >= kMaxListedChannels) break;
        if (name.empty() || path.empty()) continue;
        const bool twice = std::any_of(listed.begin(), listed.end(),
                                       [&](const ListedChannel& c) { return c.name == name && c.path == path; });
        if (twice) continue;
        auto at = std::find(paths.begin(), paths.end(), path);
        // Take the index before push_back, which can invalidate the iterator. Paths p, q, p get
        // the indexes 0, 1, 0; for a new path the index equals its coming position.
        const int file = static_cast<int>(at - paths.begin());
        if (at == paths.end()) paths.push_back(path);
        listed.push_back({name, path, file});
    }
    if (files) *files = paths;
    return listed;
}

uint32_t ChoiceMask(uint32_t stored, int count) {
    // Shifting a 32-bit value by 32 is undefined, so a count of 32 or more gets the full mask
    // directly.
    const uint32_t all = count >= 32 ? 0xFFFFFFFFu : count <= 0 ? 0u : (1u << count) - 1u;
    const uint32_t cut = stored & all;
    // A choice with no valid bit left means all: for count 3, stored 5 stays 5, but stored 8
    // becomes 7.
    return cut ? cut : all;
}

}  // namespace subset

#pragma once
// The arithmetic of loading a region of a view into a new viewer: from a rectangle of view
// pixels (both edges included) to the file region with the view's offset step d and subset
// origin (x0, y0), the creation options of a region view, the sampling steps, the ranges of
// the region fields of the load dialog, its size estimate and its list of channels.
//
// A region view's options are a copy of its channel view's own options (band and format
// record included) with the region and step set and the bits for no pyramid, first level
// apart and true colour cleared.
#include <cstdint>
#include <string>
#include <vector>

#include "CreateViewStruct.h"
#include "plat/mfc/geometry.h"

namespace subset {

struct FileRegion {
    int x = 0, y = 0, width = 0, height = 0;
};

// x = d left + x0, y = d top + y0, width = (right - left + 1) d, height likewise.
FileRegion RegionOfRect(const RECT& r, int d, int x0, int y0);

CreateViewStruct RegionOptions(const CreateViewStruct& channel, const FileRegion& region, int step);

// Direct loading: max(d, 1) / c with c the smallest step of the channels (at least 1).
int DirectSamplingStep(int d, int smallestStep);
// The dialog's true-colour mode: max(d, 1) x sampling / v with v the smallest step (at least 1).
int ColourSamplingStep(int d, int sampling, int smallestStep);

struct Range {
    int low = 0, high = 0;
};
struct FieldRanges {
    Range x, y, width, height, sampling;
};
// The ranges of X, Y, Width, Height and Sampling for a view of width x height view pixels;
// frame is the selection frame with "Subset" on, null for the whole image.
FieldRanges RegionRanges(int d, int x0, int y0, int width, int height, const RECT* frame);

// Kilobytes of display data the new viewers need: the pyramid of a (width / sampling) x
// (height / sampling) image, three times in true-colour mode, else once per chosen channel.
uint64_t SizeEstimateKB(int width, int height, int sampling, bool colour, int chosenChannels);

struct ListedChannel {
    std::string name, path;
    int file = 0;  // index among the distinct files
};
// At most 32 channels; a channel with an empty name or path, or with the path and name of
// one listed already, is left out.
constexpr int kMaxListedChannels = 32;
std::vector<ListedChannel> ListChannels(const std::vector<std::pair<std::string, std::string>>& nameAndPath,
                                        std::vector<std::string>* files);
// The stored choice cut to count channels; all of them when that leaves nothing.
uint32_t ChoiceMask(uint32_t stored, int count);

}  // namespace subset

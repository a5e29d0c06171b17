#pragma once
// What a subset save writes and where: the source files behind the channels of a view, the
// fields of the subset dialog in file pixels, the boxes of the tasks, the size estimate and
// the checks on an output path. Pure computation; the dialog and the frame commands feed
// it with what the view reports and hand the resulting boxes to SaveBox.
//
// Display pixel (u, v) of a view with sampling step s and origin (ox, oy) is file pixel
// (ox + s*u, oy + s*v). Boxes are inclusive on all four sides.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Bytes per pixel of a channel's pixel type code; 0 for an unknown code.
int SubsetPixelBytes(int pixelType);

// One channel as the view names it.
struct SubsetChannel {
    std::string name;
    std::string path;
    int pixelType = 0;
};

// The channels kept for listing and the distinct files they come from, in order of first
// appearance. A channel with an empty name or path is skipped; one whose path is already a
// source file and whose name is already listed is a repetition and is skipped too.
struct SubsetSources {
    std::vector<std::string> files;
    std::vector<std::string> names;    // per listed channel
    std::vector<int> viewChannel;      // per listed channel: index among the view's channels
    std::vector<int> file;             // per listed channel: index into files
    std::vector<int> pixelBytes;       // per listed channel
    // Listed channels of file f, in order.
    std::vector<int> ChannelsOf(int f) const;
};
SubsetSources GroupSubsetSources(const std::vector<SubsetChannel>& channels);

// Bit k set for the k-th listed channel of file f when that channel's bit is set in the
// selection (bit i = listed channel i). 0 when none is selected.
uint32_t SubsetFileMask(const SubsetSources& s, int f, uint32_t selection);

// Estimated output size in kB: sum of the selected pixel sizes x width x height / step^2,
// in bytes, over 1024. Step 0 or less gives 0.
int64_t SubsetSizeKB(int64_t selectedBytes, int64_t width, int64_t height, int64_t step);

struct SubsetRange {
    int lo = 0, hi = 0;
};
struct SubsetFields {
    int x = 0, y = 0, width = 0, height = 0;
    SubsetRange rx, ry, rw, rh, rstep;
};
// The view's display geometry.
struct SubsetDisplay {
    int step = 1, ox = 0, oy = 0, width = 0, height = 0;
};
// Fields for the selection frame (l, t, r, b) in display pixels.
SubsetFields SubsetFieldsFromFrame(const SubsetDisplay& d, int l, int t, int r, int b);
// Fields for the whole displayed image.
SubsetFields SubsetFieldsWhole(const SubsetDisplay& d);

struct SubsetBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};
// Box of a dialog task: the fields taken from the active view's origin to that of the
// channel view (chanOx, chanOy).
SubsetBox SubsetDialogBox(const SubsetFields& f, const SubsetDisplay& active, int chanOx,
                          int chanOy);
// Box of the frame's "Save frame" task for a channel view of step s and origin (ox, oy).
SubsetBox SubsetFrameBox(int l, int t, int r, int b, int s, int ox, int oy);

// Source files offered in one Apply.
constexpr int kSubsetFilesPerApply = 20;

// Room of the path fields of the task records, terminating zero excluded.
constexpr std::size_t kSubsetPathRoom = 2047;
constexpr std::size_t kSaveAsPathRoom = 255;
// True when the path fits its record field whole; a longer path is refused, never cut.
bool OutputPathFits(const std::string& path, std::size_t room);

enum class SaveAsKind { None, Bitmap, Raster };
// By the chosen file's extension, compared without regard to case.
SaveAsKind SaveAsKindOf(const std::string& path);

// The part up to the last '\' or '/', whichever comes later; empty when there is none.
std::string OutputFolderOf(const std::string& path);
// The part after the last '\' or '/'.
std::string OutputFileNameOf(const std::string& path);

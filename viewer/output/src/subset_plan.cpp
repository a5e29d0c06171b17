// Source-file grouping, dialog fields, task boxes and size estimate of subset saving.
#include "SubsetPlan.h"

#include <algorithm>
#include <cctype>

// Bytes per pixel for a pixel type code; an unknown code gives 0 and so adds nothing to a size
// sum.
int SubsetPixelBytes(int pixelType) {
    switch (pixelType) {
    case 1: case 2: return 1;
    case 3: case 4: case 11: case 12: return 2;
    case 5: case 6: case 7: case 13: case 14: return 4;
    case 8: case 9: case 15: case 16: return 8;
    case 10: return 16;
    default: return 0;
    }
}

// Channels come out in ascending order, and SubsetFileMask uses the position in this list as the
// bit number within the file.
std::vector<int> SubsetSources::ChannelsOf(int f) const {
    std::vector<int> out;
    for (std::size_t i = 0; i < file.size(); ++i)
        if (file[i] == f) out.push_back(int(i));
    return out;
}

// Builds parallel arrays: entry i of names, viewChannel, file and pixelBytes describes the same
// channel, so the four must grow together. viewChannel keeps the index in the input, which differs
// from i once an entry has been skipped.
SubsetSources GroupSubsetSources(const std::vector<SubsetChannel>& channels) {
    SubsetSources s;
    for (std::size_t c = 0; c < channels.size(); ++c) {
        const SubsetChannel& ch = channels[c];
        if (ch.name.empty() || ch.path.empty()) continue;
        auto fi = std::find(s.files.begin(), s.files.end(), ch.path);
        const bool knownName = std::find(s.names.begin(), s.names.end(), ch.name) != s.names.end();
        // A channel is dropped when its path and its name have both been seen; a known name in a
        // new file is still kept.
        if (fi != s.files.end() && knownName) continue;
        int f;
        if (fi == s.files.end()) {
            s.files.push_back(ch.path);
            f = int(s.files.size()) - 1;
        } else {
            f = int(fi - s.files.begin());
        }
        s.names.push_back(ch.name);
        s.viewChannel.push_back(int(c));
        s.file.push_back(f);
        s.pixelBytes.push_back(SubsetPixelBytes(ch.pixelType));
    }
    return s;
}

// Translates a selection over all channels into one over the channels of file f. If the file holds
// channels 1 and 3, a selection of binary 1000 becomes binary 10.
uint32_t SubsetFileMask(const SubsetSources& s, int f, uint32_t selection) {
    uint32_t mask = 0;
    int k = 0;
    for (int i : s.ChannelsOf(f)) {
        // Both indexes are tested first because shifting a 32-bit value by 32 or more is
        // undefined.
        if (i < 32 && k < 32 && (selection >> i) & 1u) mask |= 1u << k;
        // Counts unselected channels too, so a bit keeps its place whatever else is selected.
        ++k;
    }
    return mask;
}

// Sampling shrinks both sides, hence the squared step. For 4 bytes, 1024 x 1024 pixels and step 2
// the result is 1024 KB. Dividing last keeps the rounding loss small.
int64_t SubsetSizeKB(int64_t selectedBytes, int64_t width, int64_t height, int64_t step) {
    if (step <= 0) return 0;
    return selectedBytes * width * height / (step * step) / 1024;
}

// The frame edges l, t, r, b are inclusive display cells, each covering step pixels. With step 2,
// display width 100, l 10 and r 19, the width is 20 and x may grow by up to 180 from the origin,
// where the frame touches the right edge.
SubsetFields SubsetFieldsFromFrame(const SubsetDisplay& d, int l, int t, int r, int b) {
    const int s = d.step;
    SubsetFields f;
    f.rx = {d.ox, d.ox + (l + d.width - r - 1) * s};
    f.ry = {d.oy, d.oy + (t + d.height - b - 1) * s};
    f.rw = {1, (d.width - l) * s};
    f.rh = {1, (d.height - t) * s};
    // The sampling step may not exceed the shorter side of the frame, or no pixel would be left
    // along it.
    f.rstep = {1, (std::min(r - l, b - t) + 1) * s};
    f.x = d.ox + s * l;
    f.y = d.oy + s * t;
    f.width = (r - l + 1) * s;
    f.height = (b - t + 1) * s;
    return f;
}

SubsetFields SubsetFieldsWhole(const SubsetDisplay& d) {
    const int s = d.step;
    SubsetFields f;
    f.rx = {d.ox, d.ox + s * d.width - 1};
    f.ry = {d.oy, d.oy + s * d.height - 1};
    f.rw = {1, s * d.width};
    f.rh = {1, s * d.height};
    f.rstep = {1, s * std::min(d.width, d.height)};
    f.x = d.ox;
    f.y = d.oy;
    f.width = s * d.width;
    f.height = s * d.height;
    return f;
}

// Carries the region from the active display's origin over to that of another channel; right and
// bottom are inclusive.
SubsetBox SubsetDialogBox(const SubsetFields& f, const SubsetDisplay& active, int chanOx,
                          int chanOy) {
    SubsetBox b;
    b.left = f.x - active.ox + chanOx;
    b.top = f.y - active.oy + chanOy;
    b.right = b.left + f.width - 1;
    b.bottom = b.top + f.height - 1;
    return b;
}

// With s 4, l 2, r 3 and ox 0 the box runs from 8 to 15: both end cells count in full.
SubsetBox SubsetFrameBox(int l, int t, int r, int b, int s, int ox, int oy) {
    SubsetBox box;
    box.left = s * l + ox;
    box.top = s * t + oy;
    box.right = box.left + (r - l + 1) * s - 1;
    box.bottom = box.top + (b - t + 1) * s - 1;
    return box;
}

// An embedded null is refused because C string functions would cut the path there. The length
// excludes the terminator, so exactly room characters still pass.
bool OutputPathFits(const std::string& path, std::size_t room) {
    return !path.empty() && path.size() <= room && path.find('\0') == std::string::npos;
}

namespace {
std::string LowerExtension(const std::string& path) {
    // The folder is cut off first, so a dot in a folder name is not taken for an extension.
    const std::string name = OutputFileNameOf(path);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = name.substr(dot + 1);
    // tolower is undefined for negative values, which a plain char may hold for non-ASCII bytes.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}
std::size_t LastSeparator(const std::string& path) {
    const auto a = path.rfind('\\');
    const auto b = path.rfind('/');
    // npos is the largest size_t, so std::max would pick it over a real position; both cases must
    // be settled first.
    if (a == std::string::npos) return b;
    if (b == std::string::npos) return a;
    return std::max(a, b);
}
}  // namespace

SaveAsKind SaveAsKindOf(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext == "bmp") return SaveAsKind::Bitmap;
    if (ext == "rdp") return SaveAsKind::Raster;
    return SaveAsKind::None;
}

// The separator itself is dropped, and a bare file name gives an empty folder.
std::string OutputFolderOf(const std::string& path) {
    const auto p = LastSeparator(path);
    return p == std::string::npos ? std::string() : path.substr(0, p);
}

std::string OutputFileNameOf(const std::string& path) {
    const auto p = LastSeparator(path);
    return p == std::string::npos ? path : path.substr(p + 1);
}

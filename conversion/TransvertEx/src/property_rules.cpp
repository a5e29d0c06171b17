// Rules of the import properties dialog.
#include <algorithm>

#include "PropertyRules.h"

namespace transvertex {

// The origin is clamped first because the room left for the size depends on it. With w = 100, x =
// 90 and width = 50, x stays 90 and the width becomes 10. With w = 0 the result is x = 0 and width
// = 1, so the size is at least one pixel.
SubsetChoice ClampSubset(SubsetChoice s, int w, int h) {
    s.x = std::clamp(s.x, 0, std::max(w - 1, 0));
    s.y = std::clamp(s.y, 0, std::max(h - 1, 0));
    s.width = std::clamp(s.width, 1, std::max(w - s.x, 1));
    s.height = std::clamp(s.height, 1, std::max(h - s.y, 1));
    return s;
}

// Screen distances become raster pixels by dividing by the scale, with the fraction cut off: dx =
// 10 at scale 0.5 moves the selection by 20.
Selection DragSelection(Selection s, int dx, int dy, double scale, int w, int h) {
    if (scale <= 0) return s;
    const int mx = static_cast<int>(dx / scale), my = static_cast<int>(dy / scale);
    s.left += mx;
    s.right += mx;
    s.top += my;
    s.bottom += my;
    // Crossing an edge shifts both sides, so the size is kept: left = -5, right = 15 becomes 0 and
    // 20.
    if (s.left < 0) {
        s.right -= s.left;
        s.left = 0;
    }
    if (s.right > w) {
        s.left -= s.right - w;
        s.right = w;
    }
    if (s.top < 0) {
        s.bottom -= s.top;
        s.top = 0;
    }
    if (s.bottom > h) {
        s.top -= s.bottom - h;
        s.bottom = h;
    }
    return s;
}

std::string CopyRowsText(const std::vector<InfoRow>& rows, const std::vector<int>& selected) {
    std::string out;
    bool first = true;
    for (int i : selected) {
        if (i < 0 || i >= static_cast<int>(rows.size())) continue;
        if (!first) out += "\r\n";
        // Cleared on the first row written, so skipped indexes leave no leading line break.
        first = false;
        out += rows[static_cast<size_t>(i)].name + "\t" + rows[static_cast<size_t>(i)].value;
    }
    return out;
}

}  // namespace transvertex

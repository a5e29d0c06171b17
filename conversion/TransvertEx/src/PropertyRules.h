#pragma once
// The rules of the import properties dialog that need no window: the subset clamp, the drag
// of the selection inside the image, and the text that Copy puts on the clipboard.
#include <string>
#include <vector>

#include "ImportProperties.h"

namespace transvertex {

// x to at most width - 1, y to at most height - 1, then the size to what remains (at least 1).
SubsetChoice ClampSubset(SubsetChoice s, int imageWidth, int imageHeight);

struct Selection {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Selection&) const = default;
};
// The selection at the press moved by the mouse movement in pixels (divided by the scale,
// truncated toward zero) and pushed back inside the image.
Selection DragSelection(Selection atPress, int dxPixels, int dyPixels, double scale, int imageWidth,
                        int imageHeight);

struct InfoRow {
    std::string name, value;
};
// Selected rows in list order, cells joined by a tab, rows by CR LF, nothing after the last.
std::string CopyRowsText(const std::vector<InfoRow>& rows, const std::vector<int>& selected);

}  // namespace transvertex

#pragma once
// The rules the import sheet follows, as plain functions: the clamping of the subset edits,
// the pass pictogram, the tab image of a tab position, the help topic of a tab, the tab
// strip for a button-face colour and the padded preview buffer.
#include <cstdint>
#include <string>
#include <vector>

#include "plat/wintypes.h"

namespace frontb {

// Subset edits after a change: X and Y inside the image, Width and Height cut so that the
// window ends inside it. Negative origins and sizes below 1 are raised (they would reach the
// conversion as an empty or outside window).
struct Window {
    int x = 0, y = 0, width = 0, height = 0;
};
Window ClampWindow(Window w, int imageWidth, int imageHeight);

// Which picture static shows which bitmap for the pass direction text: the flight arrow and
// the satellite; the look arrow and the antenna are the same for both passes.
struct Pictogram {
    int arrowStatic, arrowBitmap, satelliteStatic, satelliteBitmap;
};
Pictogram PictogramFor(const std::string& pass);

// Tab image of position p among n tabs, selected or not.
int TabImage(int p, int n, bool selected);
// Help topic of tab t among n; empty for no selection.
std::string HelpTopic(int t, int n);

// The tab strip, its mask colour and the face colour of the image buttons for the desktop's
// button-face colour.
struct TabStrip {
    unsigned strip;
    COLORREF mask;
    COLORREF face;
};
TabStrip TabStripFor(COLORREF buttonFace);

// Rows of 3 x width bytes padded to a multiple of four; empty when the bytes are too few.
std::vector<uint8_t> PreviewBuffer(const std::vector<uint8_t>& bgr, int width, int height);

}  // namespace frontb

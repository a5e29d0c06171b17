#pragma once
// Numbers of the master panel and of the options sheet that do not depend on windows: the
// row metrics for a display resolution, the stored geometry, and the limits of the values
// the options sheet stores.
#include <cstdint>
#include <string>
#include <string_view>

// Base-library rounding: x + 0.5 truncated.
int PanelRound(double x);

struct PanelRows {
    int menuHeight;                // row 1: the menu height + 4
    int groupButtonW, groupButtonH;  // row 2 buttons
    int toolButtonW, toolButtonH;    // row 3 buttons
    int groupRowY, toolRowY;
    int clientHeight;  // menu height + H2 + H3 + 10
};
PanelRows ComputePanelRows(int dpiX, int dpiY, int systemMenuHeight);

struct Rect4 {
    int left, top, right, bottom;
};

// The stored geometry as the panel uses it. sizeX below 100 or not below the screen width
// becomes the default width: menuBarWidth + 4, or rowsWidth when the widest button row needs
// more (so that no row starts behind a scroll arrow), at most the screen's width. The panel's client area goes back to (posX, posY) when that point
// lies on the screen (stored); otherwise the window goes to the screen's top-left corner.
struct PanelPlacement {
    int sizeX;
    bool stored;
    int clientX, clientY;
};
PanelPlacement PlacePanel(int32_t sizeX, int32_t posX, int32_t posY, int menuBarWidth,
                          const Rect4& screen, int rowsWidth = 0);


// Options sheet values.
// "Percent of pixels": the text as an unsigned decimal (0 when not a number) limited to 10..90.
int PercentOfPixels(std::string_view text);
// Histogram background index: -1 when the box is unchecked; else the number if 0..254, else 255.
int BackgroundIndex(bool checked, std::string_view text);
// Stored style value to a style id 2951..2961 (anything else: 2961).
int StyleIdFromText(std::string_view text);
// The instruction choice: stored as a code ("none", "SSE", "AVX"); older values stored as the
// choice's text in either language are read too. Index 0..2; -1 when unknown.
int InstructionIndexFromStored(std::string_view stored);
const char* InstructionCode(int index);
// A chosen folder without a trailing separator (the root "/" kept).
std::string TrimFolder(std::string path);

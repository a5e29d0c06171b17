#pragma once
// Geometry and file decisions of the viewer frame that need no window: the status-bar
// layouts, the frame size that fits the image, the kind of a vector file, the first theme of
// a map project, the stored application look and the paths of the help file and of the
// outside map viewer.
#include <string>
#include <vector>

#include "plat/mfc/geometry.h"
#include "plat/wintypes.h"

// Pane widths of the normal layout for a client width W: 0, 50, 200, 300, W. With the widths
// the four texts need (scale, position, value, geographic), a window too narrow for the
// geographic text after the first three gets those three only as wide as their texts.
std::vector<int> NormalStatusWidths(int clientWidth, const int* textWidths = nullptr);

struct ProgressLayout {
    std::vector<int> widths;  // 0, c, 2c, 3c with c = client width / 3
    RECT bar;                 // progress control in the status bar
    RECT cancel;              // Cancel button
};
ProgressLayout ComputeProgressLayout(int clientWidth, int statusHeight);

struct FitInput {
    int imageWidth, imageHeight;  // after the affine transform, at scale 1
    double zoom;                  // screen pixels per image pixel
    RECT frame;                   // frame window rectangle
    RECT client;                  // image window rectangle
    int borderWidth, borderHeight;
    int screenWidth, screenHeight;
    int hScrollHeight, vScrollWidth;
    bool keepInside;
    int minWidth = 0;  // the frame is never made narrower (what its menu bar needs)
    int minHeight = 0;  // nor lower; both at most the screen
};
// The smallest frame a viewer fits to its image: room for its tool bars and a small image.
constexpr int kFitMinWidth = 800, kFitMinHeight = 480;
struct FitResult {
    RECT frame;
    bool clipped = false;
    bool changed = false;
};
FitResult ComputeFitWindow(const FitInput& in);

enum class VectorFileKind { None, Shape, MapInfo, MapProject };
// By the extension of the file name (any case); a folder is never a file of either kind.
VectorFileKind VectorFileKindOf(const std::string& path);
// The folder of the project plus its "Theme" of section "MAP 1", when that names a file
// inside the project's folder; empty otherwise (absent, absolute or climbing out with "..").
std::string ProjectThemePath(const std::string& projectPath);

// The look command (2251 .. 2288) stored under ApplicationLook\LookType, 2251 when none.
UINT StoredLookType();
// Writes it; false (after the message) when the store refuses.
bool StoreLookType(UINT look);
// Style of the windowing layer for a look; -1 for an id that names no look.
int LookStyleIndex(UINT look);

// The viewer's help page beside the program (HelpSystem.h), English or Russian, for the
// program path.
std::string HelpFilePath(const std::string& programPath, bool english);

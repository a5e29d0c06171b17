#pragma once
// The magnifier's arithmetic: zoom steps and title, the inner rectangle of the selection
// frame (its 1-pixel border removed), the frame after a zoom, the window size that shows the
// frame and the frame that a window size covers, the correction of a dragged border, and the
// conversion of a magnifier point to image coordinates. Rectangles are in image pixels with
// both edges included; sizes of windows are outer sizes unless named client.
#include <string>

#include "plat/mfc/geometry.h"

namespace magnif {

// m output pixels per image pixel, s = 1 / m image pixels per output pixel.
struct Zoom {
    double m = 1.0, s = 1.0;
};
// In: 50 % -> 100 % doubles, from 100 % on one more 100 % per step. Out: the reverse.
Zoom ZoomIn(Zoom z);
Zoom ZoomOut(Zoom z);
// "%d%%" of m x 100 rounded half up.
std::string Title(double m);

RECT InnerRect(RECT frame);

// The frame shrunk about its centre after zooming in from sOld to sNew.
RECT FrameAfterZoomIn(RECT frame, double sOld, double sNew);
// The frame grown about its centre after zooming out, kept within the image.
RECT FrameAfterZoomOut(RECT frame, double sOld, double sNew, int imageWidth, int imageHeight);

struct WindowMetrics {
    int borderWidth = 0, borderHeight = 0;  // window size minus client size
    int minWidth = 0, minHeight = 0;
    int maxWidth = 0, maxHeight = 0;
};

struct Fit {
    enum Action { Keep, Resize, ShrinkFrame } action = Keep;
    SIZE window{0, 0};   // Resize: the new window size
    RECT frame{0, 0, 0, 0};  // ShrinkFrame: the new selection frame
    bool repaint() const { return action != ShrinkFrame; }
};
// The window that shows the frame at m, or, when that is larger than the maximum, the frame
// shrunk at its right and bottom so that it fits.
Fit FitWindow(RECT frame, Zoom z, SIZE window, const WindowMetrics& metrics);

// After a size change: the frame that a client area covers, or false when it has that size.
bool FrameForClient(RECT frame, SIZE client, double s, RECT* out);

// While a border is dragged: the right (bottom) edge of the dragged window rectangle pulled
// back so that the frame does not reach past the image's right (bottom) edge.
RECT LimitDraggedRect(RECT dragged, RECT frame, Zoom z, const WindowMetrics& metrics, int imageWidth,
                      int imageHeight);

// A point of the magnifier's client area in image coordinates.
POINT ToImage(POINT p, RECT frame, double s);
// Width of the painted part of the client area; the rest is hatched.
int PaintedWidth(int clientWidth, RECT frame, double m);

}  // namespace magnif

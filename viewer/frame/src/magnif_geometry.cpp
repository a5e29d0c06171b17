// Zoom steps and frame fitting of the magnifier.
#include "MagnifGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace magnif {

// s is image pixels per window pixel and m is its reciprocal. Above 1, s is halved (4, 2, 1); from
// 1 down, the magnification grows by one, so s goes 1, 1/2, 1/3 and the title 100%, 200%, 300%.
Zoom ZoomIn(Zoom z) {
    z.s = z.s > 1 ? z.s / 2 : 1 / (1 / z.s + 1);
    z.m = 1 / z.s;
    return z;
}

Zoom ZoomOut(Zoom z) {
    // Takes the steps of ZoomIn() backwards. At s = 1/2 it gives 1 / (2 - 1) = 1. Testing for >= 1
    // matters, because s = 1 would divide by zero in the other branch.
    z.s = z.s >= 1 ? z.s * 2 : 1 / (1 / z.s - 1);
    z.m = 1 / z.s;
    return z;
}

std::string Title(double m) {
    char text[32];
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(m * 100 + 0.5));
    return text;
}

RECT InnerRect(RECT r) {
    if (r.left < r.right) ++r.left;
    // Each side is tested again after the other has moved, so a narrow frame becomes empty but
    // never inverted: 5..6 becomes 6..6.
    if (r.left < r.right) --r.right;
    if (r.top < r.bottom) ++r.top;
    if (r.top < r.bottom) --r.bottom;
    return r;
}

RECT FrameAfterZoomIn(RECT r, double sOld, double sNew) {
    // Half of the share that is lost goes off each side, which keeps the centre. From s = 1 to
    // 1/2, f is 0.25 and a frame 200 wide loses 50 on the left and 50 on the right.
    const double f = (1 - sNew / sOld) / 2;
    const int c = static_cast<int>((r.right - r.left) * f), d = static_cast<int>((r.bottom - r.top) * f);
    r.left += c;
    r.right -= c;
    r.top += d;
    r.bottom -= d;
    return r;
}

RECT FrameAfterZoomOut(RECT r, double sOld, double sNew, int imageWidth, int imageHeight) {
    const double f = (sNew / sOld - 1) / 2;
    const int c = static_cast<int>((r.right - r.left) * f), d = static_cast<int>((r.bottom - r.top) * f);
    r.left = std::max(r.left - c, 0);
    r.top = std::max(r.top - d, 0);
    r.right = std::min(r.right + c, imageWidth - 1);
    r.bottom = std::min(r.bottom + d, imageHeight - 1);
    return r;
}

Fit FitWindow(RECT frame, Zoom z, SIZE window, const WindowMetrics& mt) {
    const RECT in = InnerRect(frame);
    const int w = in.right - in.left, h = in.bottom - in.top;
    // The extra 1 makes the need one more than the window size, hence the + 1 and - 1 below. An
    // inner width of 100 at magnification 2 with a border of 16 needs 218, giving a window of 217.
    const int needW = static_cast<int>((w + 1) * z.m) + mt.borderWidth;
    const int needH = static_cast<int>((h + 1) * z.m) + mt.borderHeight;
    Fit fit;
    if (needH == window.cy + 1 &&
        (needW == window.cx + 1 || (window.cx == mt.minWidth && needW - 1 < window.cx)))
        return fit;
    if (needW <= mt.maxWidth && needH <= mt.maxHeight) {
        fit.action = Fit::Resize;
        fit.window = {needW - 1, needH - 1};
        return fit;
    }
    // The excess is in window pixels and is turned into image pixels, rounded up so that enough is
    // cut: 5 too many at s = 0.5 takes off 3.
    const int cutW = static_cast<int>(std::ceil(std::max(needW - mt.maxWidth, 0) * z.s));
    const int cutH = static_cast<int>(std::ceil(std::max(needH - mt.maxHeight, 0) * z.s));
    fit.action = Fit::ShrinkFrame;
    fit.frame = {in.left ? in.left - 1 : 0, in.top ? in.top - 1 : 0, in.right - cutW + 1, in.bottom - cutH + 1};
    return fit;
}

bool FrameForClient(RECT frame, SIZE client, double s, RECT* out) {
    const RECT in = InnerRect(frame);
    const int w = static_cast<int>((client.cx + 1) * s), h = static_cast<int>((client.cy + 1) * s);
    if (w == in.right - in.left + 1 && h == in.bottom - in.top + 1) return false;
    *out = {in.left ? in.left - 1 : in.left, in.top ? in.top - 1 : in.top, in.left + w, in.top + h};
    return true;
}

RECT LimitDraggedRect(RECT dragged, RECT frame, Zoom z, const WindowMetrics& mt, int imageWidth, int imageHeight) {
    const RECT in = InnerRect(frame);
    // The image column that the dragged right edge would reach. With an inner left of 900, 202
    // client pixels at s = 0.5 reach 1001; in an image 1000 wide, the excess of 1 takes 2 window
    // pixels off.
    const double across = in.left + (dragged.right - dragged.left - mt.borderWidth + 1) * z.s;
    if (across > imageWidth) dragged.right -= static_cast<int>((across - imageWidth) * z.m);
    const double down = in.top + (dragged.bottom - dragged.top - mt.borderHeight + 1) * z.s;
    if (down > imageHeight) dragged.bottom -= static_cast<int>((down - imageHeight) * z.m);
    return dragged;
}

POINT ToImage(POINT p, RECT frame, double s) {
    const RECT in = InnerRect(frame);
    return {in.left + static_cast<int>(p.x * s), in.top + static_cast<int>(p.y * s)};
}

int PaintedWidth(int clientWidth, RECT frame, double m) {
    const RECT in = InnerRect(frame);
    return std::min(clientWidth, static_cast<int>(std::ceil((in.right - in.left + 1) * m)));
}

}  // namespace magnif

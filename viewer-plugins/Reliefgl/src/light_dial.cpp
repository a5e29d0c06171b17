// The light dial's geometry.
#include "reliefgl/light_dial.h"

#include <algorithm>
#include <cmath>

namespace reliefgl {

namespace {
// Converts between a light direction in whole degrees and a pixel on the dial, using one geometry
// for both ways so that marker and mouse agree.
constexpr double kPi = 3.14159265358979323846;
}

DialGeometry MakeDialGeometry(int left, int top, int right, int bottom) {
    DialGeometry g;
    g.left = left;
    g.top = top;
    g.right = right;
    g.bottom = bottom;
    g.x0 = left + 10;
    g.y0 = top + 10;
    // The span is kept odd: left 0 and right 200 give x0 = 10, x1 = 191, sx = 1 and cx = 100.
    g.x1 = g.x0 + 1 + 2 * ((right - g.x0 - 9) / 2);
    g.y1 = g.y0 + 1 + 2 * ((bottom - g.y0 - 9) / 2);
    g.sx = (g.x1 - g.x0) / 181.0;
    g.sy = (g.y1 - g.y0) / 181.0;
    g.cx = (g.x1 - g.x0) / 2 + 10;
    g.cy = (g.y1 - g.y0) / 2 + 10;
    return g;
}

void DialMarker(const DialGeometry& g, int azimuth, int zenith, int& x, int& y) {
    const double a = azimuth * kPi / 180.0;
    x = g.cx + static_cast<int>(std::cos(a) * zenith * g.sx);
    y = g.cy - static_cast<int>(std::sin(a) * zenith * g.sy);
}

Direction DialDirection(const DialGeometry& g, int px, int py) {
    const double up = (g.cy + g.top - py) / g.sy;
    const double right = (px - g.left - g.cx) / g.sx;
    const double d = std::sqrt(up * up + right * right);
    Direction r{0, std::min(static_cast<int>(d), 90)};
    if (d > 0) {
        r.azimuth = static_cast<int>(std::acos(std::clamp(right / d, -1.0, 1.0)) * 180.0 / kPi);
        // acos covers only 0 to 180, so points below the centre are mirrored; just below the
        // right-hand axis this gives 360.
        if (up < 0) r.azimuth = 360 - r.azimuth;
    }
    return r;
}

}  // namespace reliefgl

// Sky picture geometry of the sun lighting tool.
#include "SunSky.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

// Insets the circle by 10 pixels and gives it an odd size so that it has a middle pixel. For a
// picture from 0 to 200 it runs from 10 to 191, a span of 181, so the scale is 1 pixel per degree
// and the centre is 100.
SunSky SunSkyFor(const SunRect& p) {
    SunSky s;
    s.picture = p;
    s.circle.left = p.left + 10;
    s.circle.top = p.top + 10;
    s.circle.right = s.circle.left + 1 + 2 * int((p.right - s.circle.left - 9) / 2);
    s.circle.bottom = s.circle.top + 1 + 2 * int((p.bottom - s.circle.top - 9) / 2);
    s.sx = (s.circle.right - s.circle.left) / 181.0;
    s.sy = (s.circle.bottom - s.circle.top) / 181.0;
    s.cx = (s.circle.right - s.circle.left) / 2 + 10;
    s.cy = (s.circle.bottom - s.circle.top) / 2 + 10;
    return s;
}

// Azimuth turns counterclockwise from the right, and the sine is subtracted because y grows
// downwards. With scale 1 and centre 100, azimuth 90 and elevation 45 land at (100, 55).
SunPoint SunMarkerAt(const SunSky& s, int azimuth, int elevation) {
    const double a = azimuth * 3.141592653589793 / 180.0;
    return {s.cx + int(std::cos(a) * elevation * s.sx), s.cy - int(std::sin(a) * elevation * s.sy)};
}

// The inverse of SunMarkerAt: distance from the centre gives the elevation, capped at 90 outside
// the circle, and direction gives the azimuth.
SunAngles SunAnglesAt(const SunSky& s, int px, int py, int keepAzimuth) {
    const double u = (s.cy + s.picture.top - py) / s.sy;
    const double w = (px - s.cx - s.picture.left) / s.sx;
    const double r = std::sqrt(u * u + w * w);
    SunAngles out;
    out.elevation = r >= 90 ? 90 : int(r);
    // The exact centre has no direction, so the caller's azimuth is kept.
    if (!(r > 0)) {
        out.azimuth = keepAzimuth;
        out.elevation = 0;
        return out;
    }
    double c = w / r;
    // Rounding can push the ratio just past 1, where acos yields NaN.
    if (c > 1) c = 1;
    if (c < -1) c = -1;
    const int angle = int(std::acos(c) * 180.0 / 3.141592653589793);
    // acos covers 0 to 180; points below the centre take the other half, so straight down gives
    // 270.
    out.azimuth = u < 0 ? 360 - angle : angle;
    return out;
}

bool SunPointInPicture(const SunSky& s, int px, int py) {
    return px >= s.picture.left && px <= s.picture.right && py >= s.picture.top &&
           py <= s.picture.bottom;
}

int SunAngleFromText(const char* text, int lo, int hi, int previous) {
    if (!text) return previous;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old value would look like an
    // overflow here.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (end == text) return previous;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return previous;
    // On overflow strtol returns the smallest or largest long, so the sign still tells which bound
    // to use.
    if (errno == ERANGE || v < lo) return v < lo ? lo : hi;
    return v > hi ? hi : int(v);
}

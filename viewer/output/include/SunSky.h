#pragma once
// The sky picture of the sun lighting tool: a circle of elevations around the picture's
// centre (0 = sun overhead at the centre, 90 = on the horizon at the rim), azimuth 0 to the
// right and 90 upwards. Converts sun angles to the marker's position and a mouse point back
// to angles, and holds the relief block sent to the view.
//
// Positions of SunMarkerAt are relative to the picture's top-left corner; SunAnglesAt takes
// a point in the coordinates of the picture rectangle's owner (dialog client).
#include <cstdint>

struct SunRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct SunSky {
    SunRect picture;  // the picture control, in client coordinates
    SunRect circle;   // the outer circle's box
    double sx = 1, sy = 1;  // pixels per degree of elevation
    int cx = 0, cy = 0;     // centre, relative to the picture
};
SunSky SunSkyFor(const SunRect& picture);

struct SunPoint {
    int x = 0, y = 0;
};
SunPoint SunMarkerAt(const SunSky& sky, int azimuth, int elevation);

struct SunAngles {
    int azimuth = 0, elevation = 0;
};
// The angles under a point: elevation limited to 90; at the centre itself the direction is
// undefined and the given azimuth is kept with elevation 0.
SunAngles SunAnglesAt(const SunSky& sky, int px, int py, int keepAzimuth);
bool SunPointInPicture(const SunSky& sky, int px, int py);

// The view's relief block (view command 24).
struct SunReliefBlock {
    int32_t enabled = 0;
    int32_t azimuth = 0;    // degrees 0..360
    int32_t elevation = 0;  // degrees from the zenith, 0..90
    double heightUnit = 0;
};

// An angle edit's text as the up-down control would take it: the number limited to
// [lo, hi]; text that is not a number keeps the previous value.
int SunAngleFromText(const char* text, int lo, int hi, int previous);

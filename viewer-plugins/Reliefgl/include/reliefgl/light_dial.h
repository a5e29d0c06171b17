#pragma once
// The light dial of the relief tool window: a disc of 90.5 degrees radius around the zenith
// on which a point gives the light direction (azimuth A counter-clockwise from the right,
// angle Z from the vertical), and the record the view reads the light from.
#include <cstddef>
#include <cstdint>

namespace reliefgl {

// The light settings as the relief view reads them (byte offsets 12, 16, 24, 28, 32).
struct LightParams {
    std::int32_t reserved0[3] = {0, 0, 0};
    std::int32_t azimuth = 0;  // degrees, 0..360
    std::int32_t zenith = 0;   // degrees from the vertical, 0..90
    std::int32_t reserved1 = 0;
    std::int32_t ambient = 30;  // percent
    std::int32_t diffuse = 70;
    std::int32_t specular = 20;
};
static_assert(offsetof(LightParams, azimuth) == 12 && offsetof(LightParams, zenith) == 16 &&
              offsetof(LightParams, ambient) == 24 && offsetof(LightParams, diffuse) == 28 &&
              offsetof(LightParams, specular) == 32);

// Geometry of the dial drawn in the rectangle (left, top, right, bottom); positions relative
// to (left, top) unless said otherwise.
struct DialGeometry {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // outer circle's box, page coordinates
    double sx = 1, sy = 1;               // pixels per degree
    int cx = 0, cy = 0;                  // centre, relative to (left, top)
    int left = 0, top = 0, right = 0, bottom = 0;
};

DialGeometry MakeDialGeometry(int left, int top, int right, int bottom);

struct Direction {
    int azimuth;
    int zenith;
};

// The marker of a direction, relative to (left, top).
void DialMarker(const DialGeometry& g, int azimuth, int zenith, int& x, int& y);
// The direction of a point of the page.
Direction DialDirection(const DialGeometry& g, int px, int py);

}  // namespace reliefgl

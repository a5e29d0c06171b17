#pragma once
// The figures behind the image window's status texts and its AOI measurements: the scale and
// position texts, the measured distance appended to the geographic text, the great-circle
// distance and azimuth between two points, and the areas of the AOI shapes in square metres.
//
// Texts are written into the caller's buffer and never past its size (always terminated when
// the size is positive). Angles of FindDistanse are radians; the other points are degrees.
#include <string>
#include <utility>
#include <vector>

// "200 %" for a direct scale of 2 (screen pixels per image pixel).
void FormatScaleText(char* out, int size, double direct);
// "10, 20", or "10 (120), 20 (90)" (display pixel and file pixel) for a view read with a step
// or from a subset origin.
void FormatPositionText(char* out, int size, int px, int py, int step, int subsetX, int subsetY);

// Great-circle distance of the status text in centimetres (111120 m per degree of arc).
long long StatusDistanceCm(double lat0Deg, double lon0Deg, double latDeg, double lonDeg);
// Appends " D=<km>,<five decimals> <unit>" to the text in geo (bounded by geoSize).
void AppendDistanceText(char* geo, int geoSize, long long centimetres, const char* unit);

// Distance (metres) and azimuth (radians from north, 0 .. 2 pi) from point 1 to point 2.
int FindDistanse(double lat1, double lon1, double lat2, double lon2, double& azimuth,
                 double& distance);

// Area of an ellipse of full extents width x height (metres): pi (w/2) (h/2).
double EllipseArea(double width, double height);
double EllipsePerimeter(double width, double height);
// Area enclosed by a closed line of (latitude, longitude) points in degrees, in square metres
// on the sphere of the ellipsoid's area; the order of the points does not matter.
double ClosedLineArea(const std::vector<std::pair<double, double>>& latLon);

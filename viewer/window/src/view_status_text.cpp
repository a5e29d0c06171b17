/*
 * Formats scale, position and distance texts, and computes distances, an azimuth, and ellipse and
 * polygon areas. Nothing here keeps state, so calls need no order. StatusDistanceCm and
 * ClosedLineArea take degrees while FindDistanse takes radians. The formatters leave a null or
 * empty buffer alone and cut longer text to fit, still terminated.
 */
#include "ViewStatusText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = 0.017453292519943295;
// Radius of the sphere with the area of the WGS 84 ellipsoid.
constexpr double kAuthalicRadius = 6371007.1809;

int roundHalfUp(double v) {
    return static_cast<int>(v + 0.5);
}

}  // namespace

void FormatScaleText(char* out, int size, double direct) {
    if (!out || size <= 0) return;
    std::snprintf(out, static_cast<size_t>(size), "%d %%", roundHalfUp(direct * 100.0));
}

void FormatPositionText(char* out, int size, int px, int py, int step, int subsetX,
                        int subsetY) {
    if (!out || size <= 0) return;
    if (step != 1 || subsetX != 0 || subsetY != 0) {
        // Widened before the multiplication so that a large pixel times step cannot overflow int.
        // With step 2 and subsetX 100, px 10 prints as 10 (120).
        const long long fx = subsetX + static_cast<long long>(px) * step;
        const long long fy = subsetY + static_cast<long long>(py) * step;
        std::snprintf(out, static_cast<size_t>(size), "%d (%lld), %d (%lld)", px, fx, py, fy);
    } else {
        std::snprintf(out, static_cast<size_t>(size), "%d, %d", px, py);
    }
}

long long StatusDistanceCm(double lat0Deg, double lon0Deg, double latDeg, double lonDeg) {
    // The central angle by the haversine form, which keeps its precision for short distances.
    const double p0 = lat0Deg * kDeg, p1 = latDeg * kDeg;
    const double dp = p1 - p0, dl = (lonDeg - lon0Deg) * kDeg;
    const double h = std::sin(dp / 2) * std::sin(dp / 2) +
                     std::cos(p0) * std::cos(p1) * std::sin(dl / 2) * std::sin(dl / 2);
    // Rounding can carry h just past 1 for opposite points, and the clamp keeps the root from
    // becoming NaN.
    const double angle = 2.0 * std::atan2(std::sqrt(h), std::sqrt(std::max(0.0, 1.0 - h)));
    return std::llround(std::fabs(angle / kDeg * 111120.0 * 100.0));
}

void AppendDistanceText(char* geo, int geoSize, long long centimetres, const char* unit) {
    if (!geo || geoSize <= 0) return;
    char tail[96];
    // One degree of arc is 11112000 cm from StatusDistanceCm and prints as 111,12000; the padding
    // to five digits turns 1234 cm into 0,01234.
    std::snprintf(tail, sizeof tail, " D=%lld,%05lld %s", centimetres / 100000,
                  centimetres % 100000, unit ? unit : "");
    // The search stops at geoSize - 1, so the terminator written next stays inside geo even when
    // the text had none.
    const size_t used = strnlen(geo, static_cast<size_t>(geoSize - 1));
    geo[used] = '\0';
    std::snprintf(geo + used, static_cast<size_t>(geoSize) - used, "%s", tail);
}

int FindDistanse(double lat1, double lon1, double lat2, double lon2, double& azimuth,
                 double& distance) {
    double dl = lon2 - lon1;
    while (dl > kPi) dl -= 2 * kPi;
    while (dl < -kPi) dl += 2 * kPi;
    const double lat2c = lat2 - (std::sin(lat2) - std::sin(lat1)) * std::cos(lat2) * 0.00669438;
    const double n = std::sin(lat2c) * std::cos(lat1) - std::cos(dl) * std::cos(lat2c) * std::sin(lat1);
    const double e = std::sin(dl) * std::cos(lat2c);
    double a = 0;
    // Dividing the smaller component by the larger keeps the ratio at most 1 and never divides by
    // zero. Equal points give azimuth 0; due west, with n = 0 and e negative, gives 2 * kPi - kPi
    // / 2.
    if (std::fabs(n) >= std::fabs(e))
        a = n == 0 ? 0 : std::atan(std::fabs(e / n));
    else
        a = kPi / 2 - std::atan(std::fabs(n / e));
    if (e >= 0)
        azimuth = n >= 0 ? a : kPi - a;
    else
        azimuth = n >= 0 ? 2 * kPi - a : kPi + a;
    const double s = std::sin(lat1);
    distance = std::asin(std::min(1.0, std::sqrt(e * e + n * n))) * 6378137.0 *
               (1.0 + 0.00334719 * s * s);
    return 1;
}

double EllipseArea(double width, double height) {
    return kPi * (width / 2) * (height / 2);
}

double EllipsePerimeter(double width, double height) {
    return (width + height) * kPi * 0.5;
}

double ClosedLineArea(const std::vector<std::pair<double, double>>& latLon) {
    const size_t n = latLon.size();
    if (n < 3) return 0;
    // Sum of the signed excesses of the strips between each side and the pole.
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto& [la1, lo1] = latLon[i];
        const auto& [la2, lo2] = latLon[(i + 1) % n];
        double dl = (lo2 - lo1) * kDeg;
        while (dl > kPi) dl -= 2 * kPi;
        while (dl < -kPi) dl += 2 * kPi;
        const double t1 = std::tan(la1 * kDeg / 2), t2 = std::tan(la2 * kDeg / 2);
        // The corners (0, 0), (0, 90) and (90, 0) add 0, -pi/2 and 0, an eighth of the sphere;
        // fabs below drops the sign that the direction of travel gives.
        sum += 2.0 * std::atan2(std::tan(dl / 2) * (t1 + t2), 1.0 + t1 * t2);
    }
    return std::fabs(sum) * kAuthalicRadius * kAuthalicRadius;
}

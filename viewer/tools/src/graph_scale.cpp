/*
 * Does the arithmetic between data values and what the graph shows: label formats, round tick
 * steps, decibels, and the mapping of values to pixels and back. The functions keep no state, so
 * measuring, drawing and mouse handling get the same answer for the same view.
 */
#include "GraphScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// log10 taken to the integer away from zero: floor below zero, ceil otherwise.
int ExponentAway(double v) {
    // 250 gives 2.4 and so 3; 0.02 gives -1.7 and so -2. Zero and negative input have no finite
    // logarithm and give 0.
    const double l = std::log10(v);
    if (!std::isfinite(l)) return 0;
    return static_cast<int>(l < 0 ? std::floor(l) : std::ceil(l));
}

int MagnitudeOf(double v) { return v == 0 ? 0 : ExponentAway(std::fabs(v)); }

// Builds a printf format from a pattern: "%%.%if" with 2 becomes "%.2f".
std::string Format(const char* pattern, int a, int b = 0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

}  // namespace

// Picks decimals from the size of one division (e) and of the larger end (m). For 0 to 0.5 in 10
// divisions, e is -2 and m is -1, giving "%0.2f". For 0 to 3e9, e is 9 and m is 10, giving
// "%0.2g". An empty result, as for 0.002 to 50, leaves the choice to the caller.
std::string MakeTickFormat(double a, double b, int divisions) {
    const double span = (b - a) / divisions;
    const int e = span > 0 && std::isfinite(span) ? ExponentAway(span) : 0;
    const int ma = MagnitudeOf(a), mb = MagnitudeOf(b);
    const int m = std::abs(ma) > std::abs(mb) ? ma : mb;
    const int d = m - e;
    const int big = std::max({std::abs(e), std::abs(m), d});
    if (big >= 8 && (m < 0 || e >= 1)) return Format("%%0.%ig", std::abs(d + 1));
    if (m < 0) return e > 0 ? std::string() : Format("%%0.%if", std::abs(e));
    // Whole numbers and decimals without a padding width: a label reads "60", not "060".
    if (e < 0) return Format("%%.%if", std::abs(e));
    return "%.0f";
}

double NiceStep(double range, int count) {
    const double raw = range / count;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    if (raw <= p) return p;
    if (raw <= 2 * p) return 2 * p;
    if (raw <= 5 * p) return 5 * p;
    return std::max(10 * p, raw);
}

double ToDecibel(double v, double r) {
    if (v < 0) v = 1e-6;
    if (v > 0 && r > 0) return 20 * std::log10(v / r);
    return 0;
}

int ValueToPixelX(double x, int left, int right, double x0, double x1) {
    if (x1 == x0) return 0;
    const double p = std::ceil(left + (right - left) * (x - x0) / (x1 - x0));
    // Far zoomed values can land beyond int, where the cast would be undefined, so the pixel is
    // bounded first.
    return static_cast<int>(std::clamp(p, -1e9, 1e9));
}

int ValueToPixelY(double y, int top, int bottom, double y0, double y1) {
    if (y1 == y0) return 0;
    // Pixels grow downwards and values upwards: with top 24, bottom 124 and a range of 0 to 10,
    // 2.5 lands on 99.
    const double p = std::ceil(bottom - (bottom - top) * (y - y0) / (y1 - y0));
    return static_cast<int>(std::clamp(p, -1e9, 1e9));
}

// Inverse of ValueToPixelX, up to that function's rounding to a whole pixel. A plot without width
// gives the range's start and avoids a division by zero.
double PixelToValueX(int px, int left, int right, double x0, double x1) {
    if (right == left) return x0;
    return x0 + (px - left) * (x1 - x0) / (right - left);
}

double PixelToValueY(int py, int top, int bottom, double y0, double y1) {
    if (bottom == top) return y0;
    return y0 + (bottom - py) * (y1 - y0) / (bottom - top);
}

// Degree-minute-second text of latitudes and longitudes.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "GeoCoord.h"

namespace geotext {

namespace {
int to_text(char* buffer, int size, double degrees, char positive, char negative) {
    if (!buffer || size < 18) return 0;
    const char letter = degrees < 0.0 ? negative : positive;
    double v = std::fabs(degrees);
    if (!std::isfinite(v) || v > 1.0e6) v = 0.0;
    // Whole hundredths of a second, truncated; the small allowance keeps values such as
    // 33.9 (just below 33 deg 54' in binary) from showing as 53' 59.99''.
    const long long total = static_cast<long long>(std::floor(v * 360000.0 + 1e-6));
    const int d = static_cast<int>(total / 360000);
    const int m = static_cast<int>(total / 6000 % 60);
    const int s = static_cast<int>(total / 100 % 60);
    const int hundredths = static_cast<int>(total % 100);
    std::snprintf(buffer, static_cast<size_t>(size), "%03d\xC2\xB0 %02d' %02d.%02d'' %c", d, m, s,
                  hundredths, letter);
    return 1;
}

int from_text(double* out, const char* text, char negativeUpper) {
    if (!out || !text) return 0;
    const size_t n = strnlen(text, 256);
    if (n < 18) return 0;
    int d = 0, m = 0;
    char c1, c2, c3, c4;
    double s = 0.0;
    if (std::sscanf(text, "%d%c%c%d%c%c%lg", &d, &c1, &c2, &m, &c3, &c4, &s) != 7) return 0;
    double v = d + m / 60.0 + s / 3600.0;
    const char last = text[n - 1];
    const bool negative =
        (negativeUpper == 'S') ? !(last == 'N' || last == 'n') : (last == 'W' || last == 'w');
    if (negative) v = -v;
    *out = v;
    return 1;
}
}  // namespace

int LatitudeDoubleToChar(char* buffer, int size, double degrees) {
    return to_text(buffer, size, degrees, 'N', 'S');
}
int LongitudeDoubleToChar(char* buffer, int size, double degrees) {
    return to_text(buffer, size, degrees, 'E', 'W');
}
int LatitudeCharToDouble(double* out, const char* text) {
    return from_text(out, text, 'S');
}
int LongitudeCharToDouble(double* out, const char* text) {
    return from_text(out, text, 'W');
}

}  // namespace geotext

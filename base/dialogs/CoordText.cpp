/*
 * Converts between a coordinate in degrees and fixed-width degree-minute-second text. The two
 * writers share writeDms and differ only in their letters; the two readers share readDms, which
 * adds up the three numbers, and then take the sign from the last character. Nothing is kept
 * between calls.
 */
#include "CoordText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kTextBytes = 19;  // 18 characters, the degree sign taking two bytes

int writeDms(char* buffer, int size, double x, char positive, char negative) {
    if (!buffer || size < kTextBytes + 1) return 0;
    if (!std::isfinite(x)) return 0;
    // The sign leaves the number here and comes back as the letter, so truncation works towards
    // zero on both sides; zero gets the positive letter.
    const double a = std::fabs(x);
    if (a >= 1000.0) return 0;
    // Each step keeps the whole part and passes the rest on times 60: 12.515625 gives 12, then
    // 30.9375 minutes, then 56.25 seconds, written as 012° 30' 56.25''.
    const int d = static_cast<int>(a);
    const double m = (a - d) * 60.0;
    const int mi = static_cast<int>(m);
    const double s = (m - mi) * 60.0;
    const int si = static_cast<int>(s);
    const int h = static_cast<int>((s - si) * 100.0);
    std::snprintf(buffer, static_cast<size_t>(size), "%03d\xC2\xB0 %02d' %02d.%02d'' %c", d, mi, si,
                  h, x < 0 ? negative : positive);
    return 1;
}

// Characters of UTF-8 text (continuation bytes not counted).
size_t charCount(const char* t) {
    // A lone byte outside a sequence (the single-byte degree sign) counts as one character.
    size_t n = 0;
    while (*t) {
        const auto c = static_cast<unsigned char>(*t++);
        ++n;
        // The bytes that follow a lead byte are skipped, so the text has 18 characters whether the
        // degree sign takes one byte or two.
        if (c >= 0xC0)
            while ((static_cast<unsigned char>(*t) & 0xC0) == 0x80) ++t;
    }
    return n;
}

// Reads "D° M' S'' L": three numbers separated by anything that is not part of a number.
bool readDms(const char* text, double& value) {
    if (!text || charCount(text) < 18) return false;
    const char* p = text;
    char* end = nullptr;
    const long d = std::strtol(p, &end, 10);
    p = end;
    while (*p && !(*p >= '0' && *p <= '9')) ++p;
    const long m = std::strtol(p, &end, 10);
    p = end;
    while (*p && !(*p >= '0' && *p <= '9') && *p != '.') ++p;
    const double s = std::strtod(p, &end);
    value = static_cast<double>(d) + static_cast<double>(m) / 60.0 + s / 3600.0;
    return true;
}

char lastChar(const char* text) {
    const size_t n = std::strlen(text);
    return n ? text[n - 1] : '\0';
}

}  // namespace

int LatitudeDoubleToChar(char* buffer, int size, double degrees) {
    return writeDms(buffer, size, degrees, 'N', 'S');
}

int LongitudeDoubleToChar(char* buffer, int size, double degrees) {
    return writeDms(buffer, size, degrees, 'E', 'W');
}

int LatitudeCharToDouble(double* degrees, const char* text) {
    double v = 0;
    if (!degrees || !readDms(text, v)) return 0;
    const char c = lastChar(text);
    *degrees = (c == 'N' || c == 'n') ? v : -v;
    return 1;
}

int LongitudeCharToDouble(double* degrees, const char* text) {
    double v = 0;
    if (!degrees || !readDms(text, v)) return 0;
    const char c = lastChar(text);
    *degrees = (c == 'W' || c == 'w') ? -v : v;
    return 1;
}

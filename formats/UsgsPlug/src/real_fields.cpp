// Real fields of the USGS DEM writer.
#include <cstdio>
#include <cstring>
#include <string>

#include "UsgsDem.h"

namespace usgs {

namespace {

std::string RightAligned(const std::string& text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string FormatD24(double value) {
    // Ten times the value in scientific form has the value's own exponent once its point
    // moves one digit left: d.ddd e E (of 10 v) = 0.dddd e E (of v).
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15e", value * 10.0);
    const char* p = buf;
    std::string out;
    if (*p == '-') out += *p++;
    const char* e = std::strchr(p, 'e');
    if (!e || p[1] != '.') return RightAligned(buf, 24);
    out += "0.";
    out += p[0];
    out.append(p + 2, e);
    out += e;  // "e", sign and digits
    return RightAligned(out, 24);
}

std::string FormatE12(double value) {
    char buf[64];
    for (int digits = 6; digits >= 0; --digits) {
        std::snprintf(buf, sizeof buf, "%.*E", digits, value);
        if (std::strlen(buf) <= 12) break;
    }
    return RightAligned(buf, 12);
}

}  // namespace usgs

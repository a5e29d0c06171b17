// Field conversions and record reads of the USGS DEM reader.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "UsgsDem.h"

namespace usgs {

namespace {

bool Blank(char c) { return c == ' '; }

}  // namespace

// Rounds up to whole records: 146 values take 1, 147 take 2 and 317 take 3. A zero or negative
// count still takes one.
int64_t ProfileRecords(int64_t m) {
    if (m <= kFirstRecordValues) return 1;
    return 1 + (m - kFirstRecordValues + kContinuationValues - 1) / kContinuationValues;
}

bool ParseInt(const char* text, int width, int& out) {
    int i = 0;
    while (i < width && Blank(text[i])) ++i;
    bool negative = false;
    if (i < width && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const int digits = i;
    int64_t value = 0;
    while (i < width && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        // Tested after each digit, so the 64-bit value cannot overflow. The sign is applied later,
        // which makes -2147483647 the lowest number accepted.
        if (value > INT32_MAX) return false;
        ++i;
    }
    // A blank field or a lone sign has no digits and fails, with out left as it was.
    if (i == digits) return false;
    while (i < width && Blank(text[i])) ++i;
    if (i != width) return false;
    out = static_cast<int>(negative ? -value : value);
    return true;
}

bool ParseReal(const char* text, int width, double& out) {
    char buf[64];
    if (width <= 0 || width >= static_cast<int>(sizeof buf)) return false;
    int n = 0;
    int i = 0;
    while (i < width && Blank(text[i])) ++i;
    // std::from_chars accepts no leading plus, so it is dropped here.
    if (i < width && text[i] == '+') ++i;
    for (; i < width && !Blank(text[i]); ++i) {
        const char c = text[i];
        // std::from_chars knows only e and E as exponent letters: 1.5D+02 becomes 1.5E+02 and is
        // read as 150.
        buf[n++] = (c == 'D' || c == 'd') ? 'E' : c;
    }
    while (i < width && Blank(text[i])) ++i;
    if (i != width || n == 0) return false;
    buf[n] = '\0';
    double value = 0;
    const auto [end, ec] = std::from_chars(buf, buf + n, value, std::chars_format::general);
    // The conversion stops at the first character it cannot use, so end must reach the end of the
    // text. It also accepts inf and nan, which isfinite turns away.
    if (ec != std::errc() || end != buf + n || !std::isfinite(value)) return false;
    out = value;
    return true;
}

bool ReadIntField(const char* record, int offset, int width, int group, int& out) {
    if (ParseInt(record + offset, width, out)) return true;
    // Record fields have no terminator, so the text to print is cut out by its width.
    const std::string field(record + offset, static_cast<size_t>(width));
    std::printf("Error-- couldn't read integer from DEM string '%s' (record %d)!\n", field.c_str(),
                group);
    return false;
}

bool ReadRealField(const char* record, int offset, int width, double& out) {
    if (ParseReal(record + offset, width, out)) return true;
    const std::string field(record + offset, static_cast<size_t>(width));
    std::printf("Error-- couldn't read double from DEM string '%s'!\n", field.c_str());
    return false;
}

bool ReadRecord(const RDPByteSource& src, int64_t offset, char* buffer) {
    return offset >= 0 && src.bReadAt(offset, buffer, kRecordSize);
}

}  // namespace usgs

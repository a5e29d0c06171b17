// Value formatting for XML: date-times with fraction and zone suffix, dates, numbers,
// angles, the machine's time zone and GUIDs.
#include "BXMLFormat.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "BXMLElement.h"
#include "XMLPasportPositionLevel0_2.h"
#include "plat/text.h"

namespace {

bool ZoneWritten(int zoneMinutes) {
    return zoneMinutes != 0 && zoneMinutes >= -720 && zoneMinutes <= 720;
}

// The calendar time of `time` in the zone that the suffix will name: UTC + offset when an
// offset is written, UTC otherwise (the suffix is then "Z").
plat::SystemTime ClockInZone(int64_t time, int zoneMinutes) {
    constexpr int64_t kLimit = INT64_MAX / 1000 - 86400;
    int64_t t = time + (ZoneWritten(zoneMinutes) ? int64_t(zoneMinutes) * 60 : 0);
    t = t > kLimit ? kLimit : t < -kLimit ? -kLimit : t;
    return plat::FromUnixMs(t * 1000);
}

std::string ZoneSuffix(int zoneMinutes) {
    if (!ZoneWritten(zoneMinutes)) return "Z";
    const int a = std::abs(zoneMinutes);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", zoneMinutes > 0 ? '+' : '-', a / 60, a % 60);
    return buf;
}

std::string FractionText(int fraction) {
    if (fraction < 1 || fraction > 999999999) return "";
    char digits[16];
    std::snprintf(digits, sizeof digits, "%09d", fraction);
    int n = 9;
    while (n > 0 && digits[n - 1] == '0') --n;
    return "." + std::string(digits, size_t(n));
}

std::wstring Wide(const std::string& s) {
    return plat::Utf8ToWide(s);
}

}  // namespace

std::string BXMLElementW::s_strFromDateTime(int64_t time, int zoneMinutes, int fraction) {
    const plat::SystemTime st = ClockInZone(time, zoneMinutes);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", st.year, st.month, st.day,
                  st.hour, st.minute, st.second);
    return buf + FractionText(fraction) + ZoneSuffix(zoneMinutes);
}

std::wstring BXMLElementW::s_wstrFromDateTime(int64_t time, int zoneMinutes, int fraction) {
    return Wide(s_strFromDateTime(time, zoneMinutes, fraction));
}

std::wstring BXMLElementW::s_wstrFromDate(int64_t time, int zoneMinutes) {
    const plat::SystemTime st = ClockInZone(time, zoneMinutes);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", st.year, st.month, st.day);
    return Wide(buf + ZoneSuffix(zoneMinutes));
}

std::wstring BXMLElementW::s_wstrFromDouble(double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%25.15lg", x);
    const char* b = buf;
    while (*b == ' ' || *b == '\t' || *b == '\r' || *b == '\n') ++b;
    std::string s(b);
    while (!s.empty() && std::strchr(" \t\r\n", s.back())) s.pop_back();
    return Wide(s);
}

std::wstring BXMLElementW::s_wstrFromInt(int n) {
    return std::to_wstring(n);
}

std::wstring XMLPasportPositionLevel0_2::s_wstrFromLatLong(double x, const wchar_t* format) {
    if (!format || !std::isfinite(x)) return std::wstring();
    const double a = std::min(std::fabs(x), double(INT_MAX) - 1);
    int s = int(a);
    const double f = a - s;
    long fraction = -1;
    if (f >= 1e-9) {
        // Five decimals, rounded; a fraction that rounds to a whole second carries into it.
        fraction = std::lround(f * 1e5);
        if (fraction >= 100000) {
            ++s;
            fraction -= 100000;
        }
    }
    wchar_t buf[96];
    const int n =
        std::swprintf(buf, sizeof buf / sizeof buf[0], format, s / 3600, (s % 3600) / 60, s % 60);
    std::wstring out = x < 0 ? L"-" : L"";
    if (n > 0) out.append(buf, size_t(n));
    if (fraction >= 0) {
        wchar_t frac[16];
        std::swprintf(frac, 16, L".%05ld", fraction);
        out += frac;
    }
    return out;
}

std::wstring wstrGetCurrentTimeZone() {
    const int bias = plat::StandardBiasMinutes();
    if (bias == 0) return L"Z";
    const int b = std::abs(bias);
    wchar_t buf[16];
    std::swprintf(buf, 16, L"%lc%02d:%02d", bias < 0 ? L'+' : L'-', b / 60, b % 60);
    return buf;
}

int iGetCurrentTimeZoneInMinutes() {
    return -plat::StandardBiasMinutes();
}

std::wstring wstrGetData(const plat::SystemTime& st) {
    wchar_t buf[32];
    std::swprintf(buf, 32, L"%04d-%02d-%02d", st.year, st.month, st.day);
    return buf;
}

int bCreateGUID(std::string& out) {
    const plat::Uuid u = plat::NewUuid();
    const uint8_t* b = u.bytes;
    char buf[40];
    const int n = std::snprintf(
        buf, sizeof buf, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
        b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
        b[14], b[15]);
    if (n != 36) {
        out.clear();
        return 0;
    }
    out.assign(buf, 36);
    return 1;
}

const wchar_t* GetWC(const char* src, wchar_t* dst, int dstLen) {
    if (!src || !dst) return nullptr;
    const size_t len = std::strlen(src);
    if (dstLen < 0 || size_t(dstLen) < len + 1) return nullptr;
    const std::wstring w = plat::Utf8ToWide(src);
    const size_t n = std::min(w.size(), size_t(dstLen) - 1);
    std::wmemcpy(dst, w.data(), n);
    dst[n] = 0;
    return dst;
}

std::wstring wstrEscapeXml(const std::wstring& text, bool quotes) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        switch (c) {
            case L'&':
                out += L"&amp;";
                break;
            case L'<':
                out += L"&lt;";
                break;
            case L'>':
                out += L"&gt;";
                break;
            case L'"':
                if (quotes) {
                    out += L"&quot;";
                    break;
                }
                [[fallthrough]];
            default:
                out += c;
        }
    }
    return out;
}

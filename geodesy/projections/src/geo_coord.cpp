// CGeoCoord: one coordinate with its projection code and its text forms.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GeoCoord.h"
#include "ResourceStrings.h"

CGeoCoord::CGeoCoord() : m_coord(new CoordStruct{}) {}

CGeoCoord::~CGeoCoord() {
    delete m_coord;
}

CGeoCoord::CGeoCoord(const CGeoCoord& other)
    : m_projection(other.m_projection), m_coord(new CoordStruct{}) {
    if (other.m_projection != 0) *m_coord = *other.m_coord;
}

CGeoCoord& CGeoCoord::operator=(const CGeoCoord& other) {
    if (this != &other) {
        m_projection = other.m_projection;
        if (other.m_projection != 0) *m_coord = *other.m_coord;
    }
    return *this;
}

int CGeoCoord::SetProjection(int code) {
    if (code < 1 || code > 7 || code == m_projection) return 0;
    m_projection = code;
    return 1;
}

int CGeoCoord::SetCoord(const CoordStruct* values) {
    if (m_projection == 0 || !values) return 0;
    *m_coord = *values;
    return 1;
}

namespace {
CString fmt2(double v) {
    CString s;
    s.Format("%.2lf", v);
    return s;
}
}  // namespace

void CGeoCoord::GetCoord(CString& out, int field, bool decimal) const {
    if (m_projection < 1 || m_projection > 7) return;
    const CoordStruct& c = *m_coord;
    char buffer[64];
    out.Empty();
    if (m_projection == kPrjGeographic) {
        switch (field) {
            case 0:
                if (decimal) {
                    out.Format(c.second >= 0 ? "%011.7f E" : "%011.7f W",
                               c.second >= 0 ? c.second : -c.second);
                } else if (geotext::LongitudeDoubleToChar(buffer, sizeof buffer, c.second)) {
                    out = buffer;
                }
                break;
            case 1:
                if (decimal) {
                    out.Format(c.first >= 0 ? "%011.7f N" : "%011.7f S",
                               c.first >= 0 ? c.first : -c.first);
                } else if (geotext::LatitudeDoubleToChar(buffer, sizeof buffer, c.first)) {
                    out = buffer;
                }
                break;
            case 2:
                out = fmt2(c.third);
                break;
            default:
                break;
        }
        return;
    }
    if (m_projection == kPrjUTM) {
        switch (field) {
            case 0:
                out = fmt2(c.second);
                break;
            case 1:
                out = fmt2(c.first);
                break;
            case 2:
                out.Format("%ld", static_cast<long>(c.zone));
                break;
            case 3:
                out = fmt2(c.third);
                break;
            default:
                break;
        }
        return;
    }
    switch (field) {
        case 0:
            out = fmt2(c.second);
            break;
        case 1:
            out = fmt2(c.first);
            break;
        case 2:
            out = fmt2(c.third);
            break;
        default:
            break;
    }
}

namespace {
// "%lf %c": a number and a letter; the negative letter (either case) negates the number.
void parse_decimal(const char* text, double* value, char negative) {
    double v = 0.0;
    char letter = 0;
    const int n = std::sscanf(text, "%lf %c", &v, &letter);
    if (n < 1) return;
    if (n == 2 && (letter == negative || letter == negative + ('a' - 'A'))) v = -v;
    *value = v;
}
}  // namespace

void CGeoCoord::SetCoord(const char* text, int field, bool decimal) {
    if (m_projection < 1 || m_projection > 7 || !text) return;
    CoordStruct& c = *m_coord;
    if (m_projection == kPrjGeographic) {
        switch (field) {
            case 0:
                if (decimal)
                    parse_decimal(text, &c.second, 'W');
                else
                    geotext::LongitudeCharToDouble(&c.second, text);
                break;
            case 1:
                if (decimal)
                    parse_decimal(text, &c.first, 'S');
                else
                    geotext::LatitudeCharToDouble(&c.first, text);
                break;
            case 2:
                c.third = std::atof(text);
                break;
            default:
                break;
        }
        return;
    }
    if (m_projection == kPrjUTM) {
        switch (field) {
            case 0:
                c.second = std::atof(text);
                break;
            case 1:
                c.first = std::atof(text);
                break;
            case 2:
                c.zone = std::atoi(text);
                break;
            case 3:
                c.third = std::atof(text);
                break;
            default:
                break;
        }
        return;
    }
    switch (field) {
        case 0:
            c.second = std::atof(text);
            break;
        case 1:
            c.first = std::atof(text);
            break;
        case 2:
            c.third = std::atof(text);
            break;
        default:
            break;
    }
}

void CGeoCoord::Coord_to_Str(CString* out, unsigned long flags, const char* ellipsoidName) const {
    if (!out) return;
    // The held value is left alone: the reduction of the longitude applies to the text only.
    CoordStruct c = *m_coord;
    if (m_projection == kPrjGeographic) {
        if (c.second > 180.0) c.second -= 360.0 * std::ceil((c.second - 180.0) / 360.0);
    }
    CString text;
    if (flags & 1) {
        text += GetResourceString(m_projection == kPrjDecart ? 884 : 853);
        text += fmt2(c.third);
        text += GetResourceString(867);
    }
    CString name;
    char buffer[64];
    switch (m_projection) {
        case kPrjGeographic:
            text += GetResourceString(851);
            if (geotext::LatitudeDoubleToChar(buffer, sizeof buffer, c.first)) text += buffer;
            text += " ";
            text += GetResourceString(852);
            if (geotext::LongitudeDoubleToChar(buffer, sizeof buffer, c.second)) text += buffer;
            name = GetResourceString(832);
            break;
        case kPrjUTM:
            text.AppendFormat("%.2lf, ", c.first);
            text += fmt2(c.second);
            name = GetResourceString(833);
            name += ", ";
            name += GetResourceString(862);
            name.AppendFormat(" %ld", static_cast<long>(c.zone));
            break;
        case kPrjGaussKruger:
        case kPrjTransverseMercator:
        case kPrjMercator:
        case kPrjPolarStereographic:
            text += GetResourceString(854);
            text += fmt2(c.first);
            text += GetResourceString(867);
            text += GetResourceString(855);
            text += fmt2(c.second);
            text += GetResourceString(867);
            name = GetResourceString(831 + m_projection);
            break;
        case kPrjDecart:
            text += GetResourceString(883);
            text += fmt2(c.first);
            text += GetResourceString(867);
            text += GetResourceString(882);
            text += fmt2(c.second);
            text += GetResourceString(867);
            name = GetResourceString(838);
            break;
        default:
            break;
    }
    text += " (";
    text += name;
    if (ellipsoidName) {
        text += " / ";
        text += ellipsoidName;
    }
    text += ")";
    *out = text;
}

#include "ImportRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "RDPTagFunctions.h"
#include "RDPTags.h"
#include "RasterTransform.h"

namespace importrec {

void CopyField(char* field, size_t size, std::string_view text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(size - 1, text.size()));
}

ProductTypeTag MakeProductType(std::string_view platform, std::string_view level,
                               std::string_view name) {
    ProductTypeTag t;
    CopyField(t.type, sizeof t.type, "Image");
    CopyField(t.platform, sizeof t.platform, platform);
    CopyField(t.level, sizeof t.level, level);
    CopyField(t.name, sizeof t.name, name);
    return t;
}

namespace {
void PutI32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
void PutF64(uint8_t* p, double v) { std::memcpy(p, &v, 8); }
}  // namespace

void MakeProjection(uint8_t out[170], bool utm, int hemisphere, int zone) {
    std::memset(out, 0, 170);
    PutI32(out, 170);
    PutI32(out + 4, 1);
    CopyField(reinterpret_cast<char*>(out + 8), 50, utm ? "UTM" : "Geographic");
    if (utm) {
        PutI32(out + 82, hemisphere);
        PutI32(out + 86, zone);
    }
}

void MakeDatum(uint8_t out[136], double semiMajorKm, double inverseFlattening) {
    std::memset(out, 0, 136);
    PutI32(out, 136);
    PutI32(out + 4, 1);
    CopyField(reinterpret_cast<char*>(out + 8), 50, "WGS 84");
    CopyField(reinterpret_cast<char*>(out + 58), 50, "WGS 84");
    PutF64(out + 108, semiMajorKm);
    PutF64(out + 116, inverseFlattening);
}

int WriteRecord(const std::string& path, int id, const void* record, int size) {
    return SetTag(path.c_str(), 0, id, size, record);
}

int WriteImageTag(const std::string& path, int width, int height, int type) {
    RDPImageTag t;
    t.width = width;
    t.height = height;
    t.type_data = type;
    return WriteRecord(path, kRDPTagImage, &t, sizeof t);
}

int WriteWindowTag(const std::string& path, int width, int height, int x, int y) {
    WindowTag t;
    t.width = width;
    t.height = height;
    t.x = x;
    t.y = y;
    return WriteRecord(path, kTagWindow, &t, sizeof t);
}

int WriteTransformTag(const std::string& path, double x, double y) {
    TransformTagRecord t;
    SPoint origin{x, y};
    SubsetTransform(&origin, &t.m);
    return WriteRecord(path, kTagTransform, &t, sizeof t);
}

int WriteProjectionTag(const std::string& path, bool utm, int hemisphere, int zone) {
    uint8_t rec[170];
    MakeProjection(rec, utm, hemisphere, zone);
    return WriteRecord(path, kTagProjection, rec, sizeof rec);
}

int WriteDatumTag(const std::string& path, double semiMajorKm, double inverseFlattening) {
    uint8_t rec[136];
    MakeDatum(rec, semiMajorKm, inverseFlattening);
    return WriteRecord(path, kTagDatum, rec, sizeof rec);
}

DaySeconds DateToDaySeconds(int year, int month, int day, int hour, int minute,
                            double seconds) {
    static const int kMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    double days = std::trunc(Julian_Date_of_Year(year) - Julian_Date_of_Year(1900));
    for (int m = 1; m < month && m <= 12; ++m) days += kMonth[m - 1];
    days += day;
    if (year % 4 == 0 && month > 2) days += 1;
    DaySeconds r;
    r.day = static_cast<int>(days);
    r.seconds = minute * 60.0 + hour * 3600.0 + seconds;
    return r;
}

DaySeconds ParseDateTime(std::string_view text, bool blankBeforeHour) {
    std::istringstream in{std::string(text)};
    int year = 1900, month = 1, day = 1, hour = 0, minute = 0;
    double seconds = 0;
    char sep = 0;
    // Stream extraction: a field that does not parse becomes 0 and stops the reading.
    [&] {
        if (!(in >> year)) return;
        if (!(in >> sep >> month)) return;
        if (!(in >> sep >> day)) return;
        if (!blankBeforeHour) in >> sep;
        if (!(in >> hour)) return;
        if (!(in >> sep >> minute)) return;
        in >> sep >> seconds;
    }();
    return DateToDaySeconds(year, month, day, hour, minute, seconds);
}

}  // namespace importrec

namespace importrec {
std::string SafeNamePart(std::string_view text) {
    std::string out(text);
    for (char& ch : out) {
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_';
        if (!ok) ch = '_';
    }
    return out;
}
}  // namespace importrec

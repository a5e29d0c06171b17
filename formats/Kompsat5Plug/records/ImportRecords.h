#pragma once
// Raster tag records that the product importers write after the pixels, as stored: little-
// endian, packed, every record starting with its int32 length and (except tag 0) an int32 copy
// flag of 1. Builders fill the fixed parts; callers set the product values.
//
// Also the calendar rule of the importers: a date and time text read field by field
// (year, separator, month, separator, day, separator, hour, separator, minute, separator,
// seconds) into a day number counted from 1 January 1900 = day 1 and the seconds of that day.
#include <cstdint>
#include <string>
#include <string_view>

#include "NewTimePrec.h"

namespace importrec {

// Tag 302: frame corners, (latitude, longitude) of left up, right up, left down, right down
// (natural alignment: the same layout).
struct GeoCoordTag {
    int32_t length = 72;
    int32_t copy = 1;
    double corner[8] = {};
};

#pragma pack(push, 4)
// Tag 303: logical window coordinates and frame sizes.
struct WindowTag {
    int32_t length = 24;
    int32_t copy = 1;
    int32_t width = 0;
    int32_t height = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// Tag 307: product type.
struct ProductTypeTag {
    int32_t length = 168;
    int32_t copy = 1;
    char type[50] = {};
    char platform[50] = {};
    char level[10] = {};
    char name[50] = {};
};

// Tag 305: common parameters.
struct CommonParamsTag {
    int32_t length = 284;
    int32_t copy = 1;
    NewTimePrec proc_start;
    NewTimePrec proc_center;
    NewTimePrec proc_end;
    double rng_gate_start_time = 0;
    double rng_samp_rate = 0;
    double wave_len = 0;
    int32_t sc_lin = -1;
    int32_t sc_pix = -1;
    double gnd2slt[6] = {};
    int32_t look_code = 0;
    int32_t pixel_time_dir = 0;
    int32_t line_time_dir = 0;
    double doppler_ref_time = 0;
    double doppler[4] = {};
    double prf = 0;
    int32_t orbit_number = 0;
    NewTimePrec reserved_time;
    int32_t num_state_vectors = 0;
    int32_t sv_year = 0;
    int32_t sv_month = 0;
    int32_t sv_day = 0;
    int32_t sv_day_of_year = 0;
    uint8_t zero220[20] = {};
    double sv_seconds = 0;
    double sv_interval = 0;
    int32_t sv_frame = 0;
    double hour_angle = 0;
    double line_spacing = 0;
    double pixel_spacing = 0;
};
#pragma pack(pop)

static_assert(sizeof(WindowTag) == 24);
static_assert(sizeof(GeoCoordTag) == 72);
static_assert(sizeof(ProductTypeTag) == 168);
static_assert(offsetof(ProductTypeTag, platform) == 58);
static_assert(offsetof(ProductTypeTag, level) == 108);
static_assert(offsetof(ProductTypeTag, name) == 118);
static_assert(sizeof(CommonParamsTag) == 284);
static_assert(offsetof(CommonParamsTag, rng_samp_rate) == 52);
static_assert(offsetof(CommonParamsTag, sc_lin) == 68);
static_assert(offsetof(CommonParamsTag, pixel_time_dir) == 128);
static_assert(offsetof(CommonParamsTag, prf) == 176);
static_assert(offsetof(CommonParamsTag, reserved_time) == 188);
static_assert(offsetof(CommonParamsTag, num_state_vectors) == 200);
static_assert(offsetof(CommonParamsTag, sv_seconds) == 240);
static_assert(offsetof(CommonParamsTag, sv_frame) == 256);
static_assert(offsetof(CommonParamsTag, line_spacing) == 268);
static_assert(offsetof(CommonParamsTag, pixel_spacing) == 276);

constexpr int kTagFrameCorners = 302;
constexpr int kTagWindow = 303;
constexpr int kTagCommonParams = 305;
constexpr int kTagProductType = 307;
constexpr int kTagTransform = 308;
constexpr int kTagGeocoding = 309;
constexpr int kTagProjection = 1000;
constexpr int kTagDatum = 1001;

// Copies at most size - 1 bytes of text into a zero-filled field.
void CopyField(char* field, size_t size, std::string_view text);

ProductTypeTag MakeProductType(std::string_view platform, std::string_view level,
                               std::string_view name);

// The 170-byte projection record: "Geographic", or "UTM" with hemisphere and zone.
void MakeProjection(uint8_t out[170], bool utm, int hemisphere, int zone);
// The 136-byte datum record "WGS 84" with the semi-major axis in km and the inverse
// flattening.
void MakeDatum(uint8_t out[136], double semiMajorKm, double inverseFlattening);

// Writers of one record each; 1 when written (SetTag's answer).
int WriteImageTag(const std::string& path, int width, int height, int type);
int WriteWindowTag(const std::string& path, int width, int height, int x, int y);
int WriteTransformTag(const std::string& path, double x, double y);
int WriteProjectionTag(const std::string& path, bool utm, int hemisphere, int zone);
int WriteDatumTag(const std::string& path, double semiMajorKm, double inverseFlattening);
int WriteRecord(const std::string& path, int id, const void* record, int size);

struct DaySeconds {
    int day = 1;         // 1 January 1900 is day 1
    double seconds = 0;  // seconds of that day
    // Seconds from the start of day 1.
    double Absolute() const { return (day - 1) * 86400.0 + seconds; }
};

// Day number of a calendar date (day 1 = 1 January 1900; a year divisible by 4 counts
// 29 February) and the seconds of the day.
DaySeconds DateToDaySeconds(int year, int month, int day, int hour, int minute, double seconds);
// Reads "2021-08-02T06:51:38.5Z" and the like field by field from the start values
// 1900-01-01 00:00:00; reading stops at the first field that does not parse (that field 0,
// the later ones at their start values). Months outside 1..12 count no month lengths.
// With blankBeforeHour the hour follows the day after white space ("2015-04-18 09:30:21"),
// otherwise after one separator character ("...18T09...").
DaySeconds ParseDateTime(std::string_view text, bool blankBeforeHour = false);

}  // namespace importrec

namespace importrec {
// Product text made safe as part of a file name: every character other than ASCII letters,
// digits, '-' and '_' becomes '_', so that the result never names a folder or leaves the
// folder it is joined to. Empty stays empty.
std::string SafeNamePart(std::string_view text);
}  // namespace importrec

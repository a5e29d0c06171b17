// The georeference and product tags of an ASAR conversion.
#include <cstring>

#include "AsarConvert.h"
#include "AsarScene.h"
#include "GeoReferenceData.h"
#include "GeoTransform.h"
#include "GeocodData.h"
#include "RDPTagFunctions.h"
#include "RasterTransform.h"
#include "ResourceStrings.h"

namespace envisat {

namespace {

constexpr double kLight = 2.997928e8;  // m/s, as the product's times are converted
// Added to each day number taken from the product, for the image start and the orbit points alike,
// so that both stay on one day scale.
constexpr double kMjdToDay1900 = 36525;

using Bytes = std::vector<uint8_t>;

// Makes a zero-filled tag that begins with two int32 values, its own total size and 1, so payloads
// start at byte 8. The size must be at least 8. The zero fill matters: padding and fields nobody
// writes read as zero, and putText relies on it to end its strings.
Bytes record(size_t size) {
    Bytes b(size, 0);
    const int32_t head[2] = {static_cast<int32_t>(size), 1};
    std::memcpy(b.data(), head, sizeof head);
    return b;
}

template <class T>
void put(Bytes& b, size_t offset, T v) {
    std::memcpy(b.data() + offset, &v, sizeof v);
}

// Copies at most field - 1 bytes and writes no terminator, because the zeros left by record() end
// the string. A 10-byte field takes all 9 letters of "UNDEFINED" and keeps its last byte zero.
void putText(Bytes& b, size_t offset, size_t field, const std::string& text) {
    std::memcpy(b.data() + offset, text.data(), std::min(text.size(), field - 1));
}

// Corrects by one turn at most: 190 becomes -170, while 180 and -180 stay as they are.
double wrapLongitude(double lon) {
    if (lon > 180) lon -= 360;
    if (lon < -180) lon += 360;
    return lon;
}

double seconds(const MjdTime& t) {
    return t.seconds + t.micros * 1e-6;
}

}  // namespace

// Zones are 6 degrees wide and zone 31 starts at longitude 0. For 9,000,000 the sum is 9 / 6 + 31
// = 32.5, cut to zone 32. Longitude 180 would give 61, so the result is held within 1 to 60.
int UtmZoneOfMicroDegrees(int64_t microDegrees) {
    const double z = static_cast<double>(microDegrees) * 1e-6 / 6 + 31;
    const int zone = static_cast<int>(z);
    return zone < 1 ? 1 : zone > 60 ? 60 : zone;
}

Bytes ProjectionTagOf(const AsarScene& s) {
    Bytes b = record(sizeof(ProjectionParamTag));
    std::string name = GetResourceString(839).GetString();
    if (name.empty()) name = "Geographic";
    putText(b, offsetof(ProjectionParamTag, name), sizeof(ProjectionParamTag::name), name);
    // A header without FIRST_MID_LONG reads as 0 here, which gives zone 31 rather than an error.
    put<int32_t>(b, offsetof(ProjectionParamTag, iparam2),
                 UtmZoneOfMicroDegrees(HeaderInt64(s.sph.Value("FIRST_MID_LONG"))));
    return b;
}

Bytes DatumTagOf() {
    Bytes b = record(sizeof(DatumParamTag));
    putText(b, offsetof(DatumParamTag, datumName), 50, "WGS 84");
    putText(b, offsetof(DatumParamTag, ellipsName), 50, "WGS 84");
    CGeoTransform transform;
    transform.SetDefault();
    double values[2] = {6378.137, 298.257223563};
    short shifts[6] = {};
    transform.GetReferenceDataSource()->GetGeoInfoA(values, shifts);
    put<double>(b, offsetof(DatumParamTag, axisKm), values[0] / 1000);  // metres to km
    put<double>(b, offsetof(DatumParamTag, invFlattening), values[1]);
    std::memcpy(b.data() + offsetof(DatumParamTag, shift1), shifts, sizeof shifts);
    return b;
}

// The 72 bytes are the 8-byte head and four latitude and longitude pairs in degrees. The map
// projection corners are preferred, and the scene corners of the SPH serve when there are none;
// both sources count in millionths of a degree.
Bytes CornerTagOf(const AsarScene& s) {
    Bytes b = record(72);
    double c[8];
    if (s.haveMap) {
        // Corners 1, 2, 4, 3 are left-up, right-up, left-down, right-down.
        static const int order[4] = {0, 1, 3, 2};
        // The source runs around the image while the tag goes row by row, so the last two corners
        // swap. Output pair 2 takes corner index 3, that is, values 6 and 7.
        for (int i = 0; i < 4; ++i) {
            c[2 * i] = s.map.corners[2 * order[i]] * 1e-6;
            c[2 * i + 1] = s.map.corners[2 * order[i] + 1] * 1e-6;
        }
    } else {
        static const char* const keys[4] = {"FIRST_NEAR", "FIRST_FAR", "LAST_NEAR", "LAST_FAR"};
        for (int i = 0; i < 4; ++i) {
            const std::string k = keys[i];
            c[2 * i] = static_cast<double>(HeaderInt64(s.sph.Value(k + "_LAT"))) * 1e-6;
            c[2 * i + 1] = static_cast<double>(HeaderInt64(s.sph.Value(k + "_LONG"))) * 1e-6;
        }
    }
    for (int i = 0; i < 4; ++i) c[2 * i + 1] = wrapLongitude(c[2 * i + 1]);
    std::memcpy(b.data() + 8, c, sizeof c);
    return b;
}

Bytes WindowTagOf(const AsarScene& s) {
    Bytes b = record(24);
    const int32_t v[4] = {s.fullWidth, s.fullHeight, s.x0, s.y0};
    std::memcpy(b.data() + 8, v, sizeof v);
    return b;
}

// Describes where the converted window starts in the full image. The matrix has to fit the 48
// bytes left after the head.
Bytes TransformTagOf(const AsarScene& s) {
    Bytes b = record(56);
    SPoint origin{static_cast<double>(s.x0), static_cast<double>(s.y0)};
    TransformMatrix m{};
    SubsetTransform(&origin, &m);
    std::memcpy(b.data() + 8, &m, sizeof m);
    return b;
}

// Returns an empty buffer when there is nothing to write, and the writer then skips the tag. The
// type is characters 4 to 6 of the product name, so "ASA_IMP_1P" gives "IMP"; a name shorter than
// 7 characters gives an empty type and the tag is still built.
Bytes GeocodingTagOf(const AsarScene& s) {
    const std::string product = s.mph.Value("PRODUCT");
    const std::string type = product.size() >= 7 ? product.substr(4, 3) : "";
    if (type == "IMG" || !s.haveMain) return {};
    GeocodingTag tag;
    Geocod_Data_Struct& d = tag.data;
    const MainProcessing& m = s.main;
    d.image_start_day = m.firstLine.days + kMjdToDay1900;
    d.image_start_sec = seconds(m.firstLine);
    int64_t ds = static_cast<int64_t>(m.lastLine.seconds) - m.firstLine.seconds;
    // The difference ignores the day fields, so a scene that crosses midnight comes out negative.
    // From second 86399 to second 5 it is -86394, and one added day makes it 6.
    if (ds < 0) ds += 86400;
    d.image_duration = static_cast<double>(ds) +
                       (static_cast<double>(m.lastLine.micros) - m.firstLine.micros) * 1e-6;
    // N lines span N - 1 intervals. The zero test covers a scene whose first and last times are
    // equal.
    d.line_rate = d.image_duration != 0 ? (static_cast<double>(m.lines) - 1) / d.image_duration
                                        : 0.0;
    d.sampling_rate = m.samplingRate;
    d.sensor_look_side = -1.0;
    d.wave_length = m.radarFrequency != 0 ? kLight / m.radarFrequency : 0.0;
    d.num_samples = static_cast<int32_t>(m.samples);
    d.num_lines = static_cast<int32_t>(m.lines);
    d.range_line_spacing = m.azimuthSpacing * 0.001;
    d.range_pixel_spacing = m.rangeSpacing * 0.001;
    // Turns a two-way travel time in nanoseconds into a one-way distance in kilometres: 5,500,000
    // ns gives about 824.43 km.
    d.near_slant_range = m.slantRangeTime * 1e-9 * 0.5 * kLight * 0.001;
    d.flag_gnd_projection = s.haveSrgr ? 1 : 0;
    if (s.haveSrgr) {
        const float* c = s.srgr.c;
        // The polynomial changes from metres to kilometres on both sides, so the coefficient of
        // power n is multiplied by 1000 to the power n - 1: 0.001, 1, 1000, 1e6, 1e9. The sixth
        // slot has no source value and stays 0.
        const double g[6] = {c[0] * 0.001, c[1], c[2] * 1000.0, c[3] * 1e6, c[4] * 1e9, 0};
        std::memcpy(d.gnd2slt_coeffs, g, sizeof g);
    }
    d.time_dir_pixels = 1;
    d.time_dir_lines = 1;
    d.flag_image_subset = 1;
    d.subset_range_start = s.x0;
    // Subset ends are inclusive: x0 = 100 and w = 50 give 100 to 149.
    d.subset_range_end = s.x0 + s.w - 1;
    d.subset_azimuth_start = s.y0;
    d.subset_azimuth_end = s.y0 + s.h - 1;
    const StateVector* v = m.vectors;
    d.orbit_start_day = v[0].time.days + kMjdToDay1900;
    d.orbit_start_sec = seconds(v[0].time);
    // The spacing comes from the first two state vectors alone and stands for all five. The day
    // difference is included, so a midnight between them does no harm.
    const double interval = (static_cast<double>(v[1].time.days) - v[0].time.days) * 86400 +
                            (static_cast<double>(v[1].time.seconds) - v[0].time.seconds) +
                            (static_cast<double>(v[1].time.micros) - v[0].time.micros) * 1e-6;
    d.time_interval_orbit_point = interval;
    d.time_interval_orbit_point_org = interval;
    d.num_orbit_points = 5;
    for (int k = 0; k < 5; ++k) {
        fVector& e = *d.Ephemeris(k + 1);
        // Positions are scaled by 1e-5 and velocities by 1e-8, which takes centimetres to
        // kilometres and units of 1e-5 m/s to km/s.
        e.x = v[k].x * 1e-5;
        e.y = v[k].y * 1e-5;
        e.z = v[k].z * 1e-5;
        e.vx = v[k].vx * 1e-8;
        e.vy = v[k].vy * 1e-8;
        e.vz = v[k].vz * 1e-8;
        e.day = v[k].time.days + kMjdToDay1900;
        // Seconds on a scale where day 1 at midnight is 0, hence the one day taken off.
        e.time = e.day * 86400 + seconds(v[k].time) - 86400;
    }
    // The map projection record stores its axes in metres; the record keeps kilometres.
    d.semimajor = s.haveMap ? s.map.semiMajor * 0.001 : 6378.137;
    d.semiminor = s.haveMap ? s.map.semiMinor * 0.001 : 6356.752;
    d.coord_sistem = 0;
    Bytes b(sizeof tag);
    std::memcpy(b.data(), &tag, sizeof tag);
    return b;
}

// Gives every image line its own row of six doubles, three latitudes and then three longitudes, at
// tie points 0, 5 and 10. With the 8-byte head and the row count, 1000 lines take 12 + 48 * 1000 =
// 48012 bytes.
Bytes RowCoordTagOf(const AsarScene& s) {
    if (!s.haveGrid || s.fullHeight < 1) return {};
    int64_t lines = 0;
    for (const GeoGranule& g : s.granules) {
        if (g.lines < 1) return {};
        lines += g.lines;
    }
    // The rows must be exactly the image's lines; the tag's length is an int32.
    if (lines != s.fullHeight || 12 + 48 * lines > INT32_MAX) return {};
    Bytes b = record(static_cast<size_t>(12 + 48 * lines));
    put<int32_t>(b, 8, s.fullHeight);
    size_t at = 12;
    static const int points[3] = {0, 5, 10};
    for (const GeoGranule& g : s.granules) {
        // Dividing by lines - 1 puts the granule's last line exactly on its last tie points. A
        // one-line granule would divide by zero, so it uses 1, and j is then only 0.
        const double span = g.lines > 1 ? static_cast<double>(g.lines - 1) : 1.0;
        for (uint32_t j = 0; j < g.lines; ++j) {
            double row[6];
            for (int p = 0; p < 3; ++p) {
                const int k = points[p];
                const double lat = g.latFirst[k] + j * (double(g.latLast[k]) - g.latFirst[k]) / span;
                const double lon = g.lonFirst[k] + j * (double(g.lonLast[k]) - g.lonFirst[k]) / span;
                row[p] = lat * 1e-6;
                row[3 + p] = lon * 1e-6;
            }
            std::memcpy(b.data() + at, row, sizeof row);
            at += sizeof row;
        }
    }
    return b;
}

Bytes ProductTypeTagOf() {
    Bytes b = record(168);
    putText(b, 8, 50, "Image");
    putText(b, 58, 50, "ENVISAT");
    putText(b, 108, 10, "UNDEFINED");
    putText(b, 118, 50, "UNDEFINED");
    return b;
}

bool WriteAsarTags(const std::string& path, const AsarScene& s) {
    const char* p = path.c_str();
    // Reports false both for an empty tag and for a failed write, so optional builders can return
    // {} to opt out.
    const auto set = [p](int id, const Bytes& b) {
        return !b.empty() && SetTag(p, id, static_cast<int>(b.size()), b.data()) == 1;
    };
    // This tag alone decides the function's result. The results of most later tags are ignored.
    if (!set(1000, ProjectionTagOf(s))) return false;
    set(1001, DatumTagOf());
    set(302, CornerTagOf(s));
    // When the window tag cannot be written, the remaining tags are left out, yet the call still
    // counts as a success.
    if (!set(303, WindowTagOf(s))) return true;
    set(308, TransformTagOf(s));
    set(309, GeocodingTagOf(s));
    set(321, RowCoordTagOf(s));
    set(307, ProductTypeTagOf());
    return true;
}

}  // namespace envisat

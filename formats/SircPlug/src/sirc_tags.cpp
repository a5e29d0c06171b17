// The tags of a SIR-C import window: image header, window, product type, geocoding record,
// datum, platform positions, transform, corners, projection and per-line coordinates.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CeosRecordBuffer.h"
#include "CeosTime.h"
#include "GeoRef.h"
#include "GeocodData.h"
#include "Orthogen.h"
#include "SircClass.h"

namespace {

// Writes v in host byte order. The copy allows offsets that are not aligned for T, such as the
// doubles at 12 in tag 321. The caller names T, which fixes the width, and must keep at + sizeof v
// inside the buffer.
template <class T>
void put(std::vector<uint8_t>& b, size_t at, T v) {
    std::memcpy(b.data() + at, &v, sizeof v);
}

// Longer text is cut to width; shorter text leaves the zeros that head put there, which end the
// string. A text that fills its field has no terminator.
void put_text(std::vector<uint8_t>& b, size_t at, size_t width, const std::string& s) {
    std::memcpy(b.data() + at, s.data(), std::min(width, s.size()));
}

// Every tag built here starts with its total size in bytes 0 to 3 and the copy value in bytes 4 to
// 7, so the payload begins at offset 8.
std::vector<uint8_t> head(size_t size, int copy) {
    std::vector<uint8_t> b(size, 0);
    put<int32_t>(b, 0, static_cast<int32_t>(size));
    put<int32_t>(b, 4, copy);
    return b;
}

// Day number of a date (1 January 1900 is day 1); 0 for a year outside 1 to 9999.
int day_number(int year, int dayOfYear) {
    // The bounds keep the sum small enough for an int. Year 1994 with day 102 gives 34435.
    if (year < 1 || year > 9999 || dayOfYear < -100000 || dayOfYear > 100000) return 0;
    return CeosYearBase(year) + dayOfYear;
}

// Returns 0 when the text ends before the field, where substr could throw. From "1994-04-12",
// position 5 and length 2 give 4.
int number(const std::string& text, size_t at, size_t n) {
    return at < text.size() ? std::atoi(text.substr(at, n).c_str()) : 0;
}

// Points of the platform record that its destination holds.
constexpr int kPlatformFirst = 140, kPlatformStep = 48, kPlatformSize = 1774;
// (1774 - 140) / 48 is 34 whole points; the remainder is dropped.
constexpr int kMaxPlatformPoints = (kPlatformSize - kPlatformFirst) / kPlatformStep;

}  // namespace

// Builds the tag buffers from the leader records, which must already be loaded, and from the full
// image size in m_width and m_height. x0, y0, w and h are the window in full-image pixels. Returns
// 1 when all are built. A return of 0 can come after the first tags were replaced, while tags 309,
// 302 and 321 still hold what they had, so the caller must not use the set then.
int CSIRCClass::FillGeographicalTags(int x0, int y0, int w, int h, int type, int pc) {
    const int W = m_width, H = m_height;
    // In tag 0 the second header word carries the window width instead of a copy number.
    m_tag0 = head(24, w);
    put<int32_t>(m_tag0, 8, h);
    put<int32_t>(m_tag0, 12, type);
    put<int32_t>(m_tag0, 20, 1);
    // Tag 303 keeps the full image size beside the window origin, so the window can be placed in
    // the source image again.
    m_tag303 = head(24, 1);
    put<int32_t>(m_tag303, 8, W);
    put<int32_t>(m_tag303, 12, H);
    put<int32_t>(m_tag303, 16, x0);
    put<int32_t>(m_tag303, 20, y0);
    m_tag307 = head(168, 1);
    put_text(m_tag307, 8, 50, "Image");
    put_text(m_tag307, 58, 50, "SIR-C");
    put_text(m_tag307, 108, 10, "1A");
    put_text(m_tag307, 118, 50,
             pc == kSircMld   ? "MLD"
             : pc == kSircMlc ? "MLC"
             : pc == kSircSlc ? "SLC"
                              : "UNDEFINED");
    m_tag308 = head(56, 1);
    // Unit scale and a shift by minus the window origin: with x0 = 2, source column 2 becomes
    // output column 0.
    const double m[6] = {1, 0, 0, 1, -double(x0), -double(y0)};
    std::memcpy(m_tag308.data() + 8, m, sizeof m);
    m_tag1000 = head(170, 1);
    put_text(m_tag1000, 8, 50, "Geographic");

    const CeosRecordBuffer& dss = *m_summary;
    const double a = dss.Real("Ellipsoid semimajor, km"), b = dss.Real("Ellipsoid semiminor, km");
    m_tag1001.clear();
    // Equal axes would divide by zero below, so a sphere or missing axes leave tag 1001 empty.
    // With 6378.137 and 6356.752314 the stored ratio is about 298.257.
    if (a > b && b > 0) {
        m_tag1001 = head(136, 1);
        put_text(m_tag1001, 8, 50, "WGS 84");
        put_text(m_tag1001, 58, 50, "WGS 84");
        put<double>(m_tag1001, 108, a);
        put<double>(m_tag1001, 116, a / (a - b));
    }

    // Platform points, km and km/s in the record; metres and m/s in tag 306.
    const CeosRecordBuffer& ppr = *m_platform;
    // The count comes from the file and bounds the loop below: a negative one becomes 0, one above
    // 34 becomes 34.
    const int n = std::clamp(ppr.Int("Number of data points"), 0, kMaxPlatformPoints);
    static const char* const kPoint[6] = {
        "Data point position x, km",     "Data point position y, km",
        "Data point position z, km",     "Data point velocity x, km/sec",
        "Data point velocity y, km/sec", "Data point velocity z, km/sec"};
    m_tag306.clear();
    if (n > 0) {
        // Three points make 8 + 48 * 3 = 152 bytes, six doubles for each point.
        m_tag306 = head(8 + 48 * static_cast<size_t>(n), 1);
        for (int k = 0; k < n; ++k)
            for (int c = 0; c < 6; ++c)
                put<double>(m_tag306, 8 + 48 * k + 8 * c, ppr.Real(kPoint[c], k) * 1000);
    }

    // Geocoding record.
    Geocod_Data_Struct g;
    // The fields are cut by position from text such as "1994-04-12 10:00:05.000": date at 0, 5 and
    // 8, time at 11, 14 and 17.
    const std::string centre = dss.Text("Scene GMT center time", 32);
    const int Y = number(centre, 0, 4), M = number(centre, 5, 2), D = number(centre, 8, 2);
    const double seconds = number(centre, 11, 2) * 3600.0 + number(centre, 14, 2) * 60.0 +
                           (centre.size() > 17 ? std::atof(centre.substr(17, 6).c_str()) : 0);
    const double duration = m_processing->Real("Image duration, sec");
    g.image_start_day = day_number(Y, CeosDayOfYear(Y, M, D));
    g.image_duration = duration;
    // The record gives the time of the scene centre, so half the duration is taken off: 36005 s
    // with a 2 s image starts at 36004 s.
    g.image_start_sec = seconds - duration / 2;
    g.Gr_angle = ppr.Real("Angle between frame X axis and Greenwich meridian, deg");
    // H lines span H - 1 intervals: 3 lines in 2 s give 1 line per second. A duration that is not
    // positive gives 0 instead of a division by it.
    g.line_rate = duration > 0 ? (H - 1) / duration : 0;
    const double pixelSpacing = dss.Real("Pixel spacing, meters");
    g.sampling_rate = pixelSpacing > 0 ? 1.498964e8 / pixelSpacing : 0;
    // A flag of -90 gives 1 and +90 gives -1; values between them truncate to 0.
    g.sensor_look_side = std::trunc(dss.Real("Left/right looking flag") / -90);
    g.wave_length = dss.Real("Radar wavelength, meters");
    g.num_samples = W;
    g.num_lines = H;
    g.range_line_spacing = dss.Real("Line spacing, meters") / 1000;
    g.range_pixel_spacing = pixelSpacing / 1000;
    g.near_slant_range =
        dss.Real("Range gate at near edge at the start of the image") * 299792.8 / 1000000;
    g.flag_image_subset = 0;
    g.subset_range_start = x0;
    // The subset ends are inclusive: x0 = 2 with w = 6 ends at column 7.
    g.subset_range_end = x0 + w - 1;
    g.subset_azimuth_start = y0;
    g.subset_azimuth_end = y0 + h - 1;
    g.orbit_start_day = day_number(ppr.Int("Year of data point"), ppr.Int("Day in the year"));
    g.orbit_start_sec = ppr.Real("Seconds of day");
    g.time_interval_orbit_point = g.time_interval_orbit_point_org =
        ppr.Real("Time interval between data points, sec");
    g.num_orbit_points = n;
    g.semimajor = a;
    g.semiminor = b;
    g.target_height = dss.Real("Average terrain height above ellipsoid, meter") / 1000;
    g.coord_sistem = 0;
    // Without a platform point or a positive ellipsoid there is no orbit to evaluate. The negated
    // comparisons also refuse a NaN axis.
    if (n < 1 || !(a > 0) || !(b > 0)) return 0;
    fVector& st = g.st1_efemerid;
    // The first platform point in km and km/s, then its day and its time as seconds counted from
    // day 1. Day 34435 at 36000 s becomes 34434 * 86400 + 36000.
    st = fVector{ppr.Real(kPoint[0]),
                 ppr.Real(kPoint[1]),
                 ppr.Real(kPoint[2]),
                 ppr.Real(kPoint[3]),
                 ppr.Real(kPoint[4]),
                 ppr.Real(kPoint[5]),
                 g.orbit_start_day,
                 (g.orbit_start_day - 1) * 86400 + g.orbit_start_sec,
                 0};
    // The state at the image start, from the sensor model's orbit (Lagrange order 7).
    CGeoRef geo;
    // The model reads the orbit from g, so the times, point count and first state must be set
    // before this call.
    geo.m_model.InitLagrange(0, g);
    const double T = g.StartTime();
    const fVector at = geo.m_model.m_kepleria.Lagrange(&T, 7);
    // A position closer to the Earth's centre than the semimajor axis cannot belong to the
    // satellite, so the interpolation found nothing usable.
    if (std::hypot(at.x, at.y, at.z) < a) return 0;  // no orbit near the image
    g.st1_efemerid = g.st2_efemerid = at;
    if (pc != kSircSlc) {
        // The model is set up again because the states in g now belong to the image start and not
        // to the first platform point.
        geo.m_model.InitLagrange(0, g);
        double slant[20] = {}, ground[20] = {}, look[20] = {}, minGround = 0;
        if (geo.Calculate_Ground_Range(&g, 0, slant, ground, look, &minGround) < 0) return 0;
        g.flag_gnd_projection = 1;
        // Five coefficients are kept and the sixth is zeroed. Single-look products skip this block
        // and stay marked as not projected to the ground.
        for (int i = 0; i < 5; ++i) g.gnd2slt_coeffs[i] = slant[i];
        g.gnd2slt_coeffs[5] = 0;
    }
    GeocodingTag tag;
    tag.data = g;
    // The tag is the raw bytes of the structure, so its layout is the file format: a changed or
    // reordered field changes what readers get.
    m_tag309.assign(reinterpret_cast<const uint8_t*>(&tag),
                    reinterpret_cast<const uint8_t*>(&tag) + sizeof tag);

    // Corners of the full image from the map projection record, bilinear between them.
    const CeosRecordBuffer& mp = *m_map;
    // The first digit is range (0 near, 1 far), the second is time (0 early, 1 late); element 0 is
    // latitude and element 1 longitude.
    const double c00[2] = {mp.Real("Near range early time latitude, deg"),
                           mp.Real("Near range early time longitude, deg")};
    const double c10[2] = {mp.Real("Far range early time latitude, deg"),
                           mp.Real("Far range early time longitude, deg")};
    const double c01[2] = {mp.Real("Near range late time latitude, deg"),
                           mp.Real("Near range late time longitude, deg")};
    const double c11[2] = {mp.Real("Far range late time latitude, deg"),
                           mp.Real("Far range late time longitude, deg")};
    // Takes full-image pixels, not window pixels. Dividing by W - 1 puts the last column exactly
    // on the far corners; a single column or line uses the near or early edge. In an 8 x 3 image,
    // x = 2 and y = 1 give weights 2/7 and 1/2.
    const auto value = [&](double x, double y, int k) {
        const double fx = W > 1 ? x / (W - 1) : 0, fy = H > 1 ? y / (H - 1) : 0;
        return (1 - fx) * (1 - fy) * c00[k] + fx * (1 - fy) * c10[k] + (1 - fx) * fy * c01[k] +
               fx * fy * c11[k];
    };
    m_tag302 = head(72, 1);
    // Window corners in the order near early, far early, near late, far late, each stored as a
    // latitude and longitude pair of 16 bytes.
    const double px[4] = {double(x0), double(x0 + w - 1), double(x0), double(x0 + w - 1)};
    const double py[4] = {double(y0), double(y0), double(y0 + h - 1), double(y0 + h - 1)};
    for (int i = 0; i < 4; ++i) {
        put<double>(m_tag302, 8 + 16 * i, value(px[i], py[i], 0));
        put<double>(m_tag302, 16 + 16 * i, value(px[i], py[i], 1));
    }
    // Each line takes 48 bytes, three latitudes and then three longitudes, after a 12-byte head
    // that ends with the line count. Two lines make 108 bytes.
    m_tag321 = head(12 + 48 * static_cast<size_t>(h), 1);
    put<int32_t>(m_tag321, 8, h);
    // First, middle and last column. The middle uses integer division, so it is a whole pixel: x0
    // = 2 and w = 6 give 2 + 5 / 2 = 4.
    const double cols[3] = {double(x0), double(x0 + (w - 1) / 2), double(x0 + w - 1)};
    for (int l = 0; l < h; ++l)
        for (int k = 0; k < 2; ++k)
            for (int c = 0; c < 3; ++c)
                put<double>(m_tag321, 12 + 48 * static_cast<size_t>(l) + 24 * k + 8 * c,
                            value(cols[c], y0 + l, k));
    return 1;
}

// The product tags of a RADARSAT-1 import: image header, product type, datum and projection,
// window and transform, platform positions, geocoding record, corners, per-line coordinates
// and four whole CEOS records.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CeosRecordBuffer.h"
#include "CeosTime.h"
#include "GeocodData.h"
#include "Kepleria.h"
#include "Orthogen.h"
#include "OrbitUnits.h"
#include "RDPTagFunctions.h"
#include "RadarsatClass.h"

namespace {

// Writes what is known about an imported RADARSAT-1 image into the output file as numbered tags.
// Each tag is built as a zero-filled byte buffer by head, filled at fixed offsets by put and
// put_text, and stored by set; the geocoding tag is a struct passed to SetTag directly.
// FillRDPTags relies on the records, window and line data already held by the object. The product
// kind decides which tags apply: map products get no orbit or geocoding tag, and raw data gets no
// corners. Failure to store a required tag ends the method with 0, leaving earlier tags in place.
constexpr double kEarthRate = 0.004178074218184073;  // degrees per second
template <class T>
void put(std::vector<uint8_t>& b, size_t at, T v) {
    // Copying bytes allows offsets that are not aligned for T and stores the value in host order.
    // There is no bounds check: the buffer must be sized for at + sizeof v beforehand.
    std::memcpy(b.data() + at, &v, sizeof v);
}

void put_text(std::vector<uint8_t>& b, size_t at, size_t width, const std::string& s) {
    // Longer text is cut to the field width and shorter text leaves the zeros from head behind it.
    // Text that fills the field has no terminating zero.
    std::memcpy(b.data() + at, s.data(), std::min(width, s.size()));
}

std::vector<uint8_t> head(int size, int copy) {
    std::vector<uint8_t> b(static_cast<size_t>(size), 0);
    // The first word of a tag repeats its full size, header included. The second is usually a copy
    // number, but tag 0 puts the image width there.
    put<int32_t>(b, 0, size);
    put<int32_t>(b, 4, copy);
    return b;
}

bool set(const char* path, int id, const std::vector<uint8_t>& b) {
    return SetTag(path, id, static_cast<int>(b.size()), b.data()) != 0;
}

std::vector<uint8_t> whole(const CeosRecordBuffer& r) {
    // The record follows the 8-byte header unchanged, so a 4096-byte record makes a tag of 4104
    // bytes.
    std::vector<uint8_t> b = head(static_cast<int>(r.Bytes().size()) + 8, 0);
    std::memcpy(b.data() + 8, r.Bytes().data(), r.Bytes().size());
    return b;
}

bool contains(const std::string& s, const char* what) {
    return s.find(what) != std::string::npos;
}

}  // namespace

int CRadarsatClass::FillRDPTags(const char* outputPath, const char* /*imagePath*/,
                                const CEOSImportStruct& record) {
    const int kind = m_kind;
    const bool map = kind == kRsatSpg || kind == kRsatSsg;
    // Raw data is in neither group: it still gets the orbit and geocoding tags, but no datum and
    // no line coordinates.
    const bool slantGeo = kind == kRsatSlc || kind == kRsatSgf || kind == kRsatSgx ||
                          kind == kRsatScn || kind == kRsatScw;
    const int W = m_fullWidth, H = m_fullHeight, x0 = m_x0, y0 = m_y0, w = m_w, h = m_h;
    {
        std::vector<uint8_t> t = head(24, w);
        put<int32_t>(t, 8, h);
        put<int32_t>(t, 12, m_pixelType);
        put<int32_t>(t, 16, 0);
        put<int32_t>(t, 20, 1);
        if (!set(outputPath, 0, t)) return 0;
    }
    {
        // Both tables are indexed by the product kind, so their order must follow the kind
        // constants. The mask keeps the index within the eight entries.
        static const char* const kName[8] = {"RAW", "SLC", "SGF", "SGF",
                                             "SPG", "SSG", "SCN", "SCW"};
        static const char* const kLevel[8] = {"0", "1A", "1A", "1B", "2A", "2B", "1B", "1B"};
        std::vector<uint8_t> t = head(168, 1);
        put_text(t, 8, 50, "Image");
        put_text(t, 58, 50, "RADARSAT-1");
        put_text(t, 108, 10, kLevel[kind & 7]);
        put_text(t, 118, 50, kName[kind & 7]);
        if (!set(outputPath, 307, t)) return 0;
    }
    const double a = m_summary->Real("Ellipsoid semi-major axis, km"),
                 b = m_summary->Real("Ellipsoid semi-minor axis, km");
    // Requiring a > b > 0 keeps the division below away from zero and leaves out a sphere or an
    // empty record. Axes of 6378.137 and 6356.752314 give an inverse flattening of about 298.257.
    if (slantGeo && m_haveSummary && a > b && b > 0) {
        std::vector<uint8_t> t = head(136, 1);
        put_text(t, 8, 50, "WGS 84");
        put_text(t, 58, 50, "WGS 84");
        put<double>(t, 108, a);
        put<double>(t, 116, a / (a - b));
        if (!set(outputPath, 1001, t)) return 0;
    }
    {
        std::vector<uint8_t> t = head(24, 1);
        put<int32_t>(t, 8, W);
        put<int32_t>(t, 12, H);
        put<int32_t>(t, 16, x0);
        put<int32_t>(t, 20, y0);
        if (!set(outputPath, 303, t)) return 0;
    }
    {
        std::vector<uint8_t> t = head(56, 1);
        // An identity matrix followed by a shift from full-image to window coordinates: pixel (x0,
        // y0) becomes (0, 0).
        const double m[6] = {1, 0, 0, 1, -double(x0), -double(y0)};
        std::memcpy(t.data() + 8, m, sizeof m);
        if (!set(outputPath, 308, t)) return 0;
    }
    // Platform points: at most the 15 that the record layout holds.
    const int n = m_havePlatform ? std::clamp(m_platform->Int("Number of data points"), 0, 15) : 0;
    const auto position = [&](int k, int c) {
        static const char* const kPos[3] = {"Data point position, meters 1",
                                            "Data point position, meters 2",
                                            "Data point position, meters 3"};
        return m_platform->Real(kPos[c], k);
    };
    const auto velocity = [&](int k, int c) {
        static const char* const kVel[3] = {"Data point velocity, mm/s 1",
                                            "Data point velocity, mm/s 2",
                                            "Data point velocity, mm/s 3"};
        return m_platform->Real(kVel[c], k);
    };
    if (!map && n > 0) {
        // A point takes 48 bytes: three position doubles, then three velocity doubles. For k = 1
        // and c = 2 the position lands at 72 and the velocity at 96. Values are stored as read,
        // without the unit factors applied further down.
        std::vector<uint8_t> t = head(8 + 48 * n, 1);
        for (int k = 0; k < n; ++k)
            for (int c = 0; c < 3; ++c) {
                put<double>(t, 8 + 48 * k + 8 * c, position(k, c));
                put<double>(t, 8 + 48 * k + 24 + 8 * c, velocity(k, c));
            }
        set(outputPath, 306, t);
    }
    if (!map) {
        Geocod_Data_Struct g;
        COrthogen orthogen;
        orthogen.InitKepleriaStruct();
        RadarsatDate first = m_firstDate, last = m_lastDate;
        // The first image line may be the latest in time, so the dates are put in order to keep
        // the duration from going negative. The day difference carries it across midnight: from
        // 86390 s on day 100 to 10 s on day 101 is 20 s.
        if (first.dayNumber > last.dayNumber ||
            (first.dayNumber == last.dayNumber && first.secondsOfDay > last.secondsOfDay))
            std::swap(first, last);
        const double duration =
            (last.dayNumber - first.dayNumber) * 86400.0 + last.secondsOfDay - first.secondsOfDay;
        NewTimePrec centre;
        GetTimeRSAT_joint(CString(m_summary->Text("Input scene center time").c_str()), &centre);
        g.image_start_day = first.dayNumber;
        g.image_start_sec = centre.m_dSec - duration / 2;
        g.image_duration = duration;
        // H lines span H - 1 intervals. A zero duration gives rate 0 instead of a division by
        // zero.
        g.line_rate = duration > 0 ? (H - 1) / duration : 0;
        g.sampling_rate = m_summary->Real("Range sampling rate");
        g.sensor_look_side =
            kind != kRsatRaw && contains(m_processing->Text("Sensor orientation", 9), "NORMAL") ? -1
                                                                                                : 1;
        g.wave_length = m_summary->Real("Radar wave length");
        g.num_samples = W;
        g.num_lines = H;
        g.range_line_spacing = m_summary->Real("Line spacing, m") / 1000;
        g.range_pixel_spacing = m_summary->Real("Pixel spacing, m") / 1000;
        g.flag_gnd_projection = kind == kRsatRaw || kind == kRsatSlc ? 0 : 1;
        static const char* const kSrgr[6] = {"SRGR coefficient 1", "SRGR coefficient 2",
                                             "SRGR coefficient 3", "SRGR coefficient 4",
                                             "SRGR coefficient 5", "SRGR coefficient 6"};
        // Converts a polynomial in metres to kilometres: a term of power i gains 1000^i from its
        // argument and loses 1000 from its result. The factors run from 0.001 for i = 0 through 1
        // and 1000 to 10^12 for i = 5.
        for (int i = 0; i < 6; ++i)
            g.gnd2slt_coeffs[i] = m_processing->Real(kSrgr[i]) * std::pow(10.0, 3 * i - 3);
        const double R = kind == kRsatRaw ? 0 : m_slantRange;
        const std::string pixelDir = m_summary->Text("Pixel time direction indicator", 8);
        if (contains(pixelDir, "INCREASE")) {
            g.time_dir_pixels = 1;
            g.near_slant_range = R / 1000;
        } else if (contains(pixelDir, "DECREASE")) {
            g.time_dir_pixels = -1;
            // Here range falls along the line, so the near edge is the last column. With R =
            // 850000 m, W = 1001 and a spacing of 0.0125 km it is 850 - 12.5 = 837.5 km. The pixel
            // spacing must therefore be set before this point.
            g.near_slant_range = R / 1000 - (W - 1) * g.range_pixel_spacing;
        }
        const std::string lineDir = m_summary->Text("Line time direction indicator", 8);
        if (contains(lineDir, "INCREASE")) g.time_dir_lines = 1;
        if (contains(lineDir, "DECREASE")) g.time_dir_lines = -1;
        g.flag_image_subset = 1;
        g.subset_range_start = x0;
        // Subset ends are inclusive: x0 = 100 and w = 50 give 100 to 149.
        g.subset_range_end = x0 + w - 1;
        g.subset_azimuth_start = y0;
        g.subset_azimuth_end = y0 + h - 1;
        g.orbit_start_day = RadarsatDayNumber(m_platform->Int("Year of first data point"),
                                              m_platform->Int("Day of year of first data point"));
        g.orbit_start_sec = m_platform->Real("Seconds of day of first data point");
        const double interval = m_platform->Real("Data sampling interval, sec");
        g.time_interval_orbit_point = g.time_interval_orbit_point_org = interval;
        // Without platform points the test below returns 0, so products that are not map-projected
        // cannot be imported without a platform record.
        g.num_orbit_points = n;
        // An orbit more than ten days from the image cannot belong to it.
        if (n < 1 || std::fabs(g.orbit_start_day - g.image_start_day) > 10) return 0;
        // Both times are put on one scale of seconds from day 1, so that the nearest point is
        // found across midnight. An image at 100 s on day 101 and an orbit starting at 86000 s on
        // day 100 are 500 s apart; with a 60 s interval point 8, at 480 s, wins.
        const double T = (g.image_start_day - 1) * 86400 + g.image_start_sec;
        const double T0 = (g.orbit_start_day - 1) * 86400 + g.orbit_start_sec;
        int best = 0;
        for (int k = 1; k < n; ++k)
            if (std::fabs(T0 + k * interval - T) < std::fabs(T0 + best * interval - T)) best = k;
        fVector st{};
        // The factor comes from the length of the whole vector and a limit, not from the unit in
        // the field name. One factor per vector scales its three components alike and keeps its
        // direction.
        const double pf =
            orbit_units::Factor(std::hypot(position(best, 0), position(best, 1), position(best, 2)),
                                orbit_units::kRadiusLimitKm);
        const double vf =
            orbit_units::Factor(std::hypot(velocity(best, 0), velocity(best, 1), velocity(best, 2)),
                                orbit_units::kSpeedLimitKmS);
        st.x = position(best, 0) * pf;
        st.y = position(best, 1) * pf;
        st.z = position(best, 2) * pf;
        st.vx = velocity(best, 0) * vf;
        st.vy = velocity(best, 1) * vf;
        st.vz = velocity(best, 2) * vf;
        st.day = g.orbit_start_day + std::floor(best * interval / 86400);
        st.time = T0 + best * interval;
        st.drag = 0;
        // Turns the hour angle back from the time of the first point to the start of that day,
        // then forward by whole days to st.day. An angle of 100 degrees at 3600 s becomes about
        // 84.96.
        g.Gr_angle = m_platform->Real("Greenwich mean hour angle, deg") -
                     kEarthRate * g.orbit_start_sec +
                     (st.day - g.orbit_start_day) * kEarthRate * 86400;
        g.semimajor = orthogen.m_semimajor;
        g.semiminor = orthogen.m_semiminor;
        g.target_height = m_summary->Real("Average terrain height, km");
        const std::string frame = m_platform->Text("Reference coordinate system", 64);
        g.coord_sistem = contains(frame, "INERTIAL") ? 1
                         : contains(frame, "Earth Centered Rotating") ||
                                 contains(frame, "EARTH FIXED REFERENCE SYSTEM")
                             ? 2
                             : 0;
        // An inertial state is converted before it is stored, and the frame code is reset to
        // match. Day and time are saved and put back so that the conversion cannot alter them.
        if (g.coord_sistem == 1) {
            const double day = st.day, time = st.time;
            st = CKepleria::ABS_Grnv(st);
            st.day = day;
            st.time = time;
            g.coord_sistem = 0;
        }
        g.st1_efemerid = g.st2_efemerid = st;
        g.reserved_int[0] = 1;
        if (kind == kRsatSlc &&
            m_processing->Text("Scene output coordinate system", 12) == "NO_ZERO_DOPP") {
            g.reserved_int[0] = 0;
            const double
                a0 = m_summary->Real(
                    "Along track Doppler frequency constant term at early edge of image, Hz"),
                a1 = m_summary->Real(
                    "Along track Doppler frequency linear term at early edge of image, "
                    "Hz/pixel"),
                a2 = m_summary->Real(
                    "Along track Doppler frequency quadratic term at early edge of image, "
                    "Hz/pixel/pixel"),
                c0 = m_summary->Real(
                    "Cross track Doppler frequency constant term at early edge of image, Hz"),
                c1 = m_summary->Real(
                    "Cross track Doppler frequency linear term at early edge of image, "
                    "Hz/pixel"),
                c2 = m_summary->Real(
                    "Cross track Doppler frequency quadratic term at early edge of image, "
                    "Hz/pixel/pixel");
            // With no along-track terms the cross-track constant is used alone; averaging it with
            // zero would halve it. Otherwise the two constants are averaged, so 200 and 100 give
            // 150. Slots 1 and 2 take the along-track slopes, 3 and 6 the cross-track ones.
            if (a0 == 0 && a1 == 0 && a2 == 0) {
                g.dop_xy[0] = c0;
            } else {
                g.dop_xy[0] = (c0 + a0) / 2;
                g.dop_xy[1] = a1;
                g.dop_xy[2] = a2;
            }
            g.dop_xy[3] = c1;
            g.dop_xy[6] = c2;
        }
        GeocodingTag t;
        t.data = g;
        SetTag(outputPath, 309, kGeocodingTagSize, &t);
    }
    if (kind != kRsatRaw) {
        std::vector<uint8_t> t = head(72, 1);
        std::memcpy(t.data() + 8, m_corners, sizeof m_corners);
        if (!set(outputPath, 302, t)) return 0;
        std::vector<uint8_t> p = head(170, 1);
        put_text(p, 8, 50, "Geographic");
        if (!set(outputPath, 1000, p)) return 0;
    }
    // A line holds six values: two coordinates, each at the first, middle and last pixel.
    const size_t lines = m_lineCoords.size() / 6;
    if (slantGeo && lines > 0) {
        std::vector<uint8_t> t = head(12 + 48 * h, 1);
        put<int32_t>(t, 8, h);
        // This local hides the helper function of the same name until the block ends; the calls
        // after it reach the function again. When the window covers the full image, the stored
        // values are copied without interpolation.
        const bool whole = x0 <= 0 && y0 <= 0 && w == record.m_Width && h == record.m_Height;
        const double L = record.m_Width - 1;
        for (int r = 0; r < h; ++r) {
            const size_t line = std::min(static_cast<size_t>(y0 + r), lines - 1);
            const double* v = &m_lineCoords[6 * line];
            double out[6];
            for (int c = 0; c < 2; ++c) {
                const double f = v[3 * c], m = v[3 * c + 1], l = v[3 * c + 2];
                if (whole || L <= 0) {
                    out[3 * c] = f, out[3 * c + 1] = m, out[3 * c + 2] = l;
                    continue;
                }
                // The parabola passes through f at 0, m at L / 2 and l at L, and is then sampled
                // at the window's own columns. For f = 10, m = 11, l = 14 and L = 100, A is 0.0004
                // and B is 0, so q(50) = 11 and q(100) = 14.
                const double A = (2 * l - 4 * m + 2 * f) / (L * L), B = (4 * m - 3 * f - l) / L;
                const auto q = [&](double x) { return A * x * x + B * x + f; };
                out[3 * c] = q(x0);
                out[3 * c + 1] = q(x0 + (w - 1) / 2);
                out[3 * c + 2] = q(x0 + w - 1);
            }
            std::memcpy(t.data() + 12 + 48 * static_cast<size_t>(r), out, sizeof out);
        }
        set(outputPath, 321, t);
    }
    // The records are stored whether or not they were decoded, so a reader cannot take the
    // presence of these tags as proof of data. The first three are required; the result for the
    // platform record is not checked.
    if (!set(outputPath, 315, whole(*m_histogram))) return 0;
    if (!set(outputPath, 312, whole(*m_summary))) return 0;
    if (!set(outputPath, 311, whole(*m_leaderDescriptor))) return 0;
    set(outputPath, 317, whole(*m_platform));
    return 1;
}

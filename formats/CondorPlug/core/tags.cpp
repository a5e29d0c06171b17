// The tags of a converted Condor product: image and product records, datum, projection,
// window, transform, orbit points, the geocoding record of the sensor model, frame
// corners, per-line coordinates and four whole leader records.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CondorClass.h"
#include "CondorGeo.h"
#include "CondorIo.h"
#include "ImportRecords.h"
#include "MeterInfo.h"
#include "OrbitUnits.h"
#include "Orthogen.h"
#include "RDPTagFunctions.h"

namespace {

// Turns the records loaded from a Condor product into the tags of a converted image. FillRDPTags
// drives the writing; Geocoding condenses summary, processing, orbit and attitude records into one
// sensor model record, in kilometres and seconds. Corners and LineCoordinates then run that record
// through GroundPoint, which maps a line and sample to latitude and longitude. The product's
// records and line times have to be loaded beforehand, and Geocoding has to succeed before its
// record is used for positions.
constexpr double kPi = 3.14159265358979323846;
constexpr double kLight = 299792.8;  // km/s, as the products count it

int Put(const std::string& path, int id, const std::vector<unsigned char>& rec) {
    return SetTag(path.c_str(), 0, id, static_cast<int>(rec.size()), rec.data());
}

// A record tag: zeroed, length and copy flag in front, the decoded record behind.
template <class Record>
std::vector<unsigned char> WholeRecord(int length, const Record& r, size_t bytes) {
    std::vector<unsigned char> out(static_cast<size_t>(length), 0);
    const int32_t head[2] = {length, 0};
    std::memcpy(out.data(), head, sizeof head);
    // A record longer than the tag is cut and a shorter one leaves zeros behind it. The length
    // must be at least 8, or the subtraction would wrap around.
    std::memcpy(out.data() + 8, r.bytes, std::min(bytes, out.size() - 8));
    return out;
}

bool Contains(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

}  // namespace

namespace condorgeo {

// Both outputs are written even when the result is false, so callers have to test it before using
// them.
bool DssEllipsoid(const CCondorClass& c, double& axisKm, double& inverseFlattening) {
    const CondorDss& d = c.Dss();
    const double a = d.Real(condordss::kSemiMajor), b = d.Real(condordss::kSemiMinor);
    axisKm = a;
    // Semi-axes 6378.137 and 6356.752 give about 298.25. A sphere gets 0, which also avoids
    // dividing by zero.
    inverseFlattening = a > b && b > 0 ? a / (a - b) : 0;
    // The Earth's equatorial radius within a few hundred km; a sphere or a flattening of a
    // real ellipsoid (1/f 100 .. 1000).
    const bool sphere = a == b;
    // The range also rejects axes given in metres, such as 6378137. A minor axis longer than the
    // major one leaves 0 without being a sphere and fails too.
    return a >= 6000 && a <= 7000 &&
           (sphere || (inverseFlattening >= 100 && inverseFlattening <= 1000));
}

// Fills the datum in either case. Axis and flattening are replaced together, so a bad summary
// value is not mixed with a WGS 84 one; the result says whether the summary's own ellipsoid was
// used.
bool Datum(const CCondorClass& c, unsigned char out[136]) {
    double a = 0, f = 0;
    const bool found = DssEllipsoid(c, a, f);
    if (!found) {
        a = 6378.137;
        f = 298.257223563;
    }
    // The shifts stay 0: the gravitational terms of the summary are no datum shifts.
    importrec::MakeDatum(out, a, f);
    return found;
}

// The bound keeps a count from the file within the point table, which is indexed up to this
// number.
int OrbitPoints(const CCondorClass& c) {
    return std::clamp(c.getPlatformPosition().Points(), 0, PlatformPositionParamCondor::kMaxPoints);
}

// Rebuilds g from scratch out of the product's records. It returns false when there are no orbit
// points or the orbit starts more than 10 days from the image; g is then only partly filled and
// must not be used.
bool Geocoding(const CCondorClass& c, const Window& s, int subsetFlag, int32_t pri,
               int32_t delayCount, int32_t delayRest, Geocod_Data_Struct& g) {
    const CondorDss& dss = c.Dss();
    const CondorDpp& dpp = c.Dpp();
    const PlatformPositionParamCondor ppr = c.getPlatformPosition();
    const bool raw = c.SampleFormat() == 0;
    const bool fka = c.Variant().fka;
    const unsigned char* ifd = c.ImageDescriptor();
    // The bytes are copied because an offset need not be aligned for an int.
    const auto ifdInt = [&](size_t at) {
        int32_t v = 0;
        std::memcpy(&v, ifd + at, 4);
        return v;
    };
    g = Geocod_Data_Struct();
    COrthogen model;
    model.InitKepleriaStruct();

    NewTimePrec first = c.FirstLineTime(), last = c.LastLineTime();
    if (first > last) std::swap(first, last);
    g.image_start_day = first.m_iDay;
    g.image_start_sec = first.m_dSec;
    const double P = pri;
    if (raw) {
        // N lines span N - 1 pulse intervals: 2001 lines at 500 us last 1 s, with a line rate of
        // 2000. A missing interval gives 0 for both instead of a division by zero.
        g.image_duration = P > 0 ? (ifdInt(208) - 1) * P / 1e6 : 0;
        g.line_rate = P > 0 ? 1e6 / P : 0;
        g.sampling_rate = dss.Real(condordss::kSamplingRate) * 1e6;
        g.wave_length = 0.09368500113487244;
    } else {
        // The day difference carries an image across midnight: from second 86399 to second 1 of
        // the next day is 2 s.
        g.image_duration = (last.m_iDay - first.m_iDay) * 86400.0 + last.m_dSec - first.m_dSec;
        g.line_rate = dpp.Prf();
        g.sampling_rate = dss.Real(condordss::kSamplingRate);
        g.wave_length = dss.Real(condordss::kWaveLength);
    }
    if (fka) {
        // Truncation comes before the sign test, so an angle of 0.5 counts as 0 and gives 1. An
        // angle of 90 gives -1, and a flight direction of 0 turns that into 1.
        const int clock = static_cast<int>(std::trunc(dss.Real(condordss::kClockAngle)));
        g.sensor_look_side = clock > 0 ? -1 : 1;
        if (dss.Int(condordss::kFlightDirection) == 0) g.sensor_look_side = -g.sensor_look_side;
    } else {
        g.sensor_look_side = c.Attitude().antennaAngle < 0 ? -1 : 1;
        // Here the flight direction does not affect raw products; their side follows from the
        // antenna angle alone.
        if (!raw && dss.Int(condordss::kFlightDirection) == 0)
            g.sensor_look_side = -g.sensor_look_side;
    }
    g.dopler_angle = kPi / 2;
    const int32_t groupBytes = ifdInt(196);
    // Bytes per line over bytes per group: 16000 / 2 gives 8000 samples. A zero group size gives
    // no samples.
    g.num_samples = groupBytes > 0 ? ifdInt(248) / groupBytes : 0;
    g.num_lines = ifdInt(208);
    g.range_pixel_spacing =
        raw ? 0.4996546666666667 / 1000 : dss.Real(condordss::kPixelSpacing) / 1000;
    // The flag belongs to format 2, but the coefficients below are filled for both processed
    // formats. Their factors turn a polynomial in metres into one in kilometres: 0.001 for the
    // constant, 1 for the linear term, 1000 for the square.
    g.flag_gnd_projection = c.SampleFormat() == 2 ? 1 : 0;
    if (!raw)
        for (int i = 0; i < 6; ++i) g.gnd2slt_coeffs[i] = dpp.Srgr(i) * std::pow(10.0, 3 * i - 3);
    // Two-way travel time to the first sample, in seconds. For raw data, 10 pulses of 500 us plus
    // 200 us give 0.0052 s; otherwise the slant range in metres is converted back to time.
    const double t = raw ? (static_cast<double>(delayCount) * P + delayRest) / 1e6
                         : c.FirstSlantRange() * 0.001 * 2 / kLight;
    const std::string pixelDir = dss.Text(condordss::kPixelDirection, 8);
    if (Contains(pixelDir, "INCREASE")) {
        g.time_dir_pixels = 1;
        g.near_slant_range = t * kLight / 2;
    } else if (Contains(pixelDir, "DECREASE")) {
        g.time_dir_pixels = -1;
        // When range falls along the line, the first sample is the farthest and the near range
        // lies at the other end. With 850 km at the first of 1001 samples spaced 0.01 km, it is
        // 840 km. Sample count and spacing must therefore be set earlier.
        g.near_slant_range = t * kLight / 2 - (g.num_samples - 1) * g.range_pixel_spacing;
    }
    const std::string lineDir = dss.Text(condordss::kLineDirection, 8);
    if (Contains(lineDir, "INCREASE"))
        g.time_dir_lines = 1;
    else if (Contains(lineDir, "DECREASE"))
        g.time_dir_lines = -1;
    g.flag_image_subset = subsetFlag;
    g.subset_range_start = s.x0;
    // Ends are inclusive: start 100 and width 50 end at 149.
    g.subset_range_end = s.x0 + s.w - 1;
    g.subset_azimuth_start = s.y0;
    g.subset_azimuth_end = s.y0 + s.h - 1;
    g.orbit_start_day =
        importrec::DateToDaySeconds(ppr.Year(), ppr.Month(), ppr.Day(), 0, 0, 0).day;
    double start = ppr.SecondsOfDay();
    // Zero seconds of day is taken as not given, and the time is built from its parts. For an
    // orbit starting exactly at midnight the parts give 0 as well.
    if (start == 0) {
        start = ppr.Hours() * 3600.0 + ppr.Minutes() * 60.0 + ppr.Seconds();
        if (fka) start += ppr.Milliseconds() * 0.001 + ppr.Microseconds() * 0.000001;
    }
    g.orbit_start_sec = start;
    g.time_interval_orbit_point = g.time_interval_orbit_point_org = ppr.Interval();
    const int n = OrbitPoints(c);
    g.num_orbit_points = n;
    double a = 0, b = 0;
    // These axes come from the orbit model set up by InitKepleriaStruct, not from the summary's
    // ellipsoid that Datum uses.
    model.m_kepleria.GetEllipsoid(&a, &b);
    g.semimajor = a;
    g.semiminor = b;
    g.target_height = fka ? dss.heightM / 1000 : dss.Real(condordss::kTerrainHeight) / 1000;
    // The comparison is case-sensitive, hence the two spellings for the rotating frame. A name
    // matching none of them gives 0.
    const std::string system = ppr.ReferenceSystem();
    g.coord_sistem = Contains(system, "INERTIAL") ? 1
                     : Contains(system, "Earth Centered Rotating") ||
                             Contains(system, "EARTH FIXED REFERENCE SYSTEM")
                         ? 2
                         : 0;
    // Has to come before the search below, which reads orbit point 0 even if no later point is
    // nearer.
    if (std::fabs(g.orbit_start_day - g.image_start_day) > 10 || n == 0) return false;

    // The orbit point nearest the first line (the earlier one on a tie).
    const double h = g.time_interval_orbit_point;
    // Seconds on the same running scale as the image start time, so the two can be subtracted
    // across days.
    const double Y = (g.orbit_start_day - 1) * 86400 + g.orbit_start_sec;
    const double T = g.StartTime();
    int best = 0;
    for (int k = 1; k < n; ++k)
        if (std::fabs(Y + k * h - T) < std::fabs(Y + best * h - T)) best = k;
    const double p[6] = {ppr.Position(best, 0), ppr.Position(best, 1), ppr.Position(best, 2),
                         ppr.Velocity(best, 0), ppr.Velocity(best, 1), ppr.Velocity(best, 2)};
    // One factor per vector, judged by its length, so the three components keep their proportions.
    // Position and velocity are judged separately because each has its own limit.
    const double ps = orbit_units::Factor(std::hypot(p[0], p[1], p[2]), orbit_units::kRadiusLimitKm);
    const double vs = orbit_units::Factor(std::hypot(p[3], p[4], p[5]), orbit_units::kSpeedLimitKmS);
    g.st1_efemerid = fVector{p[0] * ps,
                             p[1] * ps,
                             p[2] * ps,
                             p[3] * vs,
                             p[4] * vs,
                             p[5] * vs,
                             g.orbit_start_day + std::floor(best * h / 86400),
                             Y + best * h,
                             0};
    g.st2_efemerid = g.st1_efemerid;
    if (raw) {
        // Slant range at the middle of the swath: half the samples on top of the first sample's
        // range, in kilometres.
        const double r =
            std::floor(g.num_samples / 2) * 0.4996546666666667 / 1000 + t * 0.5 * kLight;
        const double V = model.LinearVp(r, g);
        // Distance covered in one pulse interval. At 500 us and 7 km/s it is 0.0035 km. LinearVp
        // receives g, so the orbit state has to be stored before this point.
        g.range_line_spacing = P * V / 1000 / 1000;
    } else {
        g.range_line_spacing = dss.Real(condordss::kLineSpacing) / 1000;
    }

    // Doppler terms from the summary's polynomials.
    const double a0 = dss.Real(condordss::kAlongDoppler),
                 a1 = dss.Real(condordss::kAlongDoppler + 8),
                 a2 = dss.Real(condordss::kAlongDoppler + 16);
    const double c0 = dss.Real(condordss::kCrossDoppler),
                 c1 = dss.Real(condordss::kCrossDoppler + 8),
                 c2 = dss.Real(condordss::kCrossDoppler + 16);
    const double U = g.num_samples, V = g.num_lines;
    // The terms below divide by powers of both sizes, so an empty image keeps the Doppler terms it
    // was constructed with.
    if (U > 0 && V > 0) {
        const double Yd =
            1.5 * (c1 * U + a1 * V) + 3 * (c0 + a0) + 1.25 * (a2 * V * V + c2 * U * U);
        const double Su = 1.5 * U * c0 + 1.25 * U * U * c1 + 1.125 * U * U * U * c2;
        const double Sv = 1.5 * V * a0 + 1.25 * V * V * a1 + 1.125 * V * V * V * a2;
        const double Zu = 1.25 * U * U * c0 + 1.125 * U * U * U * c1 + 1.0625 * std::pow(U, 4) * c2;
        const double Zv = 1.25 * V * V * a0 + 1.125 * V * V * V * a1 + 1.0625 * std::pow(V, 4) * a2;
        double* dop = g.dop_xy;
        dop[0] = -1.5 / U * Su + 0.5 * Yd - 1.5 / V * Sv + Zu / (U * U) + Zv / (V * V);
        dop[1] = 21.5 / (U * U) * Su - 1.5 / U * Yd + 4.5 / (U * V) * Sv -
                 21 / std::pow(U, 3) * Zu - 3 / (U * V * V) * Zv;
        dop[2] = 4.5 / (U * V) * Su - 1.5 / V * Yd + 21.5 / (V * V) * Sv - 3 / (U * U * V) * Zu -
                 21 / std::pow(V, 3) * Zv;
        dop[3] = -21 / std::pow(U, 3) * Su + Yd / (U * U) - 3 / (U * U * V) * Sv +
                 22 / std::pow(U, 4) * Zu + 2 / (U * U * V * V) * Zv;
        dop[4] = 0;
        dop[5] = -3 / (U * V * V) * Su + Yd / (V * V) - 21 / std::pow(V, 3) * Sv +
                 2 / (U * U * V * V) * Zu + 22 / std::pow(V, 4) * Zv;
    }
    return true;
}

// Finds the line's time, interpolates the orbit state there, and intersects the sample's slant
// range with the ground at the target height. The model must already have been given this record
// through InitLagrange. False means no ground point or a result that is not finite; in the second
// case lat and lon have been written all the same.
bool GroundPoint(COrthogen& model, Geocod_Data_Struct& g, double line, double sample, double& lat,
                 double& lon) {
    const double t = model.time_line(line, &g);
    fVector sv = model.m_kepleria.Lagrange(&t, 7);
    double M[3][3];
    CKepleria::matr_bariz(sv, M);
    Geopoint p =
        model.Process_Geocoding(&g, model.data_Rsl(sample, &g), sv, M, g.target_height, 90.0);
    if (p.kind < 0) return false;
    p.CalcGeodetic();
    double l = p.longitude;
    // Brings longitudes into the range up to 180 degrees: 200 becomes -160.
    if (l > kPi) l -= 2 * kPi;
    lat = p.latitude * 180 / kPi;
    lon = l * 180 / kPi;
    return std::isfinite(lat) && std::isfinite(lon);
}

// Writes latitude and longitude pairs for the start line and then the end line, range start before
// range end. One corner without a ground point fails the whole call and may leave out partly
// written.
bool Corners(Geocod_Data_Struct g, double out[8]) {
    COrthogen model;
    model.InitLagrange(0, g);
    const double at[4][2] = {{g.subset_azimuth_start, g.subset_range_start},
                             {g.subset_azimuth_start, g.subset_range_end},
                             {g.subset_azimuth_end, g.subset_range_start},
                             {g.subset_azimuth_end, g.subset_range_end}};
    for (int i = 0; i < 4; ++i)
        if (!GroundPoint(model, g, at[i][0], at[i][1], out[2 * i], out[2 * i + 1])) return false;
    // With samples running from far to near, the two corners of each line trade places: pair 0
    // with 1 and pair 2 with 3.
    if (g.time_dir_pixels == -1)
        for (int i : {0, 4})
            for (int k = 0; k < 2; ++k) std::swap(out[i + k], out[i + 2 + k]);
    return true;
}

// Samples each line at its first, middle and last column: for width 1001 these are 0, 500 and
// 1000. A row holds three latitudes and then three longitudes.
void LineCoordinates(Geocod_Data_Struct g, int width, int height, std::vector<double>& rows,
                     CMeterInfoBase* progress) {
    COrthogen model;
    model.InitLagrange(0, g);
    const int step = std::max(1, height / 100);
    // Zeros go just into rows that resize adds. Where GroundPoint fails, a row that existed before
    // keeps its earlier numbers.
    rows.resize(static_cast<size_t>(height) * 6, 0.0);
    for (int i = 0; i < height; ++i) {
        for (int k = 0; k < 3; ++k) {
            double lat = 0, lon = 0;
            if (GroundPoint(model, g, i, k * ((width - 1) / 2), lat, lon)) {
                rows[6 * static_cast<size_t>(i) + k] = lat;
                rows[6 * static_cast<size_t>(i) + 3 + k] = lon;
            }
        }
        if (progress && i % step == 0) progress->StepIt();
    }
}

}  // namespace condorgeo

// Writes the tags in sequence and returns 0 at the first one that fails, leaving those already
// written in the output. Geocoding is required, while corners are left out if they cannot be
// computed. Per-line coordinates are written when m_rows holds some on entry, and their values are
// then recomputed by the sensor model.
int CCondorClass::FillRDPTags(CString outputPath, CMemoryMapRDP*, CString, CMemoryMapRDP*,
                              CreateViewStruct*, CEOSImportStruct record,
                              CMeterInfoBase* progress) {
    const std::string path = outputPath.GetString();
    const condorio::Window s = condorio::WindowOf(record, m_width, m_height);
    static const char* const kName[3] = {"RAW", "SLC", "SGF"};
    static const char* const kLevel[3] = {"0", "1A", "1A"};
    const int f = std::clamp(m_sampleFormat, 0, 2);
    const importrec::ProductTypeTag product =
        importrec::MakeProductType("Condor", kLevel[f], kName[f]);
    unsigned char datum[136];
    // Without the summary's ellipsoid the datum is WGS 84's, and the user is told.
    if (!condorgeo::Datum(*this, datum)) Message(m_variant->texts.noEllipsoid);
    if (!importrec::WriteImageTag(path, s.w, s.h, m_sampleFormat == 0 ? 12 : m_pixelType) ||
        !importrec::WriteRecord(path, 307, &product, sizeof product) ||
        !importrec::WriteRecord(path, 1001, datum, sizeof datum) ||
        !importrec::WriteProjectionTag(path, false, 0, 0) ||
        !importrec::WriteWindowTag(path, m_width, m_height, s.x0, s.y0) ||
        !importrec::WriteTransformTag(path, s.x0, s.y0))
        return 0;
    const int n = condorgeo::OrbitPoints(*this);
    // The first double's space holds the two head integers, so point data starts at index 1. Five
    // points make 8 + 240 = 248 bytes, and the buffer has one double to spare.
    std::vector<double> points(2 + 6 * static_cast<size_t>(n), 0.0);
    const int32_t head[2] = {8 + 48 * n, 1};
    std::memcpy(points.data(), head, sizeof head);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            // Stored in the product's own units, unlike the single state in the geocoding record,
            // which is scaled.
            points[1 + 6 * static_cast<size_t>(i) + k] = m_ppr.Position(i, k);
            points[1 + 6 * static_cast<size_t>(i) + 3 + k] = m_ppr.Velocity(i, k);
        }
    if (!SetTag(path.c_str(), 0, 306, 8 + 48 * n, points.data())) return 0;

    GeocodingTag geo;
    if (!condorgeo::Geocoding(*this, s, record.m_Subset, m_pri, m_delayCount, m_delayRest,
                              geo.data))
        return 0;
    if (!SetTag(path.c_str(), 0, 309, sizeof geo, &geo)) return 0;
    importrec::GeoCoordTag corners;
    // A position that cannot be computed skips the tag, whereas a failed write ends the call.
    if (condorgeo::Corners(geo.data, corners.corner) &&
        !SetTag(path.c_str(), 0, 302, sizeof corners, &corners))
        return 0;

    // Per-line coordinates: the sensor model over the whole image, then the window's lines.
    if (!m_rows.empty()) {
        CString text;
        if (progress) {
            text = progress->GetText();
            progress->SetText("Calculation ROW_COORD_TAG");
            progress->SetRange(0, s.h / std::max(1, s.h / 100) + 1);
            progress->SetPos(0);
        }
        Geocod_Data_Struct whole = geo.data;
        // Covers the full image even for a window, because the rows are picked below by y0 + i.
        condorgeo::LineCoordinates(whole, m_width, m_height, m_rows, progress);
        std::vector<unsigned char> tag(12 + 48 * static_cast<size_t>(s.h), 0);
        const int32_t h321[3] = {12 + 48 * s.h, 1, s.h};
        std::memcpy(tag.data(), h321, sizeof h321);
        const bool windowed = s.x0 >= 1 || s.y0 >= 1 || record.m_SubsetWidth != record.m_Width ||
                              record.m_SubsetHeight != record.m_Height;
        // At least 1, as the curve below divides by it and by its square.
        const double L = std::max(1, record.m_Width - 1);
        for (int i = 0; i < s.h; ++i) {
            const double* src = m_rows.data() + 6 * static_cast<size_t>(s.y0 + i);
            double row[6];
            for (int q = 0; q < 2; ++q) {
                const double first = src[3 * q], mid = src[3 * q + 1], last = src[3 * q + 2];
                // The full image needs no resampling: its three columns are already the wanted
                // ones.
                if (!windowed) {
                    std::copy(src + 3 * q, src + 3 * q + 3, row + 3 * q);
                    continue;
                }
                // A parabola through the three known values at columns 0, L / 2 and L. With 10, 12
                // and 16 over L = 100, A is 0.0004 and B is 0.02, and column 50 gives 1 + 1 + 10 =
                // 12.
                const double A = (2 * last - 4 * mid + 2 * first) / (L * L);
                const double B = (4 * mid - 3 * first - last) / L;
                // First, centre and last column of the window, in full image columns: start 100
                // and width 51 give 100, 125 and 150.
                const double xs[3] = {double(s.x0), s.x0 + (s.w - 1) / 2.0, double(s.x0 + s.w - 1)};
                for (int k = 0; k < 3; ++k) row[3 * q + k] = A * xs[k] * xs[k] + B * xs[k] + first;
            }
            std::memcpy(tag.data() + 12 + 48 * static_cast<size_t>(i), row, sizeof row);
        }
        if (progress) {
            progress->SetPos(s.h / std::max(1, s.h / 100) + 1);
            progress->SetText(text.GetString());
        }
        if (!Put(path, 321, tag)) return 0;
    }
    // These are written whether or not the product supplied the record; the tag then carries what
    // the member holds.
    if (!Put(path, 315, WholeRecord(8508, m_histogram, sizeof m_histogram.bytes)) ||
        !Put(path, 342, WholeRecord(3116, m_dss, sizeof m_dss.bytes)) ||
        !Put(path, 311, WholeRecord(620, m_leaderFd, sizeof m_leaderFd.bytes)) ||
        !Put(path, 317, WholeRecord(7558, m_ppr, sizeof m_ppr.bytes)))
        return 0;
    return 1;
}

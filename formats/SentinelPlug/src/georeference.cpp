/*
 * Writes the georeferencing tags of a raster already cut from a Sentinel measurement, taking the
 * values from the product's annotation. The entry point first settles which columns and rows the
 * raster covers, with a row origin of 0 after deburst, and the window, transform, subset and tie
 * point tags all build on that choice. Most records are zeroed byte buffers filled at fixed
 * offsets; the geocoding, projection and datum tags are structs. The geocoding struct is filled
 * step by step before it is stored, and the later ground-to-slant and common records read values
 * back from it, so that order has to stay.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "GeoReferenceData.h"
#include "GeocodData.h"
#include "GroundSlantRecord.h"
#include "Orthogen.h"
#include "RDPTagFunctions.h"
#include "SentinelReader.h"

namespace sentinel {

namespace {

// Copies the bytes because many offsets in these records (52, 60, 268) are not aligned for a
// double. T fixes the width of the field, so callers name it; the caller must keep at + sizeof v
// inside the record.
template <class T>
void Put(std::vector<uint8_t>& rec, size_t at, T v) {
    std::memcpy(rec.data() + at, &v, sizeof v);
}

// A record opens with its own size in bytes and the number 1, both 32-bit. Whatever is not put
// afterwards stays zero, which the callers rely on for the fields they leave out.
std::vector<uint8_t> Record(size_t size) {
    std::vector<uint8_t> r(size, 0);
    Put<int32_t>(r, 0, int32_t(size));
    Put<int32_t>(r, 4, 1);
    return r;
}

// A text in a field of n bytes: at most n - 1 of it, the rest of those zeros.
void PutText(std::vector<uint8_t>& rec, size_t at, size_t n, const char* s) {
    // Clears n - 1 bytes only: the closing zero in the last byte comes from Record. With n = 10, a
    // text of 12 characters keeps its first 9.
    std::memset(rec.data() + at, 0, n - 1);
    std::memcpy(rec.data() + at, s, std::min(std::strlen(s), n - 1));
}

// Ground-to-slant coefficients of an annotation entry, m of ground range in m, to km of km.
std::vector<double> GroundToSlantKm(const BXMLElement* entry) {
    std::vector<double> out;
    std::istringstream in(static_cast<const char*>(entry->bfsaGetElByPath("grsrCoefficients")));
    // Term k is scaled by 1000^(k - 1): the range put in is in km (1000^k) and the result comes
    // out in km (one factor less). A constant of 800000 becomes 800, the linear term stays as it
    // is and the quadratic one grows a thousandfold. Reading ends at the first word that is not a
    // number.
    for (double v; out.size() < size_t(kGroundSlantMaxTerms) && in >> v;)
        out.push_back(v * std::pow(1000.0, double(out.size()) - 1));
    return out;
}

// Every ground-to-slant polynomial of the annotation with its time from the first line
// (start, s since 1900 like the orbit times); empty when an entry does not read.
GroundSlantList GroundToSlantList(const BXMLElement* conv, double start) {
    GroundSlantList list;
    for (int i = 0; conv && i < conv->iGetCountEl(); ++i) {
        const BXMLElement* c = conv->pGetEl(i);
        double day = 0, sec = 0, gr0 = 0;
        // One entry without a time drops the whole list, while a gr0 that does not read merely
        // counts as 0.
        if (!c || c->iGetDate("azimuthTime", day, sec, 0) != 0) return {};
        if (std::sscanf(static_cast<const char*>(c->bfsaGetElByPath("gr0")), "%lf", &gr0) != 1)
            gr0 = 0;
        GroundSlantPolynomial p;
        // The day goes in as read, without the 1 that the day fields of the geocoding record add.
        p.time = day * 86400 + sec - start;
        p.origin = gr0 / 1000;
        p.coeffs = GroundToSlantKm(c);
        list.polynomials.push_back(std::move(p));
    }
    if (!CheckGroundSlantList(list)) return {};
    return list;
}

// A point of the annotation's geolocation grid (pixel and line of the measurement as stored).
struct GridPoint {
    // Doubles, because GridTiePoints overwrites pixel and line with positions in the written
    // raster, which may be fractional or negative.
    double pixel, line, lat, lon, height;
};

// Every point of the grid; empty when one lacks a value.
std::vector<GridPoint> GridPoints(const BXMLElement* grid) {
    std::vector<GridPoint> out;
    for (int i = 0;; ++i) {
        const BXMLElement* p = grid->pGetEl("geolocationGridPoint", i);
        if (!p) break;
        auto num = [p](const char* name, double& v) {
            // The finite test is needed besides the count: sscanf also accepts "nan" and "inf" as
            // numbers.
            return std::sscanf(static_cast<const char*>(p->bfsaGetElByPath(name)), "%lf", &v) ==
                       1 &&
                   std::isfinite(v);
        };
        GridPoint g;
        if (!num("pixel", g.pixel) || !num("line", g.line) || !num("latitude", g.lat) ||
            !num("longitude", g.lon) || !num("height", g.height))
            return {};
        out.push_back(g);
    }
    return out;
}

// Row of the written raster at a line of the measurement: the line less the window's first
// row, or after deburst where the written rows' times reach the line's time (linear between
// the two written rows around it, a line interval a row before the first or after the last).
// NaN when the rows cannot place it.
double WrittenRow(const ManifestFileEntry& e, double line, int y, const WrittenRows* rows) {
    if (!rows || !rows->debursted) return line - y;
    const std::vector<int>& src = rows->sourceRows;
    double dt = 0;
    e.Double("product.imageAnnotation.imageInformation.azimuthTimeInterval", dt);
    // Written as !(dt > 0) so that a NaN interval is turned away too.
    if (src.empty() || !(dt > 0)) return NAN;
    const double t = StoredRowTime(e, int(std::floor(line))) + (line - std::floor(line)) * dt;
    auto time = [&](size_t k) { return StoredRowTime(e, src[k]); };
    size_t lo = 0, hi = src.size();  // the first written row at or after t
    // Bisection, so the times of the written rows must not decrease along sourceRows.
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (time(mid) < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    // A line two intervals before the first written row gives -2.
    if (lo == 0) return (t - time(0)) / dt;
    // With 100 rows written, a line three intervals after the last gives 99 + 3 = 102.
    if (lo == src.size()) return double(lo - 1) + (t - time(lo - 1)) / dt;
    const double t0 = time(lo - 1), t1 = time(lo);
    // Between rows 99 and 100 at 10.0 s and 10.4 s, a time of 10.1 s gives 99.25.
    return t1 > t0 ? double(lo - 1) + (t - t0) / (t1 - t0) : double(lo);
}

// The positions of a sorted set that reach over 0 .. last: from the last at or before 0 to
// the first at or after last (the first or the last of the set where none is).
std::pair<double, double> Reach(std::vector<double> v, double last) {
    // v is a copy, so the caller's order survives the sort. It must hold at least one value, since
    // front and back are read next.
    std::sort(v.begin(), v.end());
    // For -700, -100, 500, 1100 and last = 999 the result is -100 and 1100: the tightest span of
    // grid positions that still encloses the raster.
    double lo = v.front(), hi = v.back();
    for (double x : v)
        if (x <= 0) lo = x;
    // Walking down from the top, the last match left is the smallest value at or after last.
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if (*it >= last) hi = *it;
    return {lo, hi};
}

// Tag 336 of the grid in the written raster's pixels; empty when the grid gives none.
std::vector<uint8_t> GridTiePoints(const ManifestFileEntry& e, const GeoTiffSubset& s, int y,
                                   int height, const WrittenRows* rows) {
    const BXMLElement* grid = e.Element("product.geolocationGrid.geolocationGridPointList");
    if (!grid || s.width < 1 || height < 1) return {};
    std::vector<GridPoint> points = GridPoints(grid);
    if (points.empty()) return {};
    // Points of one grid line share one lookup, which saves repeating the search after deburst.
    std::map<double, double> rowOfLine;
    std::vector<double> xs, ys;
    for (GridPoint& p : points) {
        auto at = rowOfLine.find(p.line);
        if (at == rowOfLine.end())
            at = rowOfLine.emplace(p.line, WrittenRow(e, p.line, y, rows)).first;
        // A single line that cannot be placed gives up the whole tag rather than leaving a gap in
        // the grid.
        if (!std::isfinite(at->second)) return {};
        p.pixel -= s.x;
        // Only now may the line be replaced: until here it is the key into rowOfLine.
        p.line = at->second;
        xs.push_back(p.pixel);
        ys.push_back(p.line);
    }
    const auto [x0, x1] = Reach(xs, s.width - 1);
    const auto [y0, y1] = Reach(ys, height - 1);
    // Six doubles for a tie point: 1.0, pixel, row, then longitude before latitude, and height.
    // Points outside the enclosing span are left out.
    std::vector<double> kept;
    for (const GridPoint& p : points)
        if (p.pixel >= x0 && p.pixel <= x1 && p.line >= y0 && p.line <= y1)
            kept.insert(kept.end(), {1.0, p.pixel, p.line, p.lon, p.lat, p.height});
    // Six doubles are 48 bytes, after 12 bytes of size, version word and count: 210 points make a
    // record of 10092 bytes.
    const size_t n = kept.size() / 6;
    auto tag = Record(12 + 48 * n);
    Put<int32_t>(tag, 8, int32_t(n));
    std::memcpy(tag.data() + 12, kept.data(), kept.size() * sizeof(double));
    return tag;
}

}  // namespace

// rows may be null, which means a plain window. The result tells only whether tag 302 with the
// frame corners was stored; the outcome of the other tags is not reported.
bool WriteSentinelGeoreference(const std::string& rdpPath, const GeoTiffSubset& s,
                               const ManifestFileEntry& e, const WrittenRows* rows) {
    bool corners = false;
    const char* path = rdpPath.c_str();
    int samples = 0, lines = 0;
    e.Int("product.imageAnnotation.imageInformation.numberOfSamples", samples);
    e.Int("product.imageAnnotation.imageInformation.numberOfLines", lines);
    const bool deburst = rows && rows->debursted;
    const int height = deburst ? rows->rowCount : s.height;
    // Deburst rows are no longer a run of measurement lines, so the window's first row has no
    // meaning for them and the raster counts from 0.
    const int y = deburst ? 0 : s.y;

    auto window = Record(24);
    Put<int32_t>(window, 8, s.width);
    Put<int32_t>(window, 12, height);
    Put<int32_t>(window, 16, s.x);
    Put<int32_t>(window, 20, y);
    SetTag(path, 0, 303, int(window.size()), window.data());

    // Six doubles from byte 8: ones at 8 and 32, the shift at 40 and 48, zeros between. A window
    // starting at column 300 stores -300.
    auto transform = Record(56);
    Put<double>(transform, 8, 1.0);
    Put<double>(transform, 32, 1.0);
    Put<double>(transform, 40, -double(s.x));
    Put<double>(transform, 48, -double(y));
    SetTag(path, 0, 308, int(transform.size()), transform.data());

    if (const BXMLElement* grid = e.Element("product.geolocationGrid.geolocationGridPointList")) {
        // These are the corners of the whole measurement, not of the window: they are matched
        // against samples and lines.
        auto frame = Record(72);
        int found = 0;
        for (int i = 0;; ++i) {
            const BXMLElement* p = grid->pGetEl("geolocationGridPoint", i);
            if (!p) break;
            // Starts at -1 so that a point whose pixel or line does not read is not taken for the
            // corner at 0, 0.
            int pixel = -1, line = -1;
            double lat = 0, lon = 0;
            std::sscanf(static_cast<const char*>(p->bfsaGetElByPath("pixel")), "%d", &pixel);
            std::sscanf(static_cast<const char*>(p->bfsaGetElByPath("line")), "%d", &line);
            std::sscanf(static_cast<const char*>(p->bfsaGetElByPath("latitude")), "%lf", &lat);
            std::sscanf(static_cast<const char*>(p->bfsaGetElByPath("longitude")), "%lf", &lon);
            // Byte offset of the corner's latitude in the record, with the longitude 8 bytes on; 0
            // means no corner. The last column must match exactly, whereas a grid line past the
            // last image line still counts as the bottom.
            int at = 0;
            if (pixel == 0 && line == 0)
                at = 8;
            else if (pixel == samples - 1 && line == 0)
                at = 24;
            else if (pixel == 0 && line >= lines - 1)
                at = 40;
            else if (pixel == samples - 1 && line >= lines - 1)
                at = 56;
            if (at) {
                Put<double>(frame, size_t(at), lat);
                Put<double>(frame, size_t(at) + 8, lon);
                // Offsets 8, 24, 40 and 56 set bits 0 to 3, so 0xF means that all four corners
                // were seen, and a repeated corner does no harm to the count.
                found |= 1 << ((at - 8) / 16);
            }
        }
        // A grid without the four frame corners gives no frame (rather than zero corners).
        if (found == 0xF) corners = SetTag(path, 0, 302, int(frame.size()), frame.data()) != 0;
    }

    GeocodingTag tag;
    Geocod_Data_Struct& g = tag.data;
    double startDay = 0, startSec = 0;
    e.Date("product.adsHeader.startTime", startDay, startSec);
    double dt = 0, fs = 0, f0 = 0, rps = 0, aps = 0, srt = 0, a = 0, b = 0;
    e.Double("product.imageAnnotation.imageInformation.azimuthTimeInterval", dt);
    e.Double("product.generalAnnotation.productInformation.rangeSamplingRate", fs);
    e.Double("product.generalAnnotation.productInformation.radarFrequency", f0);
    e.Double("product.imageAnnotation.imageInformation.rangePixelSpacing", rps);
    e.Double("product.imageAnnotation.imageInformation.azimuthPixelSpacing", aps);
    e.Double("product.imageAnnotation.imageInformation.slantRangeTime", srt);
    e.Double("product.imageAnnotation.processingInformation.ellipsoidSemiMajorAxis", a);
    e.Double("product.imageAnnotation.processingInformation.ellipsoidSemiMinorAxis", b);
    const double startSeconds = startSec + (deburst ? rows->firstRowOffset : 0);
    // Day numbers of the record count 1 January 1900 as day 1.
    g.image_start_day = startDay + 1;
    g.image_start_sec = startSeconds;
    // For a plain window this is the measurement's full line count, as num_samples is its full
    // width; the subset fields below carry the window.
    const int frameLines = deburst ? rows->rowCount : lines;
    // The time from the first line to the last: 1501 lines at 0.002 s last 3 s.
    g.image_duration = (frameLines - 1) * dt;
    g.line_rate = dt != 0 ? 1 / dt : 0;
    g.sampling_rate = fs;
    g.sensor_look_side = -1.0;
    g.wave_length = f0 != 0 ? kLightSpeedKmS * 1000 / f0 : 0;
    g.dopler_angle = 1.5707963267948966;
    g.num_samples = samples;
    g.num_lines = frameLines;
    g.range_line_spacing = aps / 1000;
    g.range_pixel_spacing = rps / 1000;
    // The annotated time covers the way out and back, hence the half: 0.0053 s gives about 794.45
    // km.
    g.near_slant_range = srt * 0.5 * kLightSpeedKmS;
    g.flag_gnd_projection =
        e.Text("product.generalAnnotation.productInformation.projection") == "Ground Range";
    const BXMLElement* conv = e.Element("product.coordinateConversion.coordinateConversionList");
    if (conv && conv->iGetCountEl() > 0) {
        // Tag 309 holds the middle polynomial's first six terms; tag 304 holds them all.
        const std::vector<double> mid = GroundToSlantKm(conv->pGetEl(conv->iGetCountEl() / 2));
        for (size_t k = 0; k < 6 && k < mid.size(); ++k) g.gnd2slt_coeffs[k] = mid[k];
    }
    g.time_dir_pixels = 1;
    g.time_dir_lines = 1;
    // After deburst the row conditions hold by construction, so only the columns decide whether
    // this is a subset.
    const bool whole = s.x == 0 && y == 0 && s.width == samples && height == frameLines;
    g.flag_image_subset = whole ? 0 : 1;
    g.subset_range_start = s.x;
    // The subset ends are inclusive: 200 columns from 300 end at 499.
    g.subset_range_end = s.x + s.width - 1;
    g.subset_azimuth_start = y;
    g.subset_azimuth_end = y + height - 1;
    // Terrain height: the mean of the values that read as numbers (0 when none does).
    if (const BXMLElement* th = e.Element("product.generalAnnotation.terrainHeightList")) {
        double sum = 0;
        int n = 0;
        for (int i = 0;; ++i) {
            const BXMLElement* h = th->pGetEl("terrainHeight", i);
            if (!h) break;
            double v;
            if (std::sscanf(static_cast<const char*>(h->bfsaGetElByPath("value")), "%lf", &v) ==
                1) {
                sum += v;
                ++n;
            }
        }
        g.target_height = n ? sum / n / 1000 : 0;
    }
    g.num_orbit_points = 0;
    if (const BXMLElement* orbits = e.Element("product.generalAnnotation.orbitList")) {
        // Uses the measurement's own start, without the deburst offset, so the choice of orbit
        // points does not depend on the rows written.
        const double start = startDay * 86400 + startSec;
        int first = 0;
        for (int i = 0;; ++i) {
            const BXMLElement* o = orbits->pGetEl("orbit", i);
            double d = 0, sec = 0;
            // Stops at the first point at or after the start, leaving first at the one before it;
            // this needs the list in time order. Points at -15, -5 and 5 s around the start give
            // index 1, and if none lies before, index 0 is kept.
            if (!o || o->iGetDate("time", d, sec, 0) != 0 || d * 86400 + sec >= start) break;
            first = i;
        }
        int stored = 0;
        double t0 = 0;
        // Takes up to six points from there on; a shorter list just ends the loop, and the number
        // stored is recorded afterwards.
        for (int i = first; stored < 6; ++i) {
            const BXMLElement* o = orbits->pGetEl("orbit", i);
            if (!o) break;
            double d = 0, sec = 0;
            o->iGetDate("time", d, sec, 0);
            fVector v{};
            auto num = [&](const char* p) {
                double x = 0;
                std::sscanf(static_cast<const char*>(o->bfsaGetElByPath(p)), "%lf", &x);
                // Metres to kilometres, for velocities as well; a value that does not read counts
                // as 0.
                return x / 1000;
            };
            v.x = num("position.x");
            v.y = num("position.y");
            v.z = num("position.z");
            v.vx = num("velocity.x");
            v.vy = num("velocity.y");
            v.vz = num("velocity.z");
            // Only the day field is shifted by one; the time in seconds below keeps the day as
            // read.
            v.day = d + 1;
            v.time = d * 86400 + sec;
            *g.Ephemeris(stored + 1) = v;
            if (stored == 0) {
                g.orbit_start_day = d + 1;
                g.orbit_start_sec = sec;
                t0 = v.time;
            } else if (stored == 1) {
                // The spacing of the first two points stands for the whole series, which assumes
                // evenly spaced points.
                g.time_interval_orbit_point = v.time - t0;
                g.time_interval_orbit_point_org = v.time - t0;
            }
            ++stored;
        }
        g.num_orbit_points = stored;
    }
    g.semimajor = a / 1000;
    g.semiminor = b / 1000;
    g.coord_sistem = 0;
    SetTag(path, 0, 309, int(sizeof tag), &tag);
    // Needs both a ground range product and a conversion list; tag 309 has just been stored, and
    // this adds the full set of polynomials.
    if (g.flag_gnd_projection == 1 && conv)
        COrthogen::SetGroundSlantTag(path, 0, GroundToSlantList(conv, g.StartTime()));

    auto common = Record(284);
    Put<double>(common, 52, fs);
    Put<double>(common, 60, g.wave_length);
    Put<int32_t>(common, 68, -1);
    Put<int32_t>(common, 72, -1);
    Put<int32_t>(common, 128, 1);
    Put<int32_t>(common, 132, 1);
    Put<double>(common, 176, g.line_rate);
    Put<int32_t>(common, 200, g.num_orbit_points);
    // The spacings are in metres here, while tag 309 holds them in kilometres.
    Put<double>(common, 268, aps);
    Put<double>(common, 276, rps);
    SetTag(path, 0, 305, int(common.size()), common.data());

    ProjectionParamTag proj{};
    proj.size = 170;
    proj.version = 1;
    std::strcpy(proj.name, "Geographic");
    SetTag(path, 0, 1000, int(sizeof proj), &proj);

    DatumParamTag datum{};
    datum.size = 136;
    datum.version = 1;
    std::strcpy(datum.datumName, "WGS 84");
    std::strcpy(datum.ellipsName, "WGS 84");
    datum.axisKm = 6378.137;
    datum.invFlattening = 298.257223561;
    SetTag(path, 0, 1001, int(sizeof datum), &datum);

    // The four text fields adjoin without gaps: 8 + 50 = 58, + 50 = 108, + 10 = 118, + 50 = 168,
    // the size of the record.
    auto type = Record(168);
    PutText(type, 8, 50, "Image");
    PutText(type, 58, 50, "Sentinel-1");
    PutText(type, 108, 10, "UNDEFINED");
    PutText(type, 118, 50, "UNDEFINED");
    SetTag(path, 0, 307, int(type.size()), type.data());

    // Takes the same y and height as the window tag, so both describe the same raster; an unusable
    // grid leaves tag 336 unwritten.
    const std::vector<uint8_t> ties = GridTiePoints(e, s, y, height, rows);
    if (!ties.empty()) SetTag(path, 0, 336, int(ties.size()), ties.data());
    return corners;
}

}  // namespace sentinel

// Geometry tags of a TerraSAR-X level-1 annotation: the orbit, scene times, radar settings,
// raster spacing and ground-to-slant polynomial become tag 309; the corners (from the
// annotation, or from the sensor model for SSC products) tag 302; then tags 308, 303, 305.
#include "TerraSarGeometry.h"

#include <cmath>
#include <cctype>
#include <cstring>
#include <numbers>

#include "BXMLElement.h"
#include "BXMLText.h"
#include "BaseBinaryFile.h"
#include "GeocodData.h"
#include "ImageFrame.h"
#include "Kepleria.h"
#include "Orthogen.h"
#include "RDPTagFunctions.h"
#include "RasterTransform.h"

namespace terrasar {

namespace {

constexpr double kHalfLightKmS = 149896.4;  // range time (s) to slant range (km)
// Has the same value as the constant above, 149896.4, and scales the ground-to-slant polynomial
// from seconds to kilometres.
constexpr double kHalfLightKmS2 = 299792.8 * 0.5;

// Compares without regard to case. Both strings must end together, so "SSC1" does not match "SSC".
// The casts keep bytes above 127 valid as arguments of toupper.
bool Same(const BFStringA& text, const char* word) {
    const char* s = static_cast<const char*>(text);
    for (; *s && *word; ++s, ++word)
        if (std::toupper(static_cast<unsigned char>(*s)) !=
            std::toupper(static_cast<unsigned char>(*word)))
            return false;
    return *s == 0 && *word == 0;
}

// Reads of the document; each false once an element is missing or unreadable.
struct Doc {
    const BXMLElement& root;
    bool Num(const std::string& path, double& v) const {
        return root.iGetDouble(path.c_str(), v) == 0;
    }
    bool Int(const std::string& path, int& v) const { return root.iGetInt(path.c_str(), v) == 0; }
    // Day counted from 1 January 1900 as day 1, and seconds of that day.
    bool Date(const std::string& path, bool zone, double& day, double& sec) const {
        if (root.iGetDate(path.c_str(), day, sec, zone ? 1 : 0) != 0) return false;
        // The shift to day 1 is why times in seconds are formed as (day - 1) * 86400 + sec in the
        // code below.
        day += 1;
        return true;
    }
    BFStringA Text(const std::string& path) const { return root.bfsaGetElByPath(path.c_str()); }
    bool Has(const std::string& path) const { return root.pGetElByPath(path.c_str()) != nullptr; }
};

const std::string kOrbit = "level1Product.platform.orbit";
const std::string kScene = "level1Product.productInfo.sceneInfo";
const std::string kRaster = "level1Product.productInfo.imageDataInfo.imageRaster";
const std::string kVariant = "level1Product.productInfo.productVariantInfo";
const std::string kProjection =
    "level1Product.productSpecific.projectedImageInfo.slantToGroundRangeProjection";

// Indexes count from 0, so the first state vector is "stateVec[0]".
std::string Indexed(const std::string& path, int i) {
    return path + "[" + std::to_string(i) + "]";
}

// Reads one orbit point and turns metres and metres per second into kilometres and kilometres per
// second, the units of the rest of the record. On false, v may be partly filled, so callers drop
// it.
bool StateVector(const Doc& d, int i, fVector& v) {
    const std::string p = kOrbit + "." + Indexed("stateVec", i) + ".";
    double day = 0, sec = 0;
    if (!d.Date(p + "timeUTC", false, day, sec) || !d.Num(p + "posX", v.x) ||
        !d.Num(p + "posY", v.y) || !d.Num(p + "posZ", v.z) || !d.Num(p + "velX", v.vx) ||
        !d.Num(p + "velY", v.vy) || !d.Num(p + "velZ", v.vz))
        return false;
    v.x /= 1000;
    v.y /= 1000;
    v.z /= 1000;
    v.vx /= 1000;
    v.vy /= 1000;
    v.vz /= 1000;
    v.day = day;
    // Seconds on one continuous scale: day 2 with 10 s gives 86410. This lets times on different
    // days be subtracted directly.
    v.time = (day - 1) * 86400 + sec;
    v.drag = 0;
    return true;
}

void WriteCorners(const char* path, const double corners[8]) {
    GeoCoordTag t;
    std::memcpy(t.c, corners, sizeof t.c);
    SetTag(path, 0, kGeoCoordTagId, static_cast<int>(sizeof t), &t);
}

// Copying bytes allows offsets such as 52 and 60, which are not aligned for a double. Callers name
// T explicitly because it fixes how many bytes of the record are overwritten.
template <class T>
void Put(unsigned char* record, int at, T v) {
    std::memcpy(record + at, &v, sizeof v);
}

}  // namespace

// Reads the annotation in stages and returns at the first missing element with what it has so far.
// The complete flag is set on the last step, so a caller must check it before using the record.
// hasCorners has its own flag because the corners may be good while a later element is missing.
AnnotationGeometry ParseGeometry(const std::string& xmlText) {
    AnnotationGeometry out;
    BXMLElement root;
    if (iParseXML(BFStringA(xmlText.c_str(), static_cast<int>(xmlText.size())), root) != 0)
        return out;
    const Doc d{root};
    if (!d.Has("level1Product")) return out;
    const bool ssc = Same(d.Text(kVariant + ".productVariant"), "SSC");
    out.ssc = ssc;

    Geocod_Data_Struct& g = out.record;
    // A reference into the result, so the count read here is the one that DeriveGeometryTags later
    // stores.
    int& n = out.stateVectors;
    if (!d.Int(kOrbit + ".orbitHeader.numStateVectors", n) || n < 1) return out;
    double speedSum = 0;
    for (int i = 0; i < n; ++i) {
        fVector v{};
        if (!StateVector(d, i, v)) return out;
        // Back to metres per second. The mean speed turns the SSC row spacing, a time, into a
        // distance.
        speedSum += std::sqrt(v.vx * v.vx + v.vy * v.vy + v.vz * v.vz) * 1000;
        // The record takes the first six points, in slots counted from 1. Later points must still
        // be readable and still count in the mean speed.
        if (i < 6) *g.Ephemeris(i + 1) = v;
    }
    const double meanSpeed = speedSum / n;

    double stopDay = 0, stopSec = 0;
    if (!d.Date(kScene + ".start.timeUTC", true, g.image_start_day, g.image_start_sec) ||
        !d.Date(kScene + ".stop.timeUTC", true, stopDay, stopSec))
        return out;
    // The day difference covers scenes that cross midnight: a start at 86395 s and a stop at 5 s
    // of the next day give 86400 + 5 - 86395 = 10 s.
    g.image_duration = (stopDay - g.image_start_day) * 86400 + stopSec - g.image_start_sec;

    if (!ssc) {
        // Collected in a local array, so out.corners is filled only when all four corners could be
        // read.
        double c[8];
        for (int i = 0; i < 4; ++i) {
            const std::string p = kScene + "." + Indexed("sceneCornerCoord", i) + ".";
            if (!d.Num(p + "lat", c[2 * i]) || !d.Num(p + "lon", c[2 * i + 1])) return out;
        }
        std::memcpy(out.corners, c, sizeof c);
        out.hasCorners = true;
    }

    double f = 0, firstPixel = 0;
    // A zero frequency is refused here because the wavelength below divides by it.
    if (!d.Num("level1Product.instrument.settings.RSF", g.sampling_rate) ||
        !d.Num("level1Product.instrument.settings.settingRecord.PRF", g.line_rate) ||
        !d.Has("level1Product.productInfo.acquisitionInfo.lookDirection") ||
        !d.Num("level1Product.instrument.radarParameters.centerFrequency", f) || f == 0)
        return out;
    // The element's presence was checked above, so any text other than RIGHT counts as left and
    // gives 1.
    g.sensor_look_side =
        Same(d.Text("level1Product.productInfo.acquisitionInfo.lookDirection"), "RIGHT") ? -1 : 1;
    // Speed of light in metres per second over hertz gives metres: 9.65e9 Hz is about 0.0311 m.
    g.wave_length = 2.997928e8 / f;
    g.dopler_angle = std::numbers::pi / 2;
    if (!d.Int(kRaster + ".numberOfColumns", g.num_samples) ||
        !d.Int(kRaster + ".numberOfRows", g.num_lines) ||
        !d.Num(kScene + ".rangeTime.firstPixel", firstPixel))
        return out;
    // A first pixel at 0.004 s lies at 599.5856 km.
    g.near_slant_range = firstPixel * kHalfLightKmS;
    // A projection other than these two ends the parse, and the record stays incomplete.
    const BFStringA projection = d.Text(kVariant + ".projection");
    if (Same(projection, "SLANTRANGE"))
        g.flag_gnd_projection = 0;
    else if (Same(projection, "GROUNDRANGE"))
        g.flag_gnd_projection = 1;
    else
        return out;

    // Columns run in range, rows in azimuth; SSC spacings are times (range, azimuth).
    double columnSpacing = 0, rowSpacing = 0;
    if (!d.Num(kRaster + ".columnSpacing", columnSpacing) ||
        !d.Num(kRaster + ".rowSpacing", rowSpacing))
        return out;
    // Both spacings end up in kilometres. SSC columns are range times and take half the speed of
    // light. Other products give metres.
    g.range_pixel_spacing = ssc ? columnSpacing * kHalfLightKmS : columnSpacing / 1000;
    // For SSC the row time is multiplied by the mean speed: 0.0002 s at 7600 m/s is 1.52 m, stored
    // as 0.00152.
    g.range_line_spacing = ssc ? rowSpacing * meanSpeed / 1000 : rowSpacing / 1000;

    // The annotation's polynomial goes from slant range time to ground range and is centred on the
    // reference point, while the record needs the opposite direction. Its six coefficients are
    // required for SSC products too.
    double coeff[6], lo = 0, hi = 0, ref = 0;
    for (int i = 0; i < 6; ++i)
        if (!d.Num(kProjection + "." + Indexed("coefficient", i), coeff[i])) return out;
    if (!d.Num(kProjection + ".validityRangeMin", lo) ||
        !d.Num(kProjection + ".validityRangeMax", hi) ||
        !d.Num(kProjection + ".referencePoint", ref))
        return out;
    double inverse[6];
    // The validity limits are shifted by the reference point because the polynomial works on the
    // distance from it.
    COrthogen::CoefficientsInversion(inverse, coeff, lo - ref, hi - ref);
    for (int i = 0; i < 6; ++i) g.gnd2slt_coeffs[i] = inverse[i] * kHalfLightKmS2;
    // The inverse yields times relative to the reference point, so that time is added back to the
    // constant term after scaling. A reference of 0.004 s adds 599.5856 km. The higher terms are
    // not affected.
    g.gnd2slt_coeffs[0] += ref * kHalfLightKmS2;

    g.time_dir_pixels = g.time_dir_lines = 1;
    g.subset_range_start = 0;
    // The subset ends are inclusive: 1000 columns give 0 to 999.
    g.subset_range_end = g.num_samples - 1;
    g.subset_azimuth_start = 0;
    g.subset_azimuth_end = g.num_lines - 1;

    double spacing = 0, averageHeight = 0;
    if (!d.Date(kOrbit + ".orbitHeader.firstStateTime.firstStateTimeUTC", false, g.orbit_start_day,
                g.orbit_start_sec) ||
        !d.Num(kOrbit + ".orbitHeader.stateVectorTimeSpacing", spacing) ||
        !d.Num(kScene + ".sceneAverageHeight", averageHeight))
        return out;
    g.time_interval_orbit_point = g.time_interval_orbit_point_org = spacing;
    // The WGS 84 semi-axes in kilometres, matching the units of the orbit points.
    g.semimajor = 6378.137;
    g.semiminor = 6356.752314;
    g.target_height = averageHeight / 1000;

    // The state vector nearest the scene start (the lowest index on a tie) comes first.
    const double first = (g.orbit_start_day - 1) * 86400 + g.orbit_start_sec;
    const double start = g.StartTime();
    int nearest = 0;
    // The search relies on an even spacing instead of reading each vector's own time. With first =
    // 1000, spacing = 10 and start = 1034 the distances are 34, 24, 14, 4 and 6, so vector 3 is
    // chosen.
    for (int l = 1; l < n; ++l)
        if (std::fabs(l * spacing + first - start) < std::fabs(nearest * spacing + first - start))
            nearest = l;
    fVector v{};
    // Read again from the document, because the chosen vector may lie beyond the six kept in the
    // record.
    if (!StateVector(d, nearest, v)) return out;
    v.day = g.orbit_start_day + std::floor(nearest * spacing / 86400);
    // The time comes from the same even grid as the search and replaces the one StateVector read
    // from timeUTC.
    v.time = nearest * spacing + first;
    v.drag = 0;
    g.st1_efemerid = v;

    out.complete = true;
    return out;
}

// Computes the four corners from the orbit for products whose annotation corners are not used. A
// line gives a time and from it an interpolated orbit state, a column gives a slant range, and the
// two are geocoded at the mean scene height. The record is taken by value because the model gets a
// non-const pointer to it, so the caller's copy stays unchanged.
void SensorCorners(Geocod_Data_Struct g, double c[8]) {
    COrthogen model;
    model.InitLagrange(0, g);
    const double L0 = std::floor(g.subset_azimuth_start), P0 = std::floor(g.subset_range_start);
    // Order: first line, then end line, each with the first column before the end column. The end
    // positions are one past the last line or sample, so the corners enclose the whole raster.
    const double at[4][2] = {{L0, P0},
                             {L0, P0 + g.num_samples},
                             {L0 + g.num_lines, P0},
                             {L0 + g.num_lines, P0 + g.num_samples}};
    for (int i = 0; i < 4; ++i) {
        const double t = model.time_line(at[i][0], &g);
        const fVector state = model.m_kepleria.Lagrange(&t, 7);
        double M[3][3];
        CKepleria::matr_bariz(state, M);
        const double R = model.data_Rsl(at[i][1], &g);
        Geopoint p = model.Process_Geocoding(&g, R, state, M, g.target_height, 90);
        p.CalcGeodetic();
        double lon = p.longitude;
        // Folds longitudes from 0..360 degrees into -180..180: 350 becomes -10.
        if (lon > std::numbers::pi) lon -= 2 * std::numbers::pi;
        c[2 * i] = p.latitude * 180 / std::numbers::pi;
        c[2 * i + 1] = lon * 180 / std::numbers::pi;
    }
}

// Writes the tags in stages, so an annotation that fails a late check can still leave its corners
// in the raster. The other tags need a complete record. For SSC products the parser sets no
// corners, and they are computed here once the record is known to be complete.
void DeriveGeometryTags(const std::string& xmlText, const char* rasterPath) {
    AnnotationGeometry a = ParseGeometry(xmlText);
    // The corners of the annotation go in before its later checks.
    if (a.hasCorners) WriteCorners(rasterPath, a.corners);
    if (!a.complete) return;
    const Geocod_Data_Struct& g = a.record;
    GeocodingTag tag;
    tag.data = g;
    SetTag(rasterPath, 0, kGeocodingTagId, static_cast<int>(sizeof tag), &tag);
    if (a.ssc) {
        double c[8];
        SensorCorners(g, c);
        WriteCorners(rasterPath, c);
    }

    TransformTagRecord transform;
    SPoint origin{0, 0};
    SubsetTransform(&origin, &transform.m);
    SetTag(rasterPath, 0, kTransformTagId, static_cast<int>(sizeof transform), &transform);

    const int32_t window[6] = {24, 1, g.num_samples, g.num_lines, 0, 0};
    SetTag(rasterPath, 0, kFrameSizeTagId, static_cast<int>(sizeof window), window);

    unsigned char common[284];
    // Fills the whole record first; the values below then overwrite single fields, so this call
    // must stay ahead of them.
    InitCommonParamsRecord(common);
    Put<double>(common, 52, g.sampling_rate);
    Put<double>(common, 60, g.wave_length);
    Put<int32_t>(common, 128, 1);
    Put<int32_t>(common, 132, 1);
    Put<double>(common, 176, g.line_rate);
    Put<int32_t>(common, 200, a.stateVectors);
    // Kilometres back to metres: 0.00152 is stored as 1.52.
    Put<double>(common, 268, g.range_line_spacing * 1000);
    // The last field, 8 bytes from 276, ends exactly at the 284 bytes of the record. A larger
    // offset would write past the array.
    Put<double>(common, 276, g.range_pixel_spacing * 1000);
    SetTag(rasterPath, 0, 305, static_cast<int>(sizeof common), common);
}

}  // namespace terrasar

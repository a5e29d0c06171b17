// The geocoding record: defaults, tag bytes, tag 309 and 306 on raster files, the orbit
// interpolation over a frame and the quadratic ephemeris approximation.
#include <cmath>
#include <cstring>
#include <vector>

#include "GeocodData.h"
#include "Orthogen.h"
#include "RDPTagFunctions.h"

Geocod_Data_Struct::Geocod_Data_Struct() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    dopler_angle = 1.5707963267948966;
    time_dir_pixels = 1;
    time_dir_lines = 1;
    num_orbit_points = 3;
}

fVector* Geocod_Data_Struct::Ephemeris(int index) {
    fVector* all[6] = {&st1_efemerid, &st2_efemerid, &st3_efemerid,
                       &st4_efemerid, &st5_efemerid, &st6_efemerid};
    return index >= 1 && index <= 6 ? all[index - 1] : nullptr;
}

RFM_Struct::RFM_Struct() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    err_bias = err_random = -1.0;
    line_scale = pixel_scale = lat_scale = lon_scale = height_scale = 1.0;
}

namespace {

int32_t read_i32(const void* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

int GeocodingTagFromBytes(const void* bytes, size_t size, Geocod_Data_Struct* out) {
    if (!bytes || !out || size != static_cast<size_t>(kGeocodingTagSize)) return 0;
    if (read_i32(bytes) != kGeocodingTagSize) return 0;
    std::memcpy(static_cast<void*>(out), static_cast<const char*>(bytes) + 8, sizeof *out);
    out->MarkGroundSlantList(false);
    return 1;
}

int RFMTagFromBytes(const void* bytes, size_t size, RFM_Struct* out) {
    if (!bytes || !out || size != static_cast<size_t>(kRFMTagSize)) return 0;
    if (read_i32(bytes) != kRFMTagSize) return 0;
    std::memcpy(static_cast<void*>(out), static_cast<const char*>(bytes) + 8, sizeof *out);
    return 1;
}

void GeocodingTagToBytes(const Geocod_Data_Struct& record, void* bytes) {
    GeocodingTag tag;
    tag.data = record;
    tag.data.MarkGroundSlantList(false);
    std::memcpy(bytes, &tag, sizeof tag);
}

void RFMTagToBytes(const RFM_Struct& model, void* bytes) {
    RFMTag tag;
    tag.data = model;
    std::memcpy(bytes, &tag, sizeof tag);
}

int CheckGeocodRecord(const Geocod_Data_Struct& r) {
    const double values[] = {r.image_start_day,    r.image_start_sec,      r.image_duration,
                             r.line_rate,          r.sampling_rate,        r.sensor_look_side,
                             r.wave_length,        r.range_pixel_spacing,  r.near_slant_range,
                             r.subset_range_start, r.subset_azimuth_start, r.semimajor,
                             r.semiminor,          r.target_height};
    for (double v : values)
        if (!std::isfinite(v)) return 0;
    for (double v : r.gnd2slt_coeffs)
        if (!std::isfinite(v)) return 0;
    for (double v : r.dop_xy)
        if (!std::isfinite(v)) return 0;
    if (r.line_rate == 0 || r.sampling_rate == 0 || r.range_pixel_spacing == 0) return 0;
    if (!(r.image_duration > 0)) return 0;
    if (r.flag_origin != 0 && r.flag_origin != 1) return 0;
    if (std::abs(r.time_dir_pixels) != 1 || std::abs(r.time_dir_lines) != 1) return 0;
    if (r.num_samples < 0 || r.num_lines < 0) return 0;
    return 1;
}

int COrthogen::GetGeocodDataTag(const char* path, int layer, void* tag) const {
    if (!path || !tag) return 0;
    if (GetSizeTag(path, layer, kGeocodingTagId) != kGeocodingTagSize) return 0;
    unsigned char buffer[kGeocodingTagSize];
    if (!GetTag(path, layer, kGeocodingTagId, sizeof buffer, buffer)) return 0;
    Geocod_Data_Struct check;
    if (!GeocodingTagFromBytes(buffer, sizeof buffer, &check)) return 0;
    std::memcpy(tag, buffer, sizeof buffer);
    return 1;
}

int COrthogen::SetGeocodDataTag(const char* path, int layer,
                                const Geocod_Data_Struct& record) const {
    if (!path) return 0;
    unsigned char buffer[kGeocodingTagSize];
    GeocodingTagToBytes(record, buffer);
    return SetTag(path, layer, kGeocodingTagId, sizeof buffer, buffer) ? 1 : 0;
}

int COrthogen::GetOrbitPointsTag(const char* path, int layer, int n, double* points) {
    // The count comes from tag 305; the stored tag must hold exactly that many points.
    if (!path || !points || n <= 0 || n > (1 << 20)) return 0;
    const int64_t want = 8 + 48 * static_cast<int64_t>(n);
    if (GetSizeTag(path, layer, 306) != want) return 0;
    std::vector<unsigned char> buffer(static_cast<size_t>(want));
    if (!GetTag(path, layer, 306, static_cast<int>(want), buffer.data())) return 0;
    if (read_i32(buffer.data()) != want) return 0;
    std::memcpy(points, buffer.data() + 8, static_cast<size_t>(48) * n);
    return 1;
}

COrthogen::COrthogen() = default;

void COrthogen::InitKepleriaStruct() {
    m_semimajor = 6378.137;
    m_semiminor = 6356.752314245;
}

void COrthogen::GetCeocodMode(int* mode) const {
    if (mode) *mode = m_pr_Geokod90;
}

void COrthogen::SetGeocodMode(int mode) {
    m_pr_Geokod90 = mode;
}

void COrthogen::Calculate_coeffs(Geocod_Data_Struct* data) const {
    if (!data) return;
    const double h = data->time_interval_orbit_point;
    const bool second = data->flag_origin == 1;
    const fVector& P = second ? data->st4_efemerid : data->st1_efemerid;
    const fVector& Q = second ? data->st5_efemerid : data->st2_efemerid;
    const fVector& M = second ? data->st6_efemerid : data->st3_efemerid;
    const double p[6] = {P.x, P.y, P.z, P.vx, P.vy, P.vz};
    const double q[6] = {Q.x, Q.y, Q.z, Q.vx, Q.vy, Q.vz};
    const double m[6] = {M.x, M.y, M.z, M.vx, M.vy, M.vz};
    for (int c = 0; c < 6; ++c) {
        double* out = c < 3 ? data->rs + 3 * c : data->vs + 3 * (c - 3);
        out[0] = m[c];
        out[1] = h != 0 ? (p[c] - q[c]) / (2 * h) : 0.0;
        out[2] = h != 0 ? (p[c] + q[c] - 2 * m[c]) / (2 * h * h) : 0.0;
    }
}

void COrthogen::InitLagrange(int which, Geocod_Data_Struct& data) {
    fVector v{};
    if (which == 0)
        v = data.st1_efemerid;
    else if (which == 1)
        v = data.st2_efemerid;
    const double Ts = data.StartTime();
    const double D = data.image_duration;
    const double Te = Ts + D;
    const double tv = v.time;
    const double span = tv < Te ? Te - tv + D / 2 : Te - tv - 1.5 * D;
    PrepareOrbit(v, span, 0);
}

int COrthogen::PrepareOrbit(const fVector& v, double span, int system) {
    // A record read from a file may put its ephemeris anywhere in time; an orbit is not
    // propagated over more than the ten days a record's ephemeris may lie from its frame.
    if (!(std::fabs(span) <= kMaxPropagationSpan)) {
        m_kepleria.SetProgParam(&v, 0, system);
        return 0;
    }
    m_kepleria.InitLagrange(&v, span, system);
    return m_kepleria.IsOrbitReady() ? 1 : 0;
}

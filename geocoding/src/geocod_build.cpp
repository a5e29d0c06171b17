// Building a geocoding record from a product's generic tags (305, 306, 307, 0, 303, 308).
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "NewTimePrec.h"
#include "OrbitUnits.h"
#include "Orthogen.h"
#include "RDPTagFunctions.h"
#include "MemoryMapRDP.h"
#include "RasterTransform.h"

namespace {

template <class T>
T at(const unsigned char* p, size_t offset) {
    T v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

}  // namespace

// Tags of a raster file or of a tag set of an in-memory raster.
struct GeocodTagSource {
    const char* path;
    CMemoryMapRDP* map;
    int layer;

    // Only a tag of exactly size bytes (and, for the memory form, whose length field says so).
    bool ReadExact(int id, int size, void* buffer) const {
        if (map) {
            const void* p = map->GetTagData(layer, id, size);
            if (!p || map->GetTagData(layer, id, size + 1)) return false;
            std::memcpy(buffer, p, size);
            return at<int32_t>(static_cast<const unsigned char*>(buffer), 0) == size;
        }
        return path && GetSizeTag(path, layer, id) == size && GetTag(path, layer, id, size, buffer);
    }
    int Write309(const Geocod_Data_Struct& r) const {
        unsigned char b[kGeocodingTagSize];
        GeocodingTagToBytes(r, b);
        if (!map) return path && SetTag(path, layer, kGeocodingTagId, sizeof b, b) ? 1 : 0;
        map->SetTag(layer, kGeocodingTagId, sizeof b, b);
        const std::string file = map->m_FileMap.GetFileName();
        if (!file.empty()) SetTag(file.c_str(), 0, kGeocodingTagId, sizeof b, b);
        return 1;
    }
};

namespace {

void subset_from_transform(const unsigned char* t308, const unsigned char* t0,
                           Geocod_Data_Struct* d) {
    TransformMatrix m{at<double>(t308, 8),  at<double>(t308, 16), at<double>(t308, 24),
                      at<double>(t308, 32), at<double>(t308, 40), at<double>(t308, 48)};
    const double W = at<int32_t>(t0, 4), H = at<int32_t>(t0, 8);
    const double xs[4] = {0, W - 1, 0, W - 1}, ys[4] = {0, 0, H - 1, H - 1};
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (int i = 0; i < 4; ++i) {
        SPoint q{xs[i], ys[i]}, p;
        InverseTransformPoint(&m, &q, &p);
        x0 = std::fmin(x0, p.x);
        x1 = std::fmax(x1, p.x);
        y0 = std::fmin(y0, p.y);
        y1 = std::fmax(y1, p.y);
    }
    d->subset_range_start = x0;
    d->subset_range_end = x1;
    d->subset_azimuth_start = y0;
    d->subset_azimuth_end = y1;
    d->flag_image_subset = 1;
}

}  // namespace

int COrthogen::EphemerisStep(const char* path, int layer, const unsigned char* t305, bool radarsat,
                             Geocod_Data_Struct* d) {
    return EphemerisStep(GeocodTagSource{path, nullptr, layer}, t305, radarsat, d);
}

int COrthogen::EphemerisStep(const GeocodTagSource& src, const unsigned char* t305, bool radarsat,
                             Geocod_Data_Struct* d) {
    (void)radarsat;
    const int n = d->num_orbit_points;
    if (n <= 0 || n > (1 << 20)) return 0;
    std::vector<double> points(static_cast<size_t>(n) * 6);
    std::vector<unsigned char> t306(8 + 48 * static_cast<size_t>(n));
    if (!src.ReadExact(306, static_cast<int>(t306.size()), t306.data())) return 0;
    std::memcpy(points.data(), t306.data() + 8, 48 * static_cast<size_t>(n));
    const int32_t year = at<int32_t>(t305, 204), doy = at<int32_t>(t305, 216);
    d->orbit_start_day = doy + Julian_Date_of_Year(year) - Julian_Date_of_Year(1900);
    d->orbit_start_sec = at<double>(t305, 240);
    if (!(std::fabs(d->orbit_start_day - d->image_start_day) <= 10)) return 0;
    const double h = at<double>(t305, 248);
    d->time_interval_orbit_point = d->time_interval_orbit_point_org = h;
    const double T0 = (d->orbit_start_day - 1) * 86400 + d->orbit_start_sec, Ts = d->StartTime();
    if (!std::isfinite(T0) || !std::isfinite(h)) return 0;
    int k = 0;
    for (int i = 1; i < n; ++i)
        if (std::fabs(T0 + i * h - Ts) < std::fabs(T0 + k * h - Ts)) k = i;
    const double* p = points.data() + 6 * k;
    // Tag 306 holds metres and, for RADARSAT-1, m/s, for other sensors mm/s; products written
    // before that rule hold km or m/s. The vectors' lengths tell the unit, and for values in the
    // stored units the result is the plain division.
    const int ps = orbit_units::Steps(std::hypot(p[0], p[1], p[2]), orbit_units::kRadiusLimitKm);
    const int vs = orbit_units::Steps(std::hypot(p[3], p[4], p[5]), orbit_units::kSpeedLimitKmS);
    fVector& s = d->st1_efemerid;
    s = fVector{orbit_units::ToKm(p[0], ps), orbit_units::ToKm(p[1], ps), orbit_units::ToKm(p[2], ps),
                orbit_units::ToKm(p[3], vs), orbit_units::ToKm(p[4], vs), orbit_units::ToKm(p[5], vs),
                0, 0, 0};
    s.time = T0 + k * h;
    s.day = d->orbit_start_day + std::floor(k * h / 86400);
    if (d->coord_sistem == 1) {
        s = CKepleria::ABS_Grnv(s);
        d->coord_sistem = 0;
    }
    InitLagrange(0, *d);
    d->st1_efemerid = m_kepleria.Lagrange(&Ts, 7);
    d->st2_efemerid = d->st1_efemerid;
    return 1;
}

namespace {

bool sensor_is_radarsat(const unsigned char* t307) {
    const std::string sensor(reinterpret_cast<const char*>(t307 + 58),
                             strnlen(reinterpret_cast<const char*>(t307 + 58), 50));
    return sensor == "RADARSAT-1";
}

}  // namespace

int COrthogen::DayCorrection(const char* path, int layer, Geocod_Data_Struct* r) {
    return DayCorrection(GeocodTagSource{path, nullptr, layer}, r);
}

int COrthogen::DayCorrection(const GeocodTagSource& src, Geocod_Data_Struct* r) {
    unsigned char t305[284], t307[168];
    if (!src.ReadExact(305, sizeof t305, t305)) return 1;
    if (r->image_start_day != at<int32_t>(t305, 8)) return 1;
    r->image_start_day += 1;
    r->st1_efemerid.day = r->st2_efemerid.day = r->image_start_day;
    if (!src.ReadExact(307, sizeof t307, t307)) return 0;
    r->num_orbit_points = at<int32_t>(t305, 200);
    return EphemerisStep(src, t305, sensor_is_radarsat(t307), r);
}

int COrthogen::GetGeocodDataTagAndCalcSubset(const char* path, int layer, void* tag) {
    return GetGeocodDataTagAndCalcSubset(path, nullptr, layer, tag);
}

int COrthogen::GetGeocodDataTag(const char* path, CMemoryMapRDP* map, int layer, void* tag) const {
    if (!map) return GetGeocodDataTag(path, layer, tag);
    unsigned char t309[kGeocodingTagSize];
    Geocod_Data_Struct check;
    if (!tag || !GeocodTagSource{path, map, layer}.ReadExact(kGeocodingTagId, sizeof t309, t309) ||
        !GeocodingTagFromBytes(t309, sizeof t309, &check))
        return 0;
    std::memcpy(tag, t309, sizeof t309);
    return 1;
}

int COrthogen::GetGeocodDataTagAndCalcSubset(const char* path, CMemoryMapRDP* map, int layer,
                                             void* tag) {
    const GeocodTagSource src{path, map, layer};
    unsigned char t308[56], t0[24], t309[kGeocodingTagSize];
    if ((!path && !map) || !tag) return 0;
    if (!src.ReadExact(308, sizeof t308, t308)) return 0;
    if (!src.ReadExact(0, sizeof t0, t0)) return 0;
    if (!GetGeocodDataTag(path, map, layer, t309)) return 0;
    if (at<double>(t308, 40) != 0 && at<double>(t308, 48) != 0) {
        Geocod_Data_Struct r;
        GeocodingTagFromBytes(t309, sizeof t309, &r);
        subset_from_transform(t308, t0, &r);
        GeocodingTagToBytes(r, t309);
    }
    std::memcpy(tag, t309, sizeof t309);
    return 1;
}

int COrthogen::Set_Geocod_Data_Struct(const char* path, int layer, Geocod_Data_Struct* out) {
    return Set_Geocod_Data_Struct(path, nullptr, layer, out);
}

int COrthogen::Set_Geocod_Data_Struct(const char* path, CMemoryMapRDP* map, int layer,
                                      Geocod_Data_Struct* out) {
    InitKepleriaStruct();
    m_groundSlant.polynomials.clear();
    if ((!path && !map) || !out) return 0;
    const GeocodTagSource src{path, map, layer};
    unsigned char tag[kGeocodingTagSize];
    Geocod_Data_Struct r;
    const bool stored = GetGeocodDataTagAndCalcSubset(path, map, layer, tag);
    if (stored) {
        GeocodingTagFromBytes(tag, sizeof tag, &r);
        if (r.sensor_look_side == 0 || r.sensor_look_side == 90) r.sensor_look_side = -1;
        if (!DayCorrection(src, &r)) return 0;
    } else if (!BuildFromProductTags(src, &r)) {
        return 0;
    }
    if (stored) LoadGroundSlantTag(path, map, layer);
    r.MarkGroundSlantList(GroundSlantOf(&r) != nullptr);
    *out = r;
    return src.Write309(r);
}

int COrthogen::Get_Geocod_Data_Struct(const char* path, int layer, Geocod_Data_Struct* out) {
    return Get_Geocod_Data_Struct(path, nullptr, layer, out);
}

int COrthogen::Get_Geocod_Data_Struct(const char* path, CMemoryMapRDP* map, int layer,
                                      Geocod_Data_Struct* out) {
    InitKepleriaStruct();
    m_groundSlant.polynomials.clear();
    if ((!path && !map) || !out) return 0;
    const GeocodTagSource src{path, map, layer};
    unsigned char tag[kGeocodingTagSize];
    Geocod_Data_Struct r;
    const bool stored = GetGeocodDataTag(path, map, layer, tag);
    if (stored) {
        GeocodingTagFromBytes(tag, sizeof tag, &r);
        if (r.sensor_look_side == 0 || r.sensor_look_side == 90) r.sensor_look_side = -1;
        if (!DayCorrection(src, &r)) return 0;
    } else if (!BuildFromProductTags(src, &r)) {
        return 0;
    }
    // The polynomials of tag 304 count their times from the first line of tag 309.
    if (stored) LoadGroundSlantTag(path, map, layer);
    r.MarkGroundSlantList(GroundSlantOf(&r) != nullptr);
    *out = r;
    return 1;
}

int COrthogen::BuildFromProductTags(const char* path, int layer, Geocod_Data_Struct* out) {
    return BuildFromProductTags(GeocodTagSource{path, nullptr, layer}, out);
}

int COrthogen::BuildFromProductTags(const GeocodTagSource& src, Geocod_Data_Struct* out) {
    unsigned char t307[168], t305[284], t0[24], t308[56], t303[24];
    if (!src.ReadExact(307, sizeof t307, t307) || !src.ReadExact(305, sizeof t305, t305) ||
        !src.ReadExact(0, sizeof t0, t0) || !src.ReadExact(308, sizeof t308, t308) ||
        !src.ReadExact(303, sizeof t303, t303))
        return 0;
    Geocod_Data_Struct d;
    d.num_samples = at<int32_t>(t303, 8);
    d.num_lines = at<int32_t>(t303, 12);
    d.range_line_spacing = at<double>(t305, 268) / 1000;
    d.range_pixel_spacing = at<double>(t305, 276) / 1000;
    const bool radarsat = sensor_is_radarsat(t307);
    d.near_slant_range = at<double>(t305, 44) * kLightSpeedKmS * 0.5 / (radarsat ? 1000 : 1);
    d.flag_gnd_projection = at<double>(t305, 76) != 0 ? 1 : 0;
    for (int k = 0; k < 6; ++k)
        d.gnd2slt_coeffs[k] = at<double>(t305, 76 + 8 * k) * std::pow(10.0, 3 * k - 3);
    const int32_t lines = at<int32_t>(t305, 132), pixels = at<int32_t>(t305, 128);
    if (lines == 2) d.time_dir_lines = -1;
    if (pixels == 2) d.time_dir_pixels = -1;
    subset_from_transform(t308, t0, &d);
    const int32_t d0 = at<int32_t>(t305, 8), d2 = at<int32_t>(t305, 32);
    const double s0 = at<double>(t305, 12), s1 = at<double>(t305, 24), s2 = at<double>(t305, 36);
    d.image_duration = (static_cast<double>(d2) - d0) * 86400 + s2 - s0;
    d.image_start_day = d0 + 1.0;
    d.image_start_sec = s1 - d.image_duration / 2;
    d.Gr_angle = at<double>(t305, 260);
    d.line_rate = (d.num_lines - 1.0) / d.image_duration;
    d.sampling_rate = at<double>(t305, 52) * 1e6;
    const int32_t look = at<int32_t>(t305, 124);
    d.sensor_look_side = look == 90 || look == 1 ? -1 : 1;
    d.wave_length = at<double>(t305, 60);
    d.semimajor = m_semimajor;
    d.semiminor = m_semiminor;
    d.coord_sistem = at<int32_t>(t305, 256);
    d.num_orbit_points = at<int32_t>(t305, 200);
    if (!EphemerisStep(src, t305, radarsat, &d)) return 0;
    *out = d;
    return 1;
}

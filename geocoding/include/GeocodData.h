#pragma once
// The geocoding record of a SAR image (raster tag 309) and the rational function model
// (raster tag 310), as stored: little-endian, byte for byte.
//
// Tag 309 is 984 bytes: an 8-byte header (int32 length = 984, int32 copy flag) and the 976-byte
// Geocod_Data_Struct. Tag 310 is 752 bytes: the same kind of header and the 744-byte RFM_Struct.
// Units of the geocoding record: km, km/s, s, radians, Hz; the wavelength in m. Day numbers
// count from 1 January 1900 = day 1; a time in seconds is (day - 1) * 86400 + seconds of day.
//
// The byte readers (GeocodingTagFromBytes, RFMTagFromBytes) refuse a buffer whose size or
// stored length is not the tag's own; the invariant check (CheckGeocodRecord) tells whether
// the model can run on a record (non-zero rates and spacing, directions of +-1, finite values).
#include <cstddef>
#include <cstdint>

#include "Kepleria.h"

constexpr int kGeocodingTagId = 309;
constexpr int kRFMTagId = 310;
constexpr int kGeocodingTagSize = 984;
constexpr int kRFMTagSize = 752;

// The speed of light in vacuum (km/s), as defined: every two-way range time of a record or a
// product becomes a distance, a sampling rate or a wave length through this one value.
constexpr double kLightSpeedKmS = 299792.458;

struct Geocod_Data_Struct {
    double image_start_day;
    double image_start_sec;
    double image_duration;
    double Gr_angle;
    double line_rate;
    double sampling_rate;
    double sensor_look_side;
    double wave_length;
    double dopler_angle;
    int32_t num_samples;
    int32_t num_lines;
    double range_line_spacing;
    double range_pixel_spacing;
    double near_slant_range;
    int32_t flag_gnd_projection;
    int32_t pad_gnd_projection;
    double gnd2slt_coeffs[6];  // gnd1 .. gnd6
    int32_t time_dir_pixels;
    int32_t time_dir_lines;
    int32_t flag_image_subset;
    int32_t pad_image_subset;
    double subset_range_start;
    double subset_range_end;
    double subset_azimuth_start;
    double subset_azimuth_end;
    double orbit_start_day;
    double orbit_start_sec;
    double time_interval_orbit_point;
    double time_interval_orbit_point_org;
    int32_t flag_origin;
    int32_t num_orbit_points;
    double rs[9];  // rs1 .. rs9
    double vs[9];  // vs1 .. vs9
    fVector st1_efemerid;
    fVector st2_efemerid;
    fVector st3_efemerid;
    fVector st4_efemerid;
    fVector st5_efemerid;
    fVector st6_efemerid;
    double semimajor;
    double semiminor;
    double target_height;
    int32_t coord_sistem;
    int32_t pad_coord_sistem;
    double dop_xy[10];  // dop1 .. dop10
    int32_t reserved_int[2];  // [1]: the list mark below, never stored
    double reserved_double[4];

    Geocod_Data_Struct();
    Geocod_Data_Struct(const Geocod_Data_Struct&) = default;
    Geocod_Data_Struct& operator=(const Geocod_Data_Struct&) = default;

    // Time of the first line, s.
    double StartTime() const { return (image_start_day - 1.0) * 86400.0 + image_start_sec; }
    // The mark of a ground-range record whose ground-to-slant relation is a per-line list
    // (tag 304) that the sensor model loaded with it: functions that see only the record
    // cannot take it, and refuse. The tag readers and writers keep it out of tag 309.
    bool HasGroundSlantList() const { return reserved_int[1] == 1; }
    void MarkGroundSlantList(bool on) { reserved_int[1] = on ? 1 : 0; }
    fVector* Ephemeris(int index);  // 1..6; null otherwise
};

static_assert(sizeof(Geocod_Data_Struct) == 976);
static_assert(offsetof(Geocod_Data_Struct, dopler_angle) == 64);
static_assert(offsetof(Geocod_Data_Struct, num_samples) == 72);
static_assert(offsetof(Geocod_Data_Struct, range_line_spacing) == 80);
static_assert(offsetof(Geocod_Data_Struct, near_slant_range) == 96);
static_assert(offsetof(Geocod_Data_Struct, flag_gnd_projection) == 104);
static_assert(offsetof(Geocod_Data_Struct, gnd2slt_coeffs) == 112);
static_assert(offsetof(Geocod_Data_Struct, time_dir_pixels) == 160);
static_assert(offsetof(Geocod_Data_Struct, flag_image_subset) == 168);
static_assert(offsetof(Geocod_Data_Struct, subset_range_start) == 176);
static_assert(offsetof(Geocod_Data_Struct, orbit_start_day) == 208);
static_assert(offsetof(Geocod_Data_Struct, flag_origin) == 240);
static_assert(offsetof(Geocod_Data_Struct, num_orbit_points) == 244);
static_assert(offsetof(Geocod_Data_Struct, rs) == 248);
static_assert(offsetof(Geocod_Data_Struct, vs) == 320);
static_assert(offsetof(Geocod_Data_Struct, st1_efemerid) == 392);
static_assert(offsetof(Geocod_Data_Struct, st6_efemerid) == 752);
static_assert(offsetof(Geocod_Data_Struct, semimajor) == 824);
static_assert(offsetof(Geocod_Data_Struct, target_height) == 840);
static_assert(offsetof(Geocod_Data_Struct, coord_sistem) == 848);
static_assert(offsetof(Geocod_Data_Struct, dop_xy) == 856);
static_assert(offsetof(Geocod_Data_Struct, reserved_int) == 936);
static_assert(offsetof(Geocod_Data_Struct, reserved_double) == 944);

// Tag 309 as a whole.
struct GeocodingTag {
    int32_t length = kGeocodingTagSize;
    int32_t copy_flag = 1;
    Geocod_Data_Struct data;
};
static_assert(sizeof(GeocodingTag) == kGeocodingTagSize);
static_assert(offsetof(GeocodingTag, data) == 8);

// Body of tag 310: 92 doubles in the order of the TIFF RPC coefficient tag, then the flag.
struct RFM_Struct {
    double err_bias;
    double err_random;
    double line_offset;
    double pixel_offset;
    double lat_offset;
    double lon_offset;
    double height_offset;
    double line_scale;
    double pixel_scale;
    double lat_scale;
    double lon_scale;
    double height_scale;
    double lineNum[20];
    double lineDen[20];
    double pixNum[20];
    double pixDen[20];
    int32_t RFM_flag;
    int32_t reserved;

    // The empty model: errors -1, offsets 0, scales 1, coefficients 0, flag 0.
    RFM_Struct();
};
static_assert(sizeof(RFM_Struct) == 744);
static_assert(offsetof(RFM_Struct, lineNum) == 96);
static_assert(offsetof(RFM_Struct, pixDen) == 576);
static_assert(offsetof(RFM_Struct, RFM_flag) == 736);

struct RFMTag {
    int32_t length = kRFMTagSize;
    int32_t copy_flag = 1;
    RFM_Struct data;
};
static_assert(sizeof(RFMTag) == kRFMTagSize);
static_assert(offsetof(RFMTag, data) == 8);

// 1 and the record when size is the tag's size and its length field agrees; else 0.
int GeocodingTagFromBytes(const void* bytes, size_t size, Geocod_Data_Struct* out);
int RFMTagFromBytes(const void* bytes, size_t size, RFM_Struct* out);
// The 984- or 752-byte tag of a record (header 984 or 752, copy flag 1).
void GeocodingTagToBytes(const Geocod_Data_Struct& record, void* bytes984);
void RFMTagToBytes(const RFM_Struct& model, void* bytes752);

// 1 when the sensor model can run on the record: finite values, non-zero line rate,
// sampling rate and pixel spacing, positive duration, flag_origin 0 or 1, directions +-1.
int CheckGeocodRecord(const Geocod_Data_Struct& record);

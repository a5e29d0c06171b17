#pragma once
// A geocoding record on a synthetic orbit: 700 km over 45 N, 10 E heading north,
// Earth-fixed; a right-looking slant-range frame of 5 s, 5001 lines by 8000 samples.
#include <cmath>

#include "Orthogen.h"

inline Geocod_Data_Struct SyntheticRecord() {
    constexpr double kPi = 3.14159265358979323846;
    Geocod_Data_Struct r;
    r.image_start_day = 44000;
    r.image_start_sec = 1000;
    r.line_rate = 1000;
    r.num_lines = 5001;
    r.image_duration = (r.num_lines - 1) / r.line_rate;
    r.sampling_rate = 2e7;
    r.range_pixel_spacing = kLightSpeedKmS / (2 * r.sampling_rate);
    r.near_slant_range = 850;
    r.num_samples = 8000;
    r.sensor_look_side = -1;
    r.wave_length = 0.0555;
    r.semimajor = 6378.137;
    r.semiminor = 6356.752314245;
    const double lat = 45 * kPi / 180, lon = 10 * kPi / 180, rad = 6378.137 + 700;
    const double up[3] = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon),
                          std::sin(lat)};
    const double north[3] = {-std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon),
                             std::cos(lat)};
    const double speed = std::sqrt(CKepleria::kMu / rad), w = CKepleria::kEarthRate;
    fVector& s = r.st1_efemerid;
    s.x = rad * up[0];
    s.y = rad * up[1];
    s.z = rad * up[2];
    s.vx = speed * north[0] + w * s.y;
    s.vy = speed * north[1] - w * s.x;
    s.vz = speed * north[2];
    s.day = r.image_start_day;
    s.time = r.StartTime();
    r.st2_efemerid = s;
    return r;
}

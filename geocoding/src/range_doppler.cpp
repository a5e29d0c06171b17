// Range-Doppler relations: line times, slant ranges of pixels, image coordinates of a range and
// a time, Doppler values, geodetic coordinates of an Earth-fixed point.
#include <cmath>

#include "LinearAlgebra.h"
#include "ground_inversion.h"
#include "Orthogen.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Pixel of a slant range (before subset) at a time from the first line; false when the
// ground-range inversion fails.
bool pixel_of_range(double R, const Geocod_Data_Struct* d, const GroundSlantList* list,
                    double lineTime, double start, double* pixel, double* ground) {
    if (d->flag_gnd_projection == 1) {
        if (!InvertGroundRange(d, list, lineTime, R, start, ground)) return false;
        *pixel = *ground / d->range_pixel_spacing;
    } else {
        *ground = 0;
        *pixel = (R - d->near_slant_range) * d->sampling_rate * 2 / kLightSpeedKmS;
    }
    if (d->time_dir_pixels == -1) *pixel = d->num_samples - *pixel - 1;
    *pixel -= d->subset_range_start;
    return true;
}

// Image coordinates of a slant range at a time from the first line; (-1, -1) and start back
// when the record has no positive duration (no line scale) or the range does not invert.
double file_coord(double R, double lineTime, const Geocod_Data_Struct* d, double* out,
                  double start, const GroundSlantList* list = nullptr) {
    double line = lineTime / d->image_duration * (static_cast<double>(d->num_lines) - 1);
    if (line >= 0 && d->time_dir_lines == -1) line = d->num_lines - line - 1;
    double pixel = 0, ground = 0;
    if (!(d->image_duration > 0) || !std::isfinite(line) ||
        !pixel_of_range(R, d, list, lineTime, start, &pixel, &ground)) {
        out[0] = out[1] = -1.0;
        return start;
    }
    out[0] = line - d->subset_azimuth_start;
    out[1] = pixel;
    return ground;
}

// The static forms see the record only: a record whose list the model holds is refused.
double refuse_listed(double* out, double start) {
    out[0] = out[1] = -1.0;
    return start;
}

}  // namespace

double COrthogen::time_line(double x, const Geocod_Data_Struct* d) const {
    const double Ts = d->StartTime();
    if (d->time_dir_lines == 1) return Ts + x / d->line_rate;
    return Ts + d->image_duration + d->time_dir_lines * x / d->line_rate;
}

void COrthogen::GetCoefficientsFor_TimeLine_Calculations(double* out,
                                                         const Geocod_Data_Struct* d) const {
    const double Ts = d->StartTime();
    if (d->time_dir_lines == 1) {
        out[0] = Ts;
        out[1] = 1.0 / d->line_rate;
    } else {
        out[0] = Ts + d->image_duration;
        out[1] = d->time_dir_lines / d->line_rate;
    }
}

double COrthogen::data_Rsl(double p, const Geocod_Data_Struct* d) const {
    if (d->time_dir_pixels == -1) p = d->num_samples - p - 1;
    const double g = p * d->range_pixel_spacing;
    if (d->flag_gnd_projection == 1) return GroundSlant309{d->gnd2slt_coeffs}.Range(g);
    return g + d->near_slant_range;
}

const GroundSlantList* COrthogen::GroundSlantOf(const Geocod_Data_Struct* d) const {
    return d->flag_gnd_projection == 1 && !m_groundSlant.Empty() ? &m_groundSlant : nullptr;
}

double COrthogen::SlantRangeAt(double p, double t, const Geocod_Data_Struct* d) const {
    const GroundSlantList* list = GroundSlantOf(d);
    if (!list) return data_Rsl(p, d);
    if (d->time_dir_pixels == -1) p = d->num_samples - p - 1;
    return list->SlantRange(p * d->range_pixel_spacing, t - d->StartTime());
}

double COrthogen::Calculate_File_Coord(double R, double t, const Geocod_Data_Struct* d, double* out,
                                       double start) {
    if (d->HasGroundSlantList()) return refuse_listed(out, start);
    return file_coord(R, t - d->StartTime(), d, out, start);
}

double COrthogen::FileCoordAt(double R, double t, const Geocod_Data_Struct* d, double* out,
                              double start) const {
    return file_coord(R, t - d->StartTime(), d, out, start, GroundSlantOf(d));
}

double COrthogen::Calculate_File_CoordRelativelyTimeStart(double R, double t,
                                                          const Geocod_Data_Struct* d, double* out,
                                                          double start) {
    if (d->HasGroundSlantList()) return refuse_listed(out, start);
    return file_coord(R, t, d, out, start);
}

double COrthogen::ExctractVrPixel(const Geocod_Data_Struct* d, double k) {
    return d->dop_xy[0] + d->dop_xy[3] * k + d->dop_xy[6] * k * k;
}

namespace {

double cone_angle_deg(double dop1, double lambda, double vx, double vy, double vz) {
    const double v = std::sqrt(vx * vx + vy * vy + vz * vz);
    return std::acos(dop1 * lambda / (v * 1000 * 2)) * 180.0 / kPi;
}

}  // namespace

double COrthogen::getDopplerAngle(const Geocod_Data_Struct& d) const {
    const fVector& s = m_kepleria.m_last;
    return cone_angle_deg(d.dop_xy[0], d.wave_length, s.vx, s.vy, s.vz);
}

double COrthogen::getDoppAngle(const Geocod_Data_Struct& d) const {
    const fVector& s = d.st1_efemerid;
    return cone_angle_deg(d.dop_xy[0], d.wave_length, s.vx, s.vy, s.vz);
}

int COrthogen::Calculate_LatLonAlt(const double* xyz, double* out) {
    InitKepleriaStruct();
    const double a = 6378.137, e2 = 0.0066943799901973315;
    const double x = xyz[0], y = xyz[1], z = xyz[2];
    out[3] = std::atan2(y, x);
    out[1] = out[3] < 0 ? out[3] + 2 * kPi : out[3];
    const double p = std::sqrt(x * x + y * y);
    double phi = std::atan2(z, p), N = a;
    for (int i = 0; i < 100; ++i) {
        const double s = std::sin(phi);
        N = a / std::sqrt(1 - e2 * s * s);
        const double next = std::atan2(z + e2 * N * s, p);
        const bool settled = std::fabs(next - phi) <= 1e-10;
        phi = next;
        if (settled) {
            out[0] = phi;
            out[2] = p / std::cos(phi) - N;
            return 1;
        }
    }
    out[0] = phi;
    out[2] = p / std::cos(phi) - N;
    return 0;
}

double COrthogen::Modulus(double a, double b) {
    double r = a - b * std::trunc(a / b);
    if (r < 0) r += b;
    return r;
}

void CalcCartesian(Geopoint& g) {
    const double s = std::sin(g.latitude), c = std::cos(g.latitude);
    const double q = (1 - g.f) * (1 - g.f);
    const double d = std::sqrt(q * s * s + c * c);
    g.x = (g.a / d + g.height) * c * std::cos(g.longitude);
    g.y = (g.a / d + g.height) * c * std::sin(g.longitude);
    g.z = (q * g.a / d + g.height) * s;
}

int COrthogen::CoefficientsInversion(double* out, const double* c, double from, double to) {
    double x[6], y[6];
    for (int i = 0; i < 6; ++i) {
        x[i] = from + (to - from) / 5 * i;
        y[i] = GroundSlant309{c}.Range(x[i]);
        out[i] = x[i];
    }
    double a[6 * 7];
    for (int i = 0; i < 6; ++i) {
        double p = 1;
        for (int k = 0; k < 6; ++k, p *= y[i]) a[i * 7 + k] = p;
        a[i * 7 + 6] = x[i];
    }
    double b[6];
    Solve_System(6, a, b);
    for (int i = 0; i < 6; ++i) out[i] = b[i];
    return 1;
}

namespace {

// The fixed Doppler model of the attitude estimate (Hz) at tau (s).
double fixed_doppler(double tau) {
    return -3393.5475217 + 926876.6088973 * tau - 3141532695.785 * tau * tau;
}

}  // namespace

double COrthogen::ExctractDoppler(const Geocod_Data_Struct* d, int pixel) const {
    if (!d) return 0;
    return fixed_doppler(std::fabs(data_Rsl(pixel, d) - data_Rsl(0, d)) / 300000);
}

void COrthogen::PitchYawFun(const Geocod_Data_Struct* d, double* pitch, double* yaw, int mode) {
    if (!d || !pitch || !yaw) return;
    double t = d->StartTime();
    if (d->time_dir_lines != 1) t += d->image_duration;
    const double Ra = data_Rsl(0, d), Rb = data_Rsl(d->num_samples / 2, d);
    auto radial = [&](double tau) { return fixed_doppler(tau) * d->wave_length / (-1000) * 0.5; };
    m_kepleria.PitchYaw(t, Ra, radial(0), Rb, radial(std::fabs(Rb - Ra) / 300000), pitch, yaw,
                        mode);
}

// Ground ranges of one image line and their range polynomials.
#include <cmath>

#include "GeoRef.h"
#include "LinearAlgebra.h"

namespace {

constexpr double kA = 6378.137, kE2 = 0.0066943799901973315, kOneMinusE2 = 0.9933056200098027;

// Point of the ellipsoid below a satellite position (km).
void nadir(const fVector& s, double* p) {
    const double r = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    const double psi = std::asin(s.z / r);
    const double cp = std::cos(psi), sp = std::sin(psi);
    const double q = 1 - kE2 * cp * cp;
    const double phi = psi + std::sqrt(kOneMinusE2) * kA / std::sqrt(q) * (kE2 * sp * cp / q) / r;
    double lam = std::atan2(s.y, s.x);
    if (lam < 0) lam += 2 * 3.14159265358979323846;
    const double t =
        std::sqrt(kOneMinusE2 * std::sin(phi) * std::sin(phi) + std::cos(phi) * std::cos(phi));
    p[0] = kA / t * std::cos(phi) * std::cos(lam);
    p[1] = kA / t * std::cos(phi) * std::sin(lam);
    p[2] = kA * kOneMinusE2 / t * std::sin(phi);
}

}  // namespace

double CGeoRef::Calculate_Ground_Range(Geocod_Data_Struct* d, int line, double* slantOfGround,
                                       double* groundOfSlant, double* lookOfGround,
                                       double* minGround) {
    if (!d) return -1;
    const double t = m_model.time_line(line, d);
    const fVector st = m_model.m_kepleria.Lagrange(&t, 7);
    double M[3][3];
    const double v = CKepleria::matr_bariz(st, M);
    double N[3];
    nadir(st, N);
    double b[4];
    FrameBounds(*d, b);
    const double spanD = std::trunc(b[1] - b[0]);
    if (!(spanD >= 4 && spanD < 2e9)) return -1;
    const int span = static_cast<int>(spanD);
    // Evenly over the span, the last pixel included, never more than the buffer holds.
    const int n = span + 1 < kGroundRangeSamples ? span + 1 : kGroundRangeSamples;
    double ground[kGroundRangeSamples], slant[kGroundRangeSamples], look[kGroundRangeSamples];
    for (int i = 0; i < n; ++i) {
        const double offset = std::round(static_cast<double>(span) * i / (n - 1));
        const double rsl = m_model.data_Rsl(b[0] + offset, d);
        const Geopoint P = m_model.Process_Geocoding(d, rsl, st, M, d->target_height, 90);
        if (P.kind == -1) return -1;
        ground[i] = std::sqrt((P.x - N[0]) * (P.x - N[0]) + (P.y - N[1]) * (P.y - N[1]) +
                              (P.z - N[2]) * (P.z - N[2]));
        slant[i] = rsl;
        const double D2 = P.x * P.x + P.y * P.y + P.z * P.z;
        look[i] = std::acos((rsl * rsl + v * v - D2) / (2 * v * rsl));
    }
    const double lo = std::fmin(ground[0], ground[n - 1]), hi = std::fmax(ground[0], ground[n - 1]);
    for (int i = 0; i < n; ++i) ground[i] -= lo;
    if (minGround) *minGround = lo;
    if (slantOfGround) mnk(5, n, slant, ground, slantOfGround);
    if (groundOfSlant) mnk(5, n, ground, slant, groundOfSlant);
    if (lookOfGround) mnk(5, n, look, ground, lookOfGround);
    return hi;
}

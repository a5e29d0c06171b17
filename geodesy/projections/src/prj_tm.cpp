// Ellipsoidal transverse Mercator (series to the eighth power), Gauss-Kruger and UTM.
#include <cmath>
#include <cstdlib>

#include "ProjectionEngine.h"

namespace prj {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// Projection data layout.
enum { kEp2 = 0, kArc0 = 1, kAk0 = 2, kA = 3, kD = 8 };

Record* tm_init(double a, double invF, double originLatDeg, double cmDeg, double scale) {
    auto* r = static_cast<Record*>(std::calloc(1, sizeof(Record)));
    if (!r) return nullptr;
    prj_record_init(r, originLatDeg, cmDeg, a, invF);
    r->k0 = scale;
    double* d = r->data;
    d[kEp2] = r->e2 / (1.0 - r->e2);
    arc_coefficients(r->e, d + kA);
    footpoint_coefficients(r->e, d + kD);
    d[kArc0] = scale * meridian_arc(r->phi0, r->sinPhi0, d + kA);
    d[kAk0] = a * scale;
    const double cm = r->lambda0 / kDeg;
    r->box[0] = -89.95;
    r->box[2] = 89.95;
    r->box[1] = wrap_lon_deg(cm - 30.0);
    r->box[3] = wrap_lon_deg(cm + 30.0);
    return r;
}
}  // namespace

Record* tm_create(double a, double invF, double originLatDeg, double cmDeg, double scale) {
    return tm_init(a, invF, originLatDeg, cmDeg, scale);
}

Record* utm_create(double a, double invF) {
    return tm_init(a, invF, 0.0, 0.0, 0.9996);
}

int tm_geo_to_pr(const Record* r, double latDeg, double lonDeg, double* easting, double* northing,
                 int falseEasting, int falseNorthing) {
    if (!r) return kNoRecord;
    const int status = prj_check_bounds(r, latDeg, lonDeg);
    if (status == kOutside) return kRefused;
    const double* d = r->data;
    const double k0 = r->k0, a = r->a;
    const double phi = latDeg * kDeg;
    const double L = wrap_angle_rad(lonDeg * kDeg - r->lambda0);
    const double s = std::sin(phi), c = std::cos(phi), t = std::tan(phi);
    const double T = t * t;
    const double eta2 = d[kEp2] * c * c;
    const double eta4 = eta2 * eta2, eta6 = eta4 * eta2, eta8 = eta4 * eta4;
    const double N = a * prime_vertical_factor(r->e, s);
    const double M = a * meridian_arc(phi, s, d + kA);
    const double L2 = L * L;
    const double c2 = c * c;
    const double Nk = N * k0;

    double y = k0 * M - a * d[kArc0];
    y += Nk * s * c * L2 / 2.0;
    y += Nk * s * c * c2 * L2 * L2 / 24.0 * (5.0 - T + 9.0 * eta2 + 4.0 * eta4);
    y += Nk * s * c * c2 * c2 * L2 * L2 * L2 / 720.0 *
         (61.0 - 58.0 * T + T * T + 270.0 * eta2 - 330.0 * T * eta2 + 445.0 * eta4 -
          680.0 * T * eta4 + 324.0 * eta6 - 600.0 * T * eta6 + 88.0 * eta8 - 192.0 * T * eta8);
    y += Nk * s * c * c2 * c2 * c2 * L2 * L2 * L2 * L2 / 40320.0 *
         (1385.0 - 3111.0 * T + 543.0 * T * T - T * T * T);

    double x = Nk * c * L;
    x += Nk * c * c2 * L2 * L / 6.0 * (1.0 - T + eta2);
    x += Nk * c * c2 * c2 * L2 * L2 * L / 120.0 *
         (5.0 - 18.0 * T + T * T + 14.0 * eta2 - 58.0 * T * eta2 + 13.0 * eta4 - 64.0 * T * eta4 +
          4.0 * eta6 - 24.0 * T * eta6);
    x += Nk * c * c2 * c2 * c2 * L2 * L2 * L2 * L / 5040.0 *
         (61.0 - 479.0 * T + 179.0 * T * T - T * T * T);

    *easting = x + falseEasting;
    *northing = y + falseNorthing;
    return status;
}

int tm_pr_to_geo(const Record* r, double easting, double northing, double* latDeg, double* lonDeg,
                 int falseEasting, int falseNorthing) {
    if (!r) return kNoRecord;
    const double* d = r->data;
    const double k0 = r->k0, a = r->a, e2 = r->e2;
    const double mu = ((northing - falseNorthing) / k0 + a * d[kArc0] / k0) / (a * d[kA]);
    const double phi1 = series_latitude(mu, std::sin(mu), d + kD);
    const double s1 = std::sin(phi1), c1 = std::cos(phi1), t1 = std::tan(phi1);
    const double T1 = t1 * t1;
    const double eta1 = d[kEp2] * c1 * c1;
    const double eta2 = eta1 * eta1, eta3 = eta2 * eta1, eta4 = eta2 * eta2;
    const double M1 = a * (1.0 - e2) / std::pow(1.0 - e2 * s1 * s1, 1.5);
    const double N1 = (1.0 + eta1) * M1;
    const double X = easting - falseEasting;
    const double X2 = X * X;
    const double k2 = k0 * k0;
    const double N2 = N1 * N1;

    double phi = phi1;
    phi -= t1 * X2 / (2.0 * M1 * N1 * k2);
    phi += t1 * X2 * X2 / (24.0 * M1 * N1 * N2 * k2 * k2) *
           (5.0 + 3.0 * T1 + eta1 - 9.0 * T1 * eta1 - 4.0 * eta2);
    phi -= t1 * X2 * X2 * X2 / (720.0 * M1 * N1 * N2 * N2 * k2 * k2 * k2) *
           (61.0 + 90.0 * T1 + 45.0 * T1 * T1 + 46.0 * eta1 - 252.0 * T1 * eta1 -
            90.0 * T1 * T1 * eta1 - 3.0 * eta2 - 66.0 * T1 * eta2 + 225.0 * T1 * T1 * eta2 +
            100.0 * eta3 + 84.0 * T1 * eta3 + 88.0 * eta4 - 192.0 * T1 * eta4);
    phi += t1 * X2 * X2 * X2 * X2 / (40320.0 * M1 * N1 * N2 * N2 * N2 * k2 * k2 * k2 * k2) *
           (1385.0 + 3633.0 * T1 + 4095.0 * T1 * T1 + 1575.0 * T1 * T1 * T1);

    const double Nk = N1 * k0;
    double lam = X / (Nk * c1);
    lam -= X2 * X / (6.0 * Nk * Nk * Nk * c1) * (1.0 + 2.0 * T1 + eta1);
    lam += X2 * X2 * X / (120.0 * Nk * Nk * Nk * Nk * Nk * c1) *
           (5.0 + 28.0 * T1 + 24.0 * T1 * T1 + 6.0 * eta1 + 8.0 * T1 * eta1 - 3.0 * eta2 +
            4.0 * T1 * eta2 - 4.0 * eta3 + 24.0 * T1 * eta3);
    lam -= X2 * X2 * X2 * X / (5040.0 * std::pow(Nk, 7) * c1) *
           (61.0 + 662.0 * T1 + 1320.0 * T1 * T1 + 720.0 * T1 * T1 * T1);
    lam = wrap_angle_rad(r->lambda0 + lam);

    *latDeg = phi / kDeg;
    *lonDeg = lam / kDeg;
    return prj_check_bounds(r, *latDeg, *lonDeg);
}

int utm_zone_of(double lonDeg) {
    const double z = lonDeg / 6.0 + 31.0;
    if (!(z == z)) return 1;
    int zone = z >= 61.0 ? 61 : (z <= 0.0 ? 0 : static_cast<int>(z));
    if (zone > 60) zone = 60;
    if (zone <= 0) zone = 1;
    return zone;
}

int utm_geo_to_pr(const Record* r, double latDeg, double lonDeg, int* zone, double* easting,
                  double* northing) {
    if (!r) return kNoRecord;
    if (*zone < 1 || *zone > 60) *zone = utm_zone_of(lonDeg);
    double x = 0.0, y = 0.0;
    const int status = tm_geo_to_pr(r, latDeg, lonDeg - (6.0 * *zone - 183.0), &x, &y, 0, 0);
    if (status == kRefused) return kRefused;
    *easting = x + 500000.0;
    *northing = y < 0.0 ? y + 10000000.0 : y;
    return status;
}

int utm_pr_to_geo(const Record* r, int zone, double easting, double northing, double* latDeg,
                  double* lonDeg) {
    if (!r) return kNoRecord;
    const double n = northing < 0.0 ? std::fabs(northing) - 10000000.0 : northing;
    double lat = 0.0, lon = 0.0;
    tm_pr_to_geo(r, easting - 500000.0, n, &lat, &lon, 0, 0);
    *latDeg = lat;
    *lonDeg = lon + (6.0 * zone - 183.0);
    return 0;
}

}  // namespace prj

// Normal Mercator, polar stereographic of either pole and geocentric Cartesian coordinates.
#include <cmath>
#include <cstdlib>

#include "ProjectionEngine.h"

namespace prj {

namespace {
// Converts between geographic coordinates and Mercator, polar stereographic or geocentric ones. A
// create function allocates a record, lets the common initialiser fill it and then adds its own
// scale, series coefficients and validity box; the conversions only read it. The two map
// projections return a bounds status and refuse forward points outside the box and its margin,
// whereas the geocentric pair does no bounds check. Records are released with prj_free.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// Polar stereographic data layout: R, conformal coefficients, pole sign (+1 north, -1 south).
enum { kPsR = 0, kPsD = 1, kPsPole = 5 };

// Zero-filled, so fields that a projection does not set read as 0.
Record* alloc_record() {
    return static_cast<Record*>(std::calloc(1, sizeof(Record)));
}
}  // namespace

Record* merc_create(double a, double invF, double cmDeg, double tsDeg) {
    Record* r = alloc_record();
    if (!r) return nullptr;
    prj_record_init(r, tsDeg, cmDeg, a, invF);
    // The true-scale latitude was passed as the origin, so its sine and cosine are ready here. On
    // a sphere 60 degrees gives k0 = 0.5, and the equator gives 1.
    r->k0 = r->cosPhi0 / std::sqrt(1.0 - r->e2 * r->sinPhi0 * r->sinPhi0);
    // Mercator keeps its coefficients from data[0], unlike the polar layout, which starts them at
    // 1.
    conformal_coefficients(r->e, r->data);
    // The poles lie at infinity. Latitudes between 89 and 90 still fall in the margin of the
    // bounds check.
    r->box[0] = -89.0;
    r->box[2] = 89.0;
    return r;
}

int merc_geo_to_pr(const Record* r, double latDeg, double lonDeg, double* x, double* y,
                   int falseEasting, int falseNorthing) {
    if (!r) return kNoRecord;
    const int status = prj_check_bounds(r, latDeg, lonDeg);
    // The margin reaches the pole itself, where the logarithm below diverges, hence the second
    // limit. On refusal x and y are not written.
    if (status == kOutside || std::fabs(latDeg) > 89.999995) return kRefused;
    const double ak = r->a * r->k0;
    const double s = std::sin(latDeg * kDeg);
    const double es = r->e * s;
    *x = wrap_angle_rad(lonDeg * kDeg - r->lambda0) * ak + falseEasting;
    *y = ak * std::log(std::sqrt(std::pow((1.0 - es) / (1.0 + es), r->e) * (1.0 + s) / (1.0 - s))) +
         falseNorthing;
    return status;
}

int merc_pr_to_geo(const Record* r, double x, double y, double* latDeg, double* lonDeg,
                   int falseEasting, int falseNorthing) {
    if (!r) return kNoRecord;
    const double ak = r->a * r->k0;
    // The northing gives the conformal latitude, which the series then turns into the geodetic
    // one. A northing equal to the false northing gives exp(0) = 1, and so latitude 0.
    const double chi = kPi / 2.0 - 2.0 * std::atan(std::exp(-(y - falseNorthing) / ak));
    const double phi = series_latitude(chi, std::sin(chi), r->data);
    const double lam = wrap_angle_rad((x - falseEasting) / ak + r->lambda0);
    *latDeg = phi / kDeg;
    *lonDeg = lam / kDeg;
    return prj_check_bounds(r, *latDeg, *lonDeg);
}

// The sign of the true-scale latitude picks the pole, with 0 counting as north; its size sets the
// scale.
Record* ps_create(double a, double invF, double tsDeg, double cmDeg) {
    Record* r = alloc_record();
    if (!r) return nullptr;
    const bool north = tsDeg >= 0.0;
    prj_record_init(r, north ? 90.0 : -90.0, cmDeg, a, invF);
    const double e = r->e, e2 = r->e2;
    double* d = r->data;
    // Together with k0 this turns the conformal factor t into a distance from the pole, rho = R k0
    // t. On a sphere it is 2a.
    d[kPsR] = 2.0 * a / std::sqrt(1.0 - e2) * std::pow((1.0 - e) / (1.0 + e), e / 2.0);
    conformal_coefficients(e, d + kPsD);
    d[kPsPole] = north ? 1.0 : -1.0;
    // The scale is worked out for the northern mirror image, so both poles share the formula. On a
    // sphere a true-scale latitude of 70 gives 0.34202 / (2 * 0.17633), about 0.9698.
    const double phic = std::fabs(tsDeg) * kDeg;
    const double sc = std::sin(phic);
    const double mc = std::cos(phic) / std::sqrt(1.0 - e2 * sc * sc);
    const double tc =
        std::tan((kPi / 2.0 - phic) / 2.0) * std::pow((1.0 + e * sc) / (1.0 - e * sc), e / 2.0);
    // At a true-scale latitude of the pole itself the ratio a mc / (tc R) tends to 1.
    r->k0 = (std::fabs(tc) < 1e-12) ? 1.0 : a * mc / (tc * d[kPsR]);
    // The box is the pole's own hemisphere, and the 2 degree margin lets points slightly across
    // the equator through.
    r->box[0] = north ? 0.0 : -90.0;
    r->box[2] = north ? 90.0 : 0.0;
    return r;
}

bool ps_is_south(const Record* r) {
    return r && r->data[kPsPole] < 0.0;
}

int ps_geo_to_pr(const Record* r, double latDeg, double lonDeg, double* x, double* y,
                 int falseEasting, int falseNorthing) {
    if (!r) return kNoRecord;
    const int status = prj_check_bounds(r, latDeg, lonDeg);
    if (status == kOutside) return kRefused;
    const bool south = ps_is_south(r);
    double xp = 0.0, yp = 0.0;
    // At the projection's own pole the offsets stay zero, so the result is the false origin
    // whatever the longitude.
    if (std::fabs(std::fabs(latDeg) - 90.0) > 1e-7) {
        // Distance from the projection's own pole: the latitude is mirrored for the south.
        const double phi = (south ? -latDeg : latDeg) * kDeg;
        const double dl = wrap_angle_rad(lonDeg * kDeg - r->lambda0);
        const double es = r->e * std::sin(phi);
        const double t =
            std::tan((kPi / 2.0 - phi) / 2.0) * std::pow((1.0 + es) / (1.0 - es), r->e / 2.0);
        const double rho = r->data[kPsR] * r->k0 * t;
        xp = rho * std::sin(dl);
        // Along the central meridian, points lie below the pole in the north and above it in the
        // south. ps_point undoes the same sign.
        yp = south ? rho * std::cos(dl) : -rho * std::cos(dl);
    } else if ((latDeg > 0.0) == south) {
        return kRefused;  // the opposite pole cannot be projected
    }
    *x = xp + falseEasting;
    *y = yp + falseNorthing;
    return status;
}

namespace {
// Geodetic point of plane coordinates relative to the pole.
void ps_point(const Record* r, double xp, double yp, double* latDeg, double* lonDeg) {
    const bool south = ps_is_south(r);
    // The direction is undefined at the pole, so the central meridian is reported as its
    // longitude.
    if (std::fabs(xp) < 1e-7 && std::fabs(yp) < 1e-7) {
        *latDeg = south ? -90.0 : 90.0;
        *lonDeg = r->lambda0 / kDeg;
        return;
    }
    const double rho = std::sqrt(xp * xp + yp * yp);
    // Inverts rho = R k0 t, with t the tangent of half the conformal colatitude, as if for the
    // north; the sign for the south is applied at the end.
    const double chi = kPi / 2.0 - 2.0 * std::atan(rho / (r->data[kPsR] * r->k0));
    const double phi = series_latitude(chi, std::sin(chi), r->data + kPsD);
    const double lam = r->lambda0 + (south ? std::atan2(xp, yp) : std::atan2(xp, -yp));
    *latDeg = (south ? -phi : phi) / kDeg;
    *lonDeg = wrap_angle_rad(lam) / kDeg;
}
}  // namespace

int ps_pr_to_geo(const Record* r, double x, double y, double* latDeg, double* lonDeg,
                 int falseEasting, int falseNorthing) {
    if (!r) return kNoRecord;
    const double xp = x - falseEasting;
    double lat = 0.0, lon = 0.0;
    ps_point(r, xp, y - falseNorthing, &lat, &lon);
    int status = prj_check_bounds(r, lat, lon);
    // A negative south northing is the signed form y' + fn, as projected systems store it and
    // as the forward writes it. Only when that reading leaves the southern hemisphere is it
    // the hemisphere-marker form -|y' + fn| of a point with y' + fn > 0.
    if (ps_is_south(r) && y < -1e-7 && status == kOutside) {
        double mlat = 0.0, mlon = 0.0;
        // On a sphere of radius 6371000 with k0 = 1 and a false northing of 10000000, y =
        // -11000000 first reads as 21000000 from the pole, near latitude 27.5 and outside. The
        // marker reading is 1000000 from the pole, near latitude -81, and is taken.
        ps_point(r, xp, -y - falseNorthing, &mlat, &mlon);
        const int mstatus = prj_check_bounds(r, mlat, mlon);
        // When neither reading fits, the first one is returned with its outside status.
        if (mstatus != kOutside) {
            lat = mlat;
            lon = mlon;
            status = mstatus;
        }
    }
    *latDeg = lat;
    *lonDeg = lon;
    return status;
}

Record* decart_create(double a, double invF) {
    Record* r = alloc_record();
    if (!r) return nullptr;
    // Origin and central meridian are zero because the geocentric formulas use just the axis and
    // e2.
    prj_record_init(r, 0.0, 0.0, a, invF);
    return r;
}

int decart_geo_to_pr(const Record* r, double latDeg, double lonDeg, double h, double* X, double* Y,
                     double* Z) {
    if (!r) return kNoRecord;
    const double phi = latDeg * kDeg, lam = lonDeg * kDeg;
    const double s = std::sin(phi);
    // Distance along the normal from the surface to the polar axis. The height adds to it
    // directly, so h must be in the unit of a. At latitude 0, longitude 0 and height 0 the result
    // is (a, 0, 0).
    const double N = r->a / std::sqrt(1.0 - r->e2 * s * s);
    *X = (N + h) * std::cos(phi) * std::cos(lam);
    *Y = (N + h) * std::cos(phi) * std::sin(lam);
    *Z = (N * (1.0 - r->e2) + h) * s;
    return 0;
}

// The return value is 0 for any non-null record and says nothing about where the point lies.
int decart_pr_to_geo(const Record* r, double X, double Y, double Z, double* latDeg, double* lonDeg,
                     double* h) {
    if (!r) return kNoRecord;
    // Bowring's iteration recovers the height as well as the latitude.
    xyz_to_geo(r->a, r->e2, X, Y, Z, latDeg, lonDeg, h);
    return 0;
}

}  // namespace prj

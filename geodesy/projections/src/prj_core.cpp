// Common part of the projection records: initialisation, validity box, angles, series.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ProjectionEngine.h"

namespace prj {

namespace {
// Holds the groundwork the projections share: filling a record from the ellipsoid and origin,
// judging points against its validity box, and evaluating latitude series. Coefficients are
// computed once from the eccentricity and later passed to the matching evaluator, which recognises
// a sphere by a marker value in the first coefficient. Angles in the record are radians, while the
// box is in degrees.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// Corrects by one turn at most, which suits inputs from -540 up to but not including 540. The
// result is half-open: 180 becomes -180 and 190 becomes -170.
double wrap_once_deg(double v) {
    if (v >= 180.0) return v - 360.0;
    if (v < -180.0) return v + 360.0;
    return v;
}
}  // namespace

int prj_record_init(Record* r, double originLatDeg, double centralMeridianDeg, double a,
                    double ellipsoidValue) {
    if (!r) return kNoRecord;
    r->phi0 = originLatDeg * kDeg;
    r->sinPhi0 = std::sin(r->phi0);
    r->cosPhi0 = std::cos(r->phi0);
    r->lambda0 = wrap_angle_rad(centralMeridianDeg * kDeg);
    r->a = a;
    double e2;
    // One argument carries four meanings, told apart by size: zero or less is a sphere, above
    // 1000000 a semi-minor axis, above 1 an inverse flattening, otherwise e2 itself. So 298.257
    // gives f = 0.0033528 and e2 = 0.0066944. An axis in kilometres, such as 6356.75, would be
    // taken for an inverse flattening.
    if (ellipsoidValue <= 0.0) {
        e2 = 0.0;
    } else if (ellipsoidValue > 1000000.0) {
        e2 = 1.0 - ellipsoidValue * ellipsoidValue / (a * a);
    } else if (ellipsoidValue > 1.0) {
        const double f = 1.0 / ellipsoidValue;
        e2 = (2.0 - f) * f;
    } else {
        e2 = ellipsoidValue;
    }
    r->e2 = e2;
    r->e = std::sqrt(e2);
    // The order is south, west, north, east. Projections narrow the box after this call, which
    // would otherwise overwrite their limits.
    r->box[0] = -90.0;
    r->box[1] = -180.0;
    r->box[2] = 90.0;
    r->box[3] = 180.0;
    return 0;
}

// Grades a point as inside, within a 2 degree margin, or outside. With a northern limit of 89,
// latitude 89.5 is margin, since the widened limit is capped at 90.
int prj_check_bounds(const Record* r, double lat, double lon) {
    if (!r) return kNoRecord;
    const double latMin = r->box[0], lonMin = r->box[1], latMax = r->box[2], lonMax = r->box[3];
    int status = kInside;
    if (!(lat >= latMin && lat <= latMax)) {
        if (!(lat <= std::fmin(90.0, latMax + 2.0) && lat >= std::fmax(-90.0, latMin - 2.0)))
            return kOutside;  // NaN lands here as well
        status = kMargin;
    }
    if (lonMin < lonMax && lonMin <= lon && lon <= lonMax) return status;
    // A west limit above the east one means the box crosses the 180 degree meridian: for 170 to
    // -170 both 175 and -175 are inside.
    if (lonMin > lonMax && (lon <= lonMax || lon >= lonMin)) return status;
    // Widening can itself cross that meridian. The full box gives lo = 178 and hi = -178, so a
    // longitude of 181 counts as margin.
    const double lo = wrap_once_deg(lonMin - 2.0);
    const double hi = wrap_once_deg(lonMax + 2.0);
    if (lo < hi) return (lo <= lon && lon <= hi) ? kMargin : kOutside;
    return (lon <= hi || lon >= lo) ? kMargin : kOutside;
}

// Removes up to two turns, so 3.5 pi ends at -0.5 pi; beyond 5 pi in size the result is still out
// of range. Unlike the degree version, it leaves exactly pi unchanged.
double wrap_angle_rad(double angle) {
    for (int i = 0; i < 2 && std::fabs(angle) > kPi; ++i)
        angle += angle > 0 ? -2.0 * kPi : 2.0 * kPi;
    return angle;
}

double wrap_lon_deg(double lon) {
    return wrap_once_deg(lon);
}

double prime_vertical_factor(double e, double sinPhi) {
    const double es = e * sinPhi;
    return 1.0 / std::sqrt(1.0 - es * es);
}

void arc_coefficients(double e, double A[5]) {
    std::memset(A, 0, 5 * sizeof(double));
    // A[0] of exactly 1 is the sphere marker that meridian_arc tests.
    if (e < 1e-7) {
        A[0] = 1.0;
        return;
    }
    const double e2 = e * e, e4 = e2 * e2, e6 = e4 * e2;
    A[0] = 1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0;
    // The sine series in 2, 4 and 6 phi is regrouped as sin 2phi times a polynomial in cos 2phi,
    // which is why a sixth-order term appears here too.
    A[1] = -(3.0 * e2 / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0) + 35.0 * e6 / 3072.0;
    A[2] = 2.0 * (15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0);
    A[3] = -4.0 * (35.0 * e6 / 3072.0);
    A[4] = 0.0;
}

namespace {
// Turns J1 sin 2x + J2 sin 4x + J3 sin 6x + J4 sin 8x into sin 2x times a cubic in cos 2x, using
// sin 6x = sin 2x (4c^2 - 1) and sin 8x = sin 2x (8c^3 - 4c).
void compose(double J1, double J2, double J3, double J4, double D[4]) {
    D[0] = J1 - J3;
    D[1] = 2.0 * J2 - 4.0 * J4;
    D[2] = 4.0 * J3;
    D[3] = 8.0 * J4;
}
}  // namespace

void footpoint_coefficients(double e, double D[4]) {
    std::memset(D, 0, 4 * sizeof(double));
    // The zeros left here make series_latitude return its argument unchanged.
    if (e < 1e-7) return;
    const double s = std::sqrt(1.0 - e * e);
    const double e1 = (1.0 - s) / (1.0 + s);
    const double e12 = e1 * e1, e13 = e12 * e1, e14 = e13 * e1;
    compose(3.0 * e1 / 2.0 - 27.0 * e13 / 32.0, 21.0 * e12 / 16.0 - 55.0 * e14 / 32.0,
            151.0 * e13 / 96.0, 1097.0 * e14 / 512.0, D);
}

void conformal_coefficients(double e, double D[4]) {
    std::memset(D, 0, 4 * sizeof(double));
    if (e < 1e-7) return;
    const double e2 = e * e, e4 = e2 * e2, e6 = e4 * e2, e8 = e6 * e2;
    compose(e2 / 2.0 + 5.0 * e4 / 24.0 + e6 / 12.0 + 13.0 * e8 / 360.0,
            7.0 * e4 / 48.0 + 29.0 * e6 / 240.0 + 811.0 * e8 / 11520.0,
            7.0 * e6 / 120.0 + 81.0 * e8 / 1120.0, 4279.0 * e8 / 161280.0, D);
}

// Gives the arc from the equator for a unit semi-major axis, so the caller scales by a. sinPhi
// must belong to phi, and |phi| must not exceed pi/2 because the cosine is taken as non-negative.
double meridian_arc(double phi, double sinPhi, const double A[5]) {
    if (A[0] == 1.0) return phi;
    const double cosPhi = std::sqrt(1.0 - sinPhi * sinPhi);
    const double c = 1.0 - 2.0 * sinPhi * sinPhi;
    return A[0] * phi + 2.0 * sinPhi * cosPhi * (((A[4] * c + A[3]) * c + A[2]) * c + A[1]);
}

double series_latitude(double psi, double sinPsi, const double D[4]) {
    if (D[0] == 0.0) return psi;
    // The cosine keeps the sign of cos psi, which is non-negative for |psi| <= pi/2.
    const double cosPsi = std::sqrt(1.0 - sinPsi * sinPsi);
    const double c = 1.0 - 2.0 * sinPsi * sinPsi;
    return psi + 2.0 * sinPsi * cosPsi * (((D[3] * c + D[2]) * c + D[1]) * c + D[0]);
}

// Matches the calloc that creates the records; null is accepted.
void prj_free(Record* r) {
    std::free(r);
}

}  // namespace prj

// Ground points of a radar look, Doppler and attitude quantities on the interpolated orbit.
#include <cmath>

#include "Kepleria.h"

namespace {

constexpr double w = CKepleria::kEarthRate;

struct V3 {
    double x, y, z;
};
V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(double k, V3 a) {
    return {k * a.x, k * a.y, k * a.z};
}
double dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double norm(V3 a) {
    return std::sqrt(dot(a, a));
}
V3 unit(V3 a) {
    return (1.0 / norm(a)) * a;
}
V3 pos(const fVector& v) {
    return {v.x, v.y, v.z};
}
V3 vel(const fVector& v) {
    return {v.vx, v.vy, v.vz};
}
V3 column(const double M[3][3], int j) {
    return {M[0][j], M[1][j], M[2][j]};
}
void set_column(double M[3][3], int j, V3 a) {
    M[0][j] = a.x;
    M[1][j] = a.y;
    M[2][j] = a.z;
}

// Frame velocity of Greenwich vectors: relative to the inertial frame.
V3 frame_velocity(const fVector& s, int system) {
    // Adds w x r while staying in Greenwich axes. At x = 7000 km this is 0.51 km/s in y, enough to
    // turn the orbit normal noticeably.
    if (system == 0) return {s.vx - w * s.y, s.vy + w * s.x, s.vz};
    return vel(s);
}

// The look angle at which S + C + rho (side sin th A - cos th B) lies on the ellipsoid
// (a, a, b). kGeoValid with the point, or kGeoNoPoint when the sphere of 6371 km cannot be
// reached from S or Newton's iteration does not settle on the ellipsoid.
int common_search(V3 S, V3 A, V3 B, V3 C, double rho, int side, double a, double b, V3* out) {
    const double S2 = dot(S, S);
    // Cosine rule in the triangle Earth centre, satellite, ground point, with 40589641 = 6371
    // squared. For |S| = 7000 and rho = 800 it gives 9050359 / 11200000 = 0.808, a starting look
    // angle of about 36.1 degrees from the nadir. For rho = 500 it gives 1.237: the sphere is 629
    // km away, so there is no point. C is left out, as this is only a first guess.
    const double cosStart = (S2 + rho * rho - 40589641.0) / (2.0 * rho * std::sqrt(S2));
    // Written as a negated comparison so that a NaN range is refused along with zero and negative
    // ones.
    if (!(rho > 0.0) || !std::isfinite(cosStart) || cosStart > 1.0 || cosStart < -1.0)
        return kGeoNoPoint;
    double th = std::acos(cosStart);
    V3 q{};
    bool settled = false;
    for (int n = 0; n < 101; ++n) {
        const double st = std::sin(th), ct = std::cos(th);
        const V3 p = S + C + rho * (side * st * A - ct * B);
        // Dividing by the semi-axes turns the ellipsoid into the unit sphere, so the condition to
        // solve is dot(q, q) = 1.
        q = {p.x / a, p.y / a, p.z / b};
        const V3 dp = rho * (side * ct * A + st * B);
        const V3 dq{dp.x / a, dp.y / a, dp.z / b};
        // The derivative of dot(q, q) by the look angle. Where it is zero the point moves along
        // the surface and Newton's step has no size.
        const double den = 2.0 * dot(q, dq);
        if (den == 0.0 || !std::isfinite(den)) return kGeoNoPoint;
        const double d = (1.0 - dot(q, q)) / den;
        // The loop stops before th changes, so q still belongs to the angle just tested. A step of
        // 1e-10 rad at a range of 800 km moves the point by 8e-8 km.
        if (std::fabs(d) <= 1e-10) {
            settled = true;
            break;
        }
        th += d;
    }
    // A small step alone proves little, since a very large den also makes d small; the point
    // itself must lie on the ellipsoid.
    if (!settled || std::fabs(dot(q, q) - 1.0) > 1e-8) return kGeoNoPoint;
    *out = {a * q.x, a * q.y, b * q.z};
    return kGeoValid;
}

Geopoint initial_point() {
    Geopoint g;
    g.a = 6378.137;
    g.f = 0.003352810664775582;
    g.x = 6378.137;
    g.y = g.z = 0;
    g.latitude = g.longitude = g.height = 0;
    g.kind = 0;
    return g;
}

// Leaves a and f as they were and clears the rest, so a caller can't take coordinates of an
// earlier look for a result.
void mark_invalid(Geopoint& g) {
    g.x = g.y = g.z = 0;
    g.latitude = g.longitude = g.height = 0;
    g.kind = -1;
}

void to_degrees(Geopoint& g) {
    g.CalcGeodetic();
    g.latitude /= CKepleria::kDegree;
    g.longitude /= CKepleria::kDegree;
}

// Look direction of GeoLocation and centroid from the attitude angles.
void attitude_axes(V3 T, V3 N, V3 R, double alpha, double beta, double gamma, V3* A, V3* B) {
    // A and B stay perpendicular unit vectors for any angles, which keeps the look vector in
    // common_search exactly rho long. With all angles 0, A is N and B is R, so the look swings
    // across the track. beta turns A about R, gamma lifts A towards R and alpha tips B towards T.
    const double sa = std::sin(alpha), ca = std::cos(alpha), sb = std::sin(beta),
                 cb = std::cos(beta), sg = std::sin(gamma), cg = std::cos(gamma);
    *A = (-sb * cg) * T + (cb * cg) * N + sg * R;
    *B = (sb * sg * ca + cb * sa) * T + (sb * sa - cb * sg * ca) * N + (ca * cg) * R;
}

}  // namespace

// Fills the columns with the velocity direction, the orbit normal and their cross product, and
// returns the distance from the centre. The third column is the true vertical only where the
// velocity is perpendicular to the radius. Position and velocity must be neither zero nor
// parallel, or the columns become NaN.
double CKepleria::matr_bariz(const fVector& v, double M[3][3]) {
    const V3 r = pos(v), vv = vel(v);
    const V3 vh = unit(vv);
    const V3 h = unit(cross(r, vv));
    set_column(M, 0, vh);
    set_column(M, 1, h);
    set_column(M, 2, cross(vh, h));
    return norm(r);
}

// Like matr_bariz, but the radius is kept exact and the first column is the horizontal direction
// along the track.
double CKepleria::matr_barizRECT(const fVector& v, double M[3][3]) {
    const V3 r = pos(v), vv = vel(v);
    const V3 rh = unit(r);
    const V3 h = unit(cross(r, vv));
    set_column(M, 0, cross(h, rh));
    set_column(M, 1, h);
    set_column(M, 2, rh);
    return norm(r);
}

int CKepleria::GeoLocation(Geopoint& out, double t, double range, int side, double alpha,
                           double beta, double gamma) {
    out = initial_point();
    if (!IsOrbitReady()) {
        mark_invalid(out);
        return kGeoNoOrbit;
    }
    // Times after the newest node are refused here, whereas GeoProssess and the Doppler functions
    // put no limit on t.
    if (t > m_state.time) {
        mark_invalid(out);
        return kGeoNoPoint;
    }
    const fVector S = Lagrange(&t, 7);
    // The position stays as interpolated; only the velocity is replaced, so the axes follow the
    // inertial motion in either system.
    fVector fr = S;
    const V3 V = frame_velocity(S, m_system);
    fr.vx = V.x;
    fr.vy = V.y;
    fr.vz = V.z;
    double M[3][3];
    matr_barizRECT(fr, M);
    V3 A, B;
    attitude_axes(column(M, 0), column(M, 1), column(M, 2), alpha, beta, gamma, &A, &B);
    V3 P;
    const int st = common_search(pos(S), A, B, V3{0, 0, 0}, range, side, m_a, m_b, &P);
    if (st != kGeoValid) {
        mark_invalid(out);
        return st;
    }
    out.x = P.x;
    out.y = P.y;
    out.z = P.z;
    if (m_system == 1) {
        // The sidereal angle must be that of the interpolated moment, hence S.day and S.time. The
        // zero velocity does no harm, as only the position is read back.
        fVector g{P.x, P.y, P.z, 0, 0, 0, S.day, S.time, 0};
        g = ABS_Grnv(g);
        out.x = g.x;
        out.y = g.y;
        out.z = g.z;
    }
    to_degrees(out);
    return kGeoValid;
}

Geopoint CKepleria::GeoLocation(double t, double range, int side, double alpha, double beta,
                                double gamma) {
    Geopoint g;
    GeoLocation(g, t, range, side, alpha, beta, gamma);
    return g;
}

// The range rate fixes the angle psi between the look and the velocity, and the search then runs
// round that cone. With speed 7.5, rate 0.75 and range 800, cos psi is 0.1: the cone's circle is
// centred 80 km behind the satellite, because an opening range means a point already passed, and
// its radius is 800 * sin psi = 796 km.
int CKepleria::GeoProssess(Geopoint& out, double t, double range, double rangeRate, int side) {
    out = initial_point();
    if (!IsOrbitReady()) {
        mark_invalid(out);
        return kGeoNoOrbit;
    }
    const fVector S = Lagrange(&t, 7);
    const double speed = norm(vel(S));
    const double c = rangeRate / speed;
    // Tested after the division because a zero speed or a NaN rate fails these comparisons too. A
    // rate larger than the speed fits no direction.
    if (!(speed > 0.0) || !(c >= -1.0 && c <= 1.0)) {
        mark_invalid(out);
        return kGeoNoPoint;
    }
    const double psi = std::acos(c);
    double M[3][3];
    matr_bariz(S, M);
    const V3 Vh = column(M, 0), N = column(M, 1), W = column(M, 2);
    V3 P;
    const int st = common_search(pos(S), N, W, (-range * std::cos(psi)) * Vh, range * std::sin(psi),
                                 side, m_a, m_b, &P);
    if (st != kGeoValid) {
        mark_invalid(out);
        return st;
    }
    out.x = P.x;
    out.y = P.y;
    out.z = P.z;
    to_degrees(out);
    return kGeoValid;
}

Geopoint CKepleria::GeoProssess(double t, double range, double rangeRate, int side) {
    Geopoint g;
    GeoProssess(g, t, range, rangeRate, side);
    return g;
}

namespace {
// Stores the status if the caller wants it and forces the result to 0 for any status but
// kGeoValid.
double report(int* status, int value, double result) {
    if (status) *status = value;
    return value == kGeoValid ? result : 0.0;
}
}  // namespace

// Finds the ground point as GeoLocation does, then projects the inertial velocity of the point
// relative to the satellite onto the look. The result is positive while the range opens.
double CKepleria::centroid(double t, double range, double alpha, double beta, double gamma,
                           int side, int* status) {
    if (!IsOrbitReady()) return report(status, kGeoNoOrbit, 0);
    const fVector S = Lagrange(&t, 7);
    const V3 V = frame_velocity(S, m_system);
    fVector fr = S;
    fr.vx = V.x;
    fr.vy = V.y;
    fr.vz = V.z;
    double M[3][3];
    matr_barizRECT(fr, M);
    V3 A, B;
    attitude_axes(column(M, 0), column(M, 1), column(M, 2), alpha, beta, gamma, &A, &B);
    V3 P;
    const int st = common_search(pos(S), A, B, V3{0, 0, 0}, range, side, m_a, m_b, &P);
    if (st != kGeoValid) return report(status, st, 0);
    const V3 d = P - pos(S);
    // The rotation velocity of the point; zero on the Earth's axis.
    const V3 wp{-w * P.y, w * P.x, 0.0};
    return report(status, kGeoValid, dot(wp - V, d) / norm(d));
}

double CKepleria::centroid_NEW(double t, double range, double alpha, double beta, double, int side,
                               int* status) {
    if (!IsOrbitReady()) return report(status, kGeoNoOrbit, 0);
    const fVector S = Lagrange(&t, 7);
    const V3 V = frame_velocity(S, m_system);
    fVector fr = S;
    fr.vx = V.x;
    fr.vy = V.y;
    fr.vz = V.z;
    double M[3][3];
    matr_bariz(fr, M);
    const V3 Vh = column(M, 0), N = column(M, 1), W = column(M, 2);
    const double sa = std::sin(alpha), ca = std::cos(alpha), sb = std::sin(beta),
                 cb = std::cos(beta);
    const V3 A = (sb * ca) * Vh + cb * N - (sb * sa) * W;
    const V3 B = sa * Vh + ca * W;
    V3 P;
    const int st = common_search(pos(S), A, B, V3{0, 0, 0}, range, side, m_a, m_b, &P);
    if (st != kGeoValid) return report(status, st, 0);
    const V3 d = P - pos(S);
    // Here the satellite's stored velocity is projected onto the direction to the point, so
    // closing range is positive, the opposite sign to centroid.
    return report(status, kGeoValid, dot(vel(S), d) / norm(d));
}

double CKepleria::radial_speed(double t, double latitude, double longitude, double height,
                               double* range, int* status) {
    if (!IsOrbitReady()) {
        if (range) *range = 0;
        return report(status, kGeoNoOrbit, 0);
    }
    const fVector S = Lagrange(&t, 7);
    const double phi = latitude * kDegree, lam = longitude * kDegree;
    const double sp = std::sin(phi), cp = std::cos(phi);
    // The first constant is 1 - e2 and 6335.439 is a times it, which gives the usual geodetic to
    // Cartesian formulas. At latitude 90 and height 0, z is 6335.439 / 0.996647 = 6356.752 km, the
    // polar radius. SetEllipsoid has no effect on these values.
    const double m = std::sqrt(0.9933056200098027 * sp * sp + cp * cp);
    const V3 P{(6378.137 / m + height) * cp * std::cos(lam),
               (6378.137 / m + height) * cp * std::sin(lam), (6335.439327292463 / m + height) * sp};
    const V3 d = pos(S) - P;
    const double n = norm(d);
    if (range) *range = n;
    if (!(n > 0.0)) return report(status, kGeoNoPoint, 0);
    return report(status, kGeoValid, dot(vel(S), d) / n);
}

double CKepleria::attitude(double t, double* pitch, double* yaw, double* roll, int* status) {
    if (pitch) *pitch = 0;
    if (yaw) *yaw = 0;
    if (roll) *roll = 0;
    if (!IsOrbitReady()) return report(status, kGeoNoOrbit, 0);
    const fVector S = Lagrange(&t, 7);
    V3 frame, u;
    // frame becomes the inertial velocity and u the velocity relative to the ground, whichever of
    // the two is stored. The angles of u in the axes built from frame are the result, in radians.
    if (m_system != 0) {
        frame = vel(S);
        u = {S.vx + w * S.y, S.vy - w * S.x, S.vz};
    } else {
        frame = {S.vx - w * S.y, S.vy + w * S.x, S.vz};
        u = vel(S);
    }
    fVector fr = S;
    fr.vx = frame.x;
    fr.vy = frame.y;
    fr.vz = frame.z;
    double M[3][3];
    matr_barizRECT(fr, M);
    const double uT = dot(u, column(M, 0)), uN = dot(u, column(M, 1)), uR = dot(u, column(M, 2));
    const double uh = std::sqrt(uT * uT + uN * uN);
    const double speed = std::sqrt(uT * uT + uN * uN + uR * uR);
    if (!(uh > 0.0)) return report(status, kGeoNoPoint, 0);
    // Rounding can carry the ratio just past 1, where acos gives NaN. The yaw has no sign: it lies
    // between 0 and pi.
    if (yaw) *yaw = std::acos(std::fmax(-1.0, std::fmin(1.0, uT / uh)));
    if (pitch) *pitch = std::atan(uR / uh);
    return report(status, kGeoValid, speed);
}

void CKepleria::PitchYaw(double t, double range1, double rangeRate1, double range2,
                         double rangeRate2, double* pitch, double* yaw, int side, int* status) {
    if (pitch) *pitch = 0;
    if (yaw) *yaw = 0;
    Geopoint P1, P2;
    const int s1 = GeoProssess(P1, t, range1, rangeRate1, side);
    // The second look is tried only after a valid first one, so the status tells of the first
    // failure.
    const int s2 = s1 == kGeoValid ? GeoProssess(P2, t, range2, rangeRate2, side) : s1;
    if (s2 != kGeoValid) {
        report(status, s2, 0);
        return;
    }
    const fVector S = Lagrange(&t, 7);
    double M[3][3];
    matr_bariz(S, M);
    // The normal of the plane through both looks; swapping the factors would reverse it. With both
    // range rates 0 each look is perpendicular to the velocity, so the normal lies along it, the
    // pitch is 0 and the yaw 0 or 180 degrees.
    const V3 n0 = cross(V3{P2.x, P2.y, P2.z} - pos(S), V3{P1.x, P1.y, P1.z} - pos(S));
    const double nn = norm(n0);
    // Two identical looks span no plane.
    if (!(nn > 0.0)) {
        report(status, kGeoNoPoint, 0);
        return;
    }
    const V3 n = (1.0 / nn) * n0;
    const double nV = dot(n, column(M, 0)), nN = dot(n, column(M, 1)), nW = dot(n, column(M, 2));
    const double wv = std::sqrt(nV * nV + nN * nN);
    if (!(wv > 0.0)) {
        report(status, kGeoNoPoint, 0);
        return;
    }
    if (yaw) *yaw = std::acos(std::fmax(-1.0, std::fmin(1.0, nV / wv))) / kDegree;
    if (pitch) *pitch = std::atan(nW / wv) / kDegree;
    report(status, kGeoValid, 0);
}

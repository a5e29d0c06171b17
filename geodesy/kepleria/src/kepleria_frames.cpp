// Orbit records: accessors, inertial and Greenwich frames, Kepler elements, ground points.
#include <cmath>

#include "Kepleria.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double w = CKepleria::kEarthRate;

// Turns the axes about z by theta, then takes w x r off the velocity to make it relative to the
// turning Earth. The w terms use the turned o.x and o.y, so the position must come first. With
// theta 0, x = 7000 km and vy = 7.5 km/s give vy = 7.5 - 0.5104 = 6.9896 km/s.
fVector rotate_to_greenwich(const fVector& v, double theta) {
    const double c = std::cos(theta), s = std::sin(theta);
    fVector o = v;
    o.x = v.x * c + v.y * s;
    o.y = -v.x * s + v.y * c;
    o.z = v.z;
    o.vx = v.vx * c + v.vy * s + w * o.y;
    o.vy = -v.vx * s + v.vy * c - w * o.x;
    o.vz = v.vz;
    return o;
}

// Undoes rotate_to_greenwich for the same theta; the w terms again need the position already
// turned.
fVector rotate_to_inertial(const fVector& v, double theta) {
    const double c = std::cos(theta), s = std::sin(theta);
    fVector o = v;
    o.x = v.x * c - v.y * s;
    o.y = v.x * s + v.y * c;
    o.z = v.z;
    o.vx = v.vx * c - v.vy * s - w * o.y;
    o.vy = v.vx * s + v.vy * c + w * o.x;
    o.vz = v.vz;
    return o;
}

// The time counts from day 1, so the whole days before v.day come off first and the two must
// agree. Day 2 with time 90000 s leaves 3600 s, which adds 0.2625 rad to the angle at 0 h.
double theta_of(const fVector& v) {
    return CKepleria::StarTime(v.day) + w * (v.time - (v.day - 1.0) * 86400.0);
}

fVector from_ephemeris(const Ephemeris_Struct* e) {
    fVector v{e->x, e->y, e->z, e->vx, e->vy, e->vz, 0, 0, 0};
    return v;
}

void to_ephemeris(const fVector& v, Ephemeris_Struct* e) {
    e->x = v.x;
    e->y = v.y;
    e->z = v.z;
    e->vx = v.vx;
    e->vy = v.vy;
    e->vz = v.vz;
}
}  // namespace

CKepleria::CKepleria() = default;

void CKepleria::GetEllipsoid(double* a, double* b) const {
    if (a) *a = m_a;
    if (b) *b = m_b;
}

void CKepleria::SetEllipsoid(double a, double b) {
    m_a = a;
    m_b = b;
}

// The pointer leads into the object, so writing through it changes the orbit. Index 0 of the
// history is its oldest node.
fVector* CKepleria::GetfVector(int which) {
    if (which == 0) return &m_state;
    if (which == 1) return &m_history[0];
    return nullptr;
}

double CKepleria::dGetSat_radius() const {
    return std::sqrt(m_state.x * m_state.x + m_state.y * m_state.y + m_state.z * m_state.z);
}

// Evaluates a polynomial in centuries of 36525 days from day 0.5, in degrees, and keeps the
// fraction of a turn. Day 1 gives about 100.184 degrees, returned as 1.7485 rad.
double CKepleria::StarTime(double day) {
    const double T = (day - 0.5) / 36525.0;
    const double S0 = 99.6909833 + 36000.7689 * T + 0.00038708 * T * T;
    const double turns = S0 / 360.0;
    return kTwoPi * (turns - std::trunc(turns));
}

fVector CKepleria::ABS_Grnv(const fVector& v) {
    return rotate_to_greenwich(v, theta_of(v));
}

fVector CKepleria::ABS_Grnv(const fVector& v, double S0deg) {
    return rotate_to_greenwich(v, (v.time - (v.day - 1.0) * 86400.0) * w + S0deg * kDegree);
}

fVector CKepleria::ABS_GrnvR_t(const fVector& v, double angle0deg, double t0) {
    return rotate_to_greenwich(v, (v.time - t0) * w + angle0deg * kDegree);
}

fVector CKepleria::Grnv_ABS(const fVector& v) {
    return rotate_to_inertial(v, theta_of(v));
}

void CKepleria::ABS_to_Grinvich(const Ephemeris_Struct* in, Ephemeris_Struct* out) {
    const double theta = StarTime(in->date.dayNumber) + w * in->date.seconds;
    // Rotated before the copy, so in and out may be the same record. The angle comes from the
    // date's dayNumber and seconds, not from the record's own day and seconds.
    const fVector r = rotate_to_greenwich(from_ephemeris(in), theta);
    *out = *in;
    to_ephemeris(r, out);
    out->frame = 0;
}

void CKepleria::Grinvich_to_ABS(const Ephemeris_Struct* in, Ephemeris_Struct* out) {
    const double theta = StarTime(in->date.dayNumber) + w * in->date.seconds;
    const fVector r = rotate_to_inertial(from_ephemeris(in), theta);
    *out = *in;
    to_ephemeris(r, out);
    out->frame = 1;
}

// Builds radial and transverse speed from the conic equation, then turns them by node, inclination
// and argument of latitude. out->frame is an input: 0 asks for Greenwich axes, other values keep
// inertial ones. p must be positive. With a = 7000 and e = 0, r is 7000 km, vr is 0 and vt is
// sqrt(398600.398 / 7000) = 7.546 km/s.
void CKepleria::Elements_to_Ephemeris(Ephemeris_Struct* out, const Elements_Struct* in) {
    const double a = in->a, e = in->e, i = in->i, O = in->omega, u = in->u, nu = in->nu;
    const double p = a * (1.0 - e * e);
    const double r = p / (1.0 + e * std::cos(nu));
    const double k = std::sqrt(kMu / p);
    const double vr = k * e * std::sin(nu);
    const double vt = k * (1.0 + e * std::cos(nu));
    const double cu = std::cos(u), su = std::sin(u), cO = std::cos(O), sO = std::sin(O),
                 ci = std::cos(i), si = std::sin(i);
    const double R[3] = {cu * cO - su * sO * ci, cu * sO + su * cO * ci, su * si};
    const double T[3] = {-su * cO - cu * sO * ci, -su * sO + cu * cO * ci, cu * si};
    Ephemeris_Struct inertial = *out;
    inertial.date = in->date;
    inertial.day = in->date.dayNumber;
    inertial.seconds = in->date.seconds;
    inertial.x = r * R[0];
    inertial.y = r * R[1];
    inertial.z = r * R[2];
    inertial.vx = vr * R[0] + vt * T[0];
    inertial.vy = vr * R[1] + vt * T[1];
    inertial.vz = vr * R[2] + vt * T[2];
    if (out->frame == 0) {
        ABS_to_Grinvich(&inertial, out);
    } else {
        *out = inertial;
    }
}

void CKepleria::Ephemeris_to_Elements(const Ephemeris_Struct* in, Elements_Struct* out) {
    Ephemeris_Struct work = *in;
    if (in->frame == 0) Grinvich_to_ABS(in, &work);
    const double x = work.x, y = work.y, z = work.z, vx = work.vx, vy = work.vy, vz = work.vz;
    const double r = std::sqrt(x * x + y * y + z * z);
    const double v = std::sqrt(vx * vx + vy * vy + vz * vz);
    const double hx = y * vz - z * vy, hy = z * vx - x * vz, hz = x * vy - y * vx;
    const double h = std::sqrt(hx * hx + hy * hy + hz * hz);
    // The ascending node lies along z x h = (-hy, hx), hence these arguments.
    double O = std::atan2(hx, -hy);
    if (O < 0) O += kTwoPi;
    const double i = std::acos(hz / h);
    const double q = r * v * v / kMu;
    const double a = r / (2.0 - q);
    const double rv = x * vx + y * vy + z * vz;
    const double c = std::sqrt(r * r * v * v - rv * rv) / (r * v);
    const double e = std::sqrt(std::fmax(0.0, 1.0 - (2.0 - q) * q * c * c));
    double nu = 0.0;
    // A circular orbit has no perigee to count from, so nu stays 0 instead of dividing by e.
    if (e > 1e-12) {
        nu = std::atan2(rv / (r * v) * q * c / e, (q * c * c - 1.0) / e);
        if (nu < 0) nu += kTwoPi;
    }
    // For an equatorial orbit the argument of latitude is counted from the x axis.
    const double si = std::sin(i);
    double u = std::fabs(si) > 1e-12
                   ? std::atan2(z / (r * si), (x * std::cos(O) + y * std::sin(O)) / r)
                   : std::atan2(y, x) - O;
    if (u < 0) u += kTwoPi;
    out->a = a;
    out->e = e;
    out->i = i;
    out->omega = O;
    out->u = u;
    out->nu = nu;
}

// Closed form without iteration: starts from the geocentric latitude and adds the angle between
// normal and radius, scaled by R / r. R is the ellipsoid's radius in that direction, a at the
// equator and a * (1 - f) at the poles. The centre itself (r = 0) gives NaN.
void Geopoint::CalcGeodetic() {
    const double r = std::sqrt(x * x + y * y + z * z);
    const double phic = std::asin(z / r);
    const double e2 = 2.0 * f - f * f;
    const double c = std::cos(phic), s = std::sin(phic);
    const double R = a * std::sqrt(1.0 - e2) / std::sqrt(1.0 - e2 * c * c);
    const double k = e2 * s * c / (1.0 - e2 * c * c);
    const double d = k * R / r;
    latitude = phic + d;
    longitude = std::atan2(y, x);
    if (longitude < 0) longitude += kTwoPi;
    height = (1.0 - d * k / 2.0) * (r - R);
    kind = 0;
}

void Geopoint::CalcGeocentric() {
    CalcGeodetic();
    const double e2 = 2.0 * f - f * f;
    if (latitude != 0.0) latitude = std::atan(std::tan(latitude) * (1.0 - e2));
    kind = 1;
}

// Orbit propagation: J2 gravity and drag, Runge-Kutta start-up, Adams-Bashforth-Moulton steps.
#include <cmath>

#include "Kepleria.h"
#include "MathFunctions.h"

namespace {

constexpr double kK = -4133214.32438489;
constexpr double kCentral = 62.5647465;
constexpr double kGravityScale = 6371.0;
// kCentrifugal is the square of half this value (0.000072921158 squared is about 5.3175e-9), so
// the two must change together.
constexpr double kCoriolis = 0.000145842316;
constexpr double kCentrifugal = 5.31749528e-9;
constexpr double kDragRadius = 6378.245;
constexpr double kDragFlat = 0.000670466385781764;
constexpr double kDragCeiling = 20000.0;

// The bounds are in km, while k1 and k2 act on metres above lower.
struct Band {
    double lower, upper, rho0, k1, k2;
};
// An altitude of exactly 0 km takes the lowest band.
constexpr Band kBands[8] = {
    {0, 20, 1.225e9, -2.639e-9, 7.825e-5},    {20, 60, 8.91e6, 4.407e-10, 1.6375e-4},
    {60, 100, 2.578e5, -2.56e-9, 5.905e-5},   {100, 150, 406.1, 1.469e-9, 1.718e-4},
    {150, 300, 2.13, 8.004e-11, 3.734e-5},    {300, 600, 0.04764, 7.111e-12, 1.547e-5},
    {600, 900, 0.008726, 1.831e-12, 9.28e-6}, {900, 20000, 0.0006367, 0, 9.54e-6}};

// Weights run from the newest derivative to the oldest. They add up to 1, as those of kAM do, so
// the time field, whose derivative is 1, advances by h per step.
constexpr double kAB[8] = {434241.0 / 120960,   -1152169.0 / 120960, 2183877.0 / 120960,
                           -2664477.0 / 120960, 2102243.0 / 120960,  -1041723.0 / 120960,
                           295767.0 / 120960,   -36799.0 / 120960};
constexpr double kAM[8] = {36799.0 / 120960,  139849.0 / 120960, -121797.0 / 120960,
                           123133.0 / 120960, -88547.0 / 120960, 41499.0 / 120960,
                           -11351.0 / 120960, 1375.0 / 120960};

// The seven integrated fields of a vector, in order x, y, z, vx, vy, vz, time.
double& field(fVector& v, int i) {
    double* p[7] = {&v.x, &v.y, &v.z, &v.vx, &v.vy, &v.vz, &v.time};
    return *p[i];
}
double field(const fVector& v, int i) {
    const double p[7] = {v.x, v.y, v.z, v.vx, v.vy, v.vz, v.time};
    return p[i];
}

// Starting from a copy of v carries day and drag through unscaled, since field() reaches neither.
fVector add_scaled(const fVector& v, const fVector& d, double k) {
    fVector o = v;
    for (int i = 0; i < 7; ++i) field(o, i) += k * field(d, i);
    return o;
}

}  // namespace

fVector CKepleria::right(const fVector& v) const {
    const double c = m_system == 0 ? kCoriolis : 0.0;
    const double w2 = m_system == 0 ? kCentrifugal : 0.0;
    const double r2 = v.x * v.x + v.y * v.y + v.z * v.z;
    const double r = std::sqrt(r2);
    const double speed = std::sqrt(v.vx * v.vx + v.vy * v.vy + v.vz * v.vz);
    const double g = kGravityScale / (r2 * r);
    // kK is negative, so at z = 0 the J2 part adds to the central pull. The position must not be
    // the origin, because r2 is a divisor.
    const double q = (kK * (5.0 * v.z * v.z / r2 - 1.0) / r2 + kCentral) * g;
    // The reference radius shrinks with the squared sine of the latitude, from 6378.245 km at the
    // equator to about 6356.863 km at the poles.
    const double alt = r - kDragRadius * (1.0 - kDragFlat * 5.0 * v.z * v.z / r2);
    double u = 0.0;
    if (v.drag != 0.0 && alt >= 0.0 && alt <= kDragCeiling) {
        for (const Band& b : kBands) {
            if ((alt > b.lower || (b.lower == 0.0 && alt == 0.0)) && alt <= b.upper) {
                // At 700 km the 600..900 band applies: hm = 100000, the exponent is about -0.91
                // and rho0 is scaled by about 0.40.
                const double hm = (alt - b.lower) * 1000.0;
                u = b.rho0 * std::exp((b.k1 * hm - b.k2) * hm) * v.drag * speed;
                break;
            }
        }
    }
    fVector f{};
    f.x = v.vx;
    f.y = v.vy;
    f.z = v.vz;
    f.vx = (w2 - q) * v.x + c * v.vy - u * v.vx;
    f.vy = (w2 - q) * v.y - c * v.vx - u * v.vy;
    f.vz = (2.0 * kK * g / r2 - q) * v.z - u * v.vz;
    f.day = v.day;
    f.time = 1.0;
    f.drag = v.drag;
    return f;
}

fVector CKepleria::runceK(const fVector& v, double h) const {
    const fVector k1 = right(v);
    const fVector k2 = right(add_scaled(v, k1, h / 2.0));
    const fVector k3 = right(add_scaled(v, k2, h / 2.0));
    const fVector k4 = right(add_scaled(v, k3, h));
    fVector o = v;
    for (int i = 0; i < 7; ++i)
        field(o, i) +=
            h * (field(k1, i) + 2.0 * field(k2, i) + 2.0 * field(k3, i) + field(k4, i)) / 6.0;
    return o;
}

// Fills the history backwards in time from v: slot 7 holds the derivative at v, slot 0 the one at
// v - 7h. Four quarter steps per slot keep the start-up error small.
void CKepleria::adamsR(const fVector& v, double h) {
    fVector w = v;
    for (int k = 7; k >= 0; --k) {
        m_history[k] = right(w);
        for (int j = 0; j < 4; ++j) w = runceK(w, -h / 4.0);
    }
}

// Predicts with kAB, evaluates the derivative there, corrects with kAM and evaluates again. Slot 7
// must hold the derivative at v and the slots must lie h apart, so adamsR has to run first with
// the same h.
fVector CKepleria::adams(fVector& v, double h) {
    fVector p = v;
    for (int i = 0; i < 7; ++i) {
        double s = 0.0;
        for (int k = 0; k < 8; ++k) s += kAB[k] * field(m_history[7 - k], i);
        field(p, i) = field(v, i) + h * s;
    }
    const fVector fs = right(p);
    fVector n = v;
    for (int i = 0; i < 7; ++i) {
        double s = kAM[0] * field(fs, i);
        for (int k = 0; k < 7; ++k) s += kAM[k + 1] * field(m_history[7 - k], i);
        field(n, i) = field(v, i) + h * s;
    }
    v = n;
    // The shift drops the oldest derivative and must come before slot 7 is overwritten.
    for (int k = 0; k < 7; ++k) m_history[k] = m_history[k + 1];
    m_history[7] = right(v);
    return v;
}

fVector CKepleria::prog(double span) {
    double h = m_step;
    // A zero step never covers a span: refused, as are spans and steps that are not numbers.
    if (h == 0.0 || !std::isfinite(h) || !std::isfinite(span)) {
        m_orbit = 0;
        return m_state;
    }
    if ((span < 0) != (h < 0) && span != 0.0) h = -h;
    adamsR(m_state, h);
    double sum = 0.0;
    // At least one step is made, and the last may pass the span: 241 s with h = 120 ends at 360 s.
    do {
        adams(m_state, h);
        sum += h;
    } while (std::fabs(sum) < std::fabs(span));
    m_orbit = 1;
    return m_state;
}

void CKepleria::InitLagrange(const fVector* v, double span, int system) {
    // Exactly 120 s is not above the limit, so it is halved into two steps of 60 s.
    const double step = std::fabs(span) > 120.0 ? Sign(span) * 120.0 : span / 2.0;
    InitLagrange(v, span, step, system);
}

void CKepleria::InitLagrange(const fVector* v, double span, double step, int system) {
    if (!v) return;
    m_state = *v;
    m_system = system;
    m_step = step;
    prog(span);
}

// A null v keeps the current state. The orbit counts as not ready until prog succeeds.
void CKepleria::SetProgParam(const fVector* v, double step, int system) {
    if (v) m_state = *v;
    m_step = step;
    m_system = system;
    m_orbit = 0;
}

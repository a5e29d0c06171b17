// Ground-to-image: the time at which the satellite sees a ground point under the record's
// Doppler (or at zero Doppler) by a secant search over time; the slant range at that time.
#include <algorithm>
#include <cmath>

#include "Orthogen.h"

namespace {

constexpr double kTimeResolution = 1e-6;  // s

struct Eval {
    double f;
    double range;
};

Eval doppler_condition(const Geocod_Data_Struct* d, const Geopoint& G, const fVector& S) {
    const double dx = G.x - S.x, dy = G.y - S.y, dz = G.z - S.z;
    const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double k = (r - d->near_slant_range) * d->sampling_rate * 2 / kLightSpeedKmS;
    const double fd = d->dop_xy[0] + d->dop_xy[3] * k + d->dop_xy[6] * k * k;
    const double vr = fd * d->wave_length / (-1000.0) * 0.5;
    return {(dx * S.vx + dy * S.vy + dz * S.vz) / r + vr, r};
}

Eval zero_doppler_condition(const Geopoint& G, const fVector& S) {
    const double dx = G.x - S.x, dy = G.y - S.y, dz = G.z - S.z;
    return {dx * S.vx + dy * S.vy + dz * S.vz, std::sqrt(dx * dx + dy * dy + dz * dz)};
}

template <class Condition>
double secant(CKepleria& orbit, double* t, int order, int limit, Condition cond) {
    if (!t || !std::isfinite(*t)) return kReverseNoConvergence;
    // The propagated nodes span 7 steps back from the newest one; a search that runs a further
    // span away from them extrapolates the orbit past meaning and fails.
    const double newest = orbit.m_state.time, reach = 7 * std::fabs(orbit.getStep());
    const double lo = std::min(newest, newest - 7 * orbit.getStep()) - reach;
    const double hi = std::max(newest, newest - 7 * orbit.getStep()) + reach;
    double time = *t;
    Eval e0 = cond(orbit.Lagrange(&time, order));
    double h = 0.1;
    for (int count = 0;;) {
        time += h;
        const Eval e1 = cond(orbit.Lagrange(&time, order));
        *t = time;
        if (!(time >= lo && time <= hi)) return kReverseNoConvergence;
        if (!std::isfinite(e1.f)) return kReverseNoConvergence;
        if (std::fabs(e1.f) <= 1e-5) return e1.range;
        const double slope = (e1.f - e0.f) / h;
        // Times near 4e9 s resolve to about 0.5 us: a step below kTimeResolution is as close
        // as the time scale can get, and counts as convergence.
        if (slope == 0 || !std::isfinite(slope))
            return std::fabs(h) <= kTimeResolution ? e1.range : kReverseNoConvergence;
        const double next = -e1.f / slope;
        if (std::fabs(next) <= kTimeResolution) return e1.range;
        if (++count >= limit) return kReverseNoConvergence;
        h = next;
        e0 = e1;
    }
}

}  // namespace

double COrthogen::GeoLocation_Reverse(const Geocod_Data_Struct* d, const Geopoint& G, double* t, int order) {
    if (!d) return kReverseNoConvergence;
    return secant(m_kepleria, t, order, kReverseDopplerSteps,
                  [&](const fVector& S) { return doppler_condition(d, G, S); });
}

double COrthogen::Reverse_Geocoding(const Geopoint& G, double* t, int order) {
    return secant(m_kepleria, t, order, kReverseZeroDopplerSteps,
                  [&](const fVector& S) { return zero_doppler_condition(G, S); });
}

// Ground-to-image: the time at which the satellite sees a ground point under the record's
// Doppler (or at zero Doppler) by a secant search over time; the slant range at that time.
#include <algorithm>
#include <cmath>

#include "ImageFrame.h"
#include "Orthogen.h"
#include "ThreadContext.h"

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

template <class State, class Condition>
double secant(const CKepleria& orbit, double* t, int limit, State state, Condition cond,
              double h0 = 0.1) {
    if (!t || !std::isfinite(*t)) return kReverseNoConvergence;
    // The propagated nodes span 7 steps back from the newest one; a search that runs a further
    // span away from them extrapolates the orbit past meaning and fails.
    const double newest = orbit.m_state.time, reach = 7 * std::fabs(orbit.getStep());
    const double lo = std::min(newest, newest - 7 * orbit.getStep()) - reach;
    const double hi = std::max(newest, newest - 7 * orbit.getStep()) + reach;
    double time = *t;
    Eval e0 = cond(state(time));
    double h = h0 != 0 && std::isfinite(h0) ? h0 : 0.1;
    for (int count = 0;;) {
        time += h;
        const Eval e1 = cond(state(time));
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

// The object's interpolation (it keeps the last state).
auto member_state(CKepleria& k, int order) {
    return [&k, order](double time) { return k.Lagrange(&time, order); };
}

// Read-only interpolation from the propagation history.
auto static_state(const CKepleria& k, int order) {
    return [&k, order](double time) {
        fVectorSimple s{};
        CKepleria::s_Lagrange_m_Fv_t(k, s, k.m_state.time - time, order);
        fVector v{};
        v.x = s.x;
        v.y = s.y;
        v.z = s.z;
        v.vx = s.vx;
        v.vy = s.vy;
        v.vz = s.vz;
        v.time = time;
        return v;
    };
}

fVector to_vector(const fVectorSimple& s, double time) {
    fVector v{};
    v.x = s.x;
    v.y = s.y;
    v.z = s.z;
    v.vx = s.vx;
    v.vy = s.vy;
    v.vz = s.vz;
    v.time = time;
    return v;
}

// Order-4 interpolation from the propagation history.
auto pow4_state(const CKepleria& k) {
    return [&k](double time) {
        fVectorSimple s{};
        CKepleria::s_Lagrange4_m_Fv_t(k, s, k.m_state.time - time);
        return to_vector(s, time);
    };
}

// An interpolation function of the caller.
auto opt_state(const CKepleria& k, LagrangeOptFun fun) {
    return [&k, fun](double time) {
        fVector v{};
        if (fun) fun(k, v, time);
        v.time = time;
        return v;
    };
}

// Context forms: the search starts at the context's time and leaves the time, the state of
// its last interpolation (time in caller[0]) and the result in the context.
template <class State>
auto context_state(ThreadContext& c, State inner) {
    return [&c, inner](double time) {
        const fVector v = inner(time);
        c.state.caller[0] = time;
        c.state.x = v.x;
        c.state.y = v.y;
        c.state.z = v.z;
        c.state.vx = v.vx;
        c.state.vy = v.vy;
        c.state.vz = v.vz;
        return v;
    };
}

template <class State>
double context_search(const CKepleria& k, ThreadContext& c, int limit, State state,
                      const Geocod_Data_Struct* d, double h0 = 0.1) {
    double t = c.time;
    auto doppler = [&](const fVector& S) { return doppler_condition(d, c.point, S); };
    auto zero = [&](const fVector& S) { return zero_doppler_condition(c.point, S); };
    const double r =
        d ? secant(k, &t, limit, state, doppler, h0) : secant(k, &t, limit, state, zero, h0);
    c.time = t;
    c.reverse = r;
    return r;
}

}  // namespace

double COrthogen::GeoLocation_ReverseOpt(const Geocod_Data_Struct* d, const Geopoint& G, double* t,
                                         LagrangeOptFun fun) {
    if (!d || !fun) return kReverseNoConvergence;
    return secant(m_kepleria, t, kReverseDopplerSteps, opt_state(m_kepleria, fun),
                  [&](const fVector& S) { return doppler_condition(d, G, S); });
}

double COrthogen::Reverse_GeocodingOpt(const Geopoint& G, double* t, LagrangeOptFun fun) {
    if (!fun) return kReverseNoConvergence;
    return secant(m_kepleria, t, kReverseZeroDopplerSteps, opt_state(m_kepleria, fun),
                  [&](const fVector& S) { return zero_doppler_condition(G, S); });
}

double COrthogen::s_GeoLocation_ReversePow4(const CKepleria& k, const ImgFilesStruct& f,
                                            ThreadContext& c) {
    return context_search(k, c, kReverseDopplerSteps, context_state(c, pow4_state(k)), &f.record);
}

double COrthogen::s_GeoLocation_ReversePow4_m_Fv_t(const CKepleria& k, const ImgFilesStruct& f,
                                                   ThreadContext& c) {
    return context_search(k, c, kReverseDopplerSteps, context_state(c, pow4_state(k)), &f.record);
}

double COrthogen::s_GeoLocation_Reverse_m_Fv_t(const CKepleria& k, const ImgFilesStruct& f,
                                               ThreadContext& c) {
    return context_search(k, c, kReverseDopplerSteps, context_state(c, static_state(k, f.order)),
                          &f.record);
}

double COrthogen::s_Reverse_GeocodingPow4_m_Fv_t(const CKepleria& k, const ImgFilesStruct&,
                                                 ThreadContext& c) {
    return context_search(k, c, kReverseZeroDopplerSteps, context_state(c, pow4_state(k)), nullptr);
}

double COrthogen::s_Reverse_Geocoding_m_Fv_t(const CKepleria& k, const ImgFilesStruct& f,
                                             ThreadContext& c) {
    return context_search(k, c, kReverseZeroDopplerSteps,
                          context_state(c, static_state(k, f.order)), nullptr);
}

double COrthogen::GeoLocation_ReversePow4(const Geocod_Data_Struct* d, ThreadContext& c) {
    if (!d) return kReverseNoConvergence;
    return context_search(m_kepleria, c, kReverseDopplerSteps,
                          context_state(c, pow4_state(m_kepleria)), d);
}

double COrthogen::GeoLocation_ReversePow4_rFv_t(const Geocod_Data_Struct* d, ThreadContext& c,
                                                double h0) {
    if (!d) return kReverseNoConvergence;
    return context_search(m_kepleria, c, kReverseDopplerSteps,
                          context_state(c, pow4_state(m_kepleria)), d, h0);
}

double COrthogen::GeoLocation_ReversePow4_fastF(const Geocod_Data_Struct* d, ThreadContext& c) {
    if (!d) return kReverseNoConvergence;
    // The first two evaluations take the prepared states A (at tA) and B (at tB).
    auto prepared = [](const SatState& s) {
        fVector v{};
        v.x = s.x;
        v.y = s.y;
        v.z = s.z;
        v.vx = s.vx;
        v.vy = s.vy;
        v.vz = s.vz;
        v.time = s.t;
        return v;
    };
    int calls = 0;
    auto inner = pow4_state(m_kepleria);
    auto state = [&](double time) {
        const int n = calls++;
        if (n == 0) return prepared(c.a);
        if (n == 1) return prepared(c.b);
        return inner(time);
    };
    c.time = c.a.t;
    return context_search(m_kepleria, c, kReverseDopplerSteps, context_state(c, state), d,
                          c.b.t - c.a.t);
}

double COrthogen::GeoLocation_Reverse(const Geocod_Data_Struct* d, const Geopoint& G, double* t,
                                      int order) {
    if (!d) return kReverseNoConvergence;
    return secant(m_kepleria, t, kReverseDopplerSteps, member_state(m_kepleria, order),
                  [&](const fVector& S) { return doppler_condition(d, G, S); });
}

double COrthogen::Reverse_Geocoding(const Geopoint& G, double* t, int order) {
    return secant(m_kepleria, t, kReverseZeroDopplerSteps, member_state(m_kepleria, order),
                  [&](const fVector& S) { return zero_doppler_condition(G, S); });
}

double COrthogen::s_GeoLocation_Reverse_m_Fv_t(const CKepleria& k, const Geocod_Data_Struct* d,
                                               const Geopoint& G, double* t, int order) {
    if (!d) return kReverseNoConvergence;
    return secant(k, t, kReverseDopplerSteps, static_state(k, order),
                  [&](const fVector& S) { return doppler_condition(d, G, S); });
}

double COrthogen::s_Reverse_Geocoding_m_Fv_t(const CKepleria& k, const Geopoint& G, double* t,
                                             int order) {
    return secant(k, t, kReverseZeroDopplerSteps, static_state(k, order),
                  [&](const fVector& S) { return zero_doppler_condition(G, S); });
}

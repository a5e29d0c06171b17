// State interpolation: the integrated Lagrange polynomial through the last m right-hand sides
// of the propagation, evaluated at the signed distance from the newest node.
#include <cmath>
#include <cstring>

#include "Kepleria.h"

namespace {

// Weights W_k(s) = integral from 0 to s of the Lagrange basis polynomial l_k over the nodes
// 0..m-1, as coefficients of s^1 .. s^m.
struct WeightTable {
    double c[8][8];  // [k][j]: coefficient of s^(j+1)
    int m;
};

// Multiplies the factors (s - j) / (k - j) one by one into l_k, then integrates term by term. For
// m = 2, l_0 = 1 - s and l_1 = s, so row 0 holds 1 and -0.5 and row 1 holds 0 and 0.5.
WeightTable make_table(int m) {
    WeightTable t{};
    t.m = m;
    for (int k = 0; k < m; ++k) {
        double poly[9] = {1.0};  // l_k coefficients, ascending powers
        int degree = 0;
        for (int j = 0; j < m; ++j) {
            if (j == k) continue;
            const double denom = static_cast<double>(k - j);
            double next[9] = {};
            for (int d = 0; d <= degree; ++d) {
                // One factor raises each term by a power and also scales it by -j, so the product
                // needs a separate array.
                next[d + 1] += poly[d] / denom;
                next[d] -= poly[d] * j / denom;
            }
            ++degree;
            std::memcpy(poly, next, sizeof poly);
        }
        for (int d = 0; d <= degree; ++d) t.c[k][d] = poly[d] / (d + 1);
    }
    return t;
}

// The tables are built on the first call and only read afterwards; the language makes that
// initialisation happen once even when several threads arrive together.
const WeightTable& table(int m) {
    static const WeightTable t1 = make_table(1), t2 = make_table(2), t3 = make_table(3),
                             t4 = make_table(4), t8 = make_table(8);
    switch (m) {
        case 1:
            return t1;
        case 2:
            return t2;
        case 3:
            return t3;
        case 4:
            return t4;
        default:
            return t8;
    }
}

double weight(const WeightTable& t, int k, double s) {
    double v = 0.0;
    // Horner's scheme; the last factor s is there because an integral from 0 has no constant term.
    for (int j = t.m - 1; j >= 0; --j) v = v * s + t.c[k][j];
    return v * s;
}

int nodes_of(int order) {
    return order <= 4 ? order : 8;
}

// The step is tested as well because setStep can make it 0 after the orbit is built, and
// signed_steps divides by it.
bool ready(const CKepleria& k) {
    return k.IsOrbitReady() && k.m_step != 0.0;
}

// x..vz and the time at the signed distance s (in steps) back from the newest node.
void evaluate(const CKepleria& k, int m, double s, double out[7]) {
    const fVector& st = k.m_state;
    const double base[7] = {st.x, st.y, st.z, st.vx, st.vy, st.vz, st.time};
    double acc[7] = {};
    const WeightTable& t = table(m);
    for (int n = 0; n < m; ++n) {
        const double wk = weight(t, n, s);
        const fVector& f = k.m_history[7 - n];
        const double fv[7] = {f.x, f.y, f.z, f.vx, f.vy, f.vz, f.time};
        for (int i = 0; i < 7; ++i) acc[i] += wk * fv[i];
    }
    for (int i = 0; i < 7; ++i) out[i] = base[i] - k.m_step * acc[i];
}

// With the newest node at 1000 s and a step of 10 s, t = 985 gives 1.5. A negative step changes
// both signs, so times among the nodes still come out positive.
double signed_steps(const CKepleria& k, double t) {
    return (k.m_state.time - t) / k.m_step;
}

void put_xv(fVector& o, const double v[7]) {
    o.x = v[0];
    o.y = v[1];
    o.z = v[2];
    o.vx = v[3];
    o.vy = v[4];
    o.vz = v[5];
}

void put_simple(fVectorSimple& o, const double v[7]) {
    o.x = v[0];
    o.y = v[1];
    o.z = v[2];
    o.vx = v[3];
    o.vy = v[4];
    o.vz = v[5];
}

void zero_simple(fVectorSimple& o) {
    o.x = o.y = o.z = o.vx = o.vy = o.vz = 0.0;
}

// Orders 1..3: all nine fields; the whole state near the newest node.
void opt_full(const CKepleria& k, fVector& out, double t, int order) {
    if (!ready(k)) {
        out = fVector{};
        return;
    }
    const double s = signed_steps(k, t);
    if (std::fabs(s) < 1e-13) {
        out = k.m_state;
        return;
    }
    double v[7];
    evaluate(k, nodes_of(order), s, v);
    put_xv(out, v);
    out.time = v[6];
    out.day = k.m_state.day;
    out.drag = k.m_state.drag;
}

// Orders 4 and 5..7: x..vz only; the whole state near the newest node.
void opt_xv(const CKepleria& k, fVector& out, double t, int order) {
    if (!ready(k)) {
        out.x = out.y = out.z = out.vx = out.vy = out.vz = 0.0;
        return;
    }
    const double s = signed_steps(k, t);
    // The threshold is on the square, so it means |s| below about 3.2e-13. Beyond it the caller's
    // day, time and drag are left as they were.
    if (s * s < 1e-25) {
        out = k.m_state;
        return;
    }
    double v[7];
    evaluate(k, nodes_of(order), s, v);
    put_xv(out, v);
}

}  // namespace

// The index is the order, so the sequence of entries must not change.
const LagrangeOptFun CKepleria::ms_afunLagrangeOpt[8] = {
    &CKepleria::s_LagrangeOpt_0,   &CKepleria::s_LagrangeOpt_1,  &CKepleria::s_LagrangeOpt_2,
    &CKepleria::s_LagrangeOpt_3,   &CKepleria::s_LagrangeOpt_4,  &CKepleria::s_LagrangeOpt_567,
    &CKepleria::s_LagrangeOpt_567, &CKepleria::s_LagrangeOpt_567};

LagrangeOptFun CKepleria::GetFunLagrangeOpt(int order) {
    // An order outside 0 to 7 gets the function that returns zeros, so the caller can call the
    // result without a test.
    return (order >= 0 && order <= 7) ? ms_afunLagrangeOpt[order] : ms_afunLagrangeOpt[0];
}

// A null t, an order outside 1 to 7 or a missing orbit gives zeros. m_last is written in each of
// these cases too, which is why this function can't be shared between threads. The result is built
// in r first, so t may point into out.
void CKepleria::Lagrange(fVector& out, const double* t, int order) {
    fVector r{};
    if (t && order >= 1 && order <= 7 && ready(*this)) {
        double v[7];
        evaluate(*this, nodes_of(order), signed_steps(*this, *t), v);
        put_xv(r, v);
        r.time = v[6];
        r.day = m_state.day;
        r.drag = m_state.drag;
    }
    m_last = r;
    out = r;
}

fVector CKepleria::Lagrange(const double* t, int order) {
    fVector r;
    Lagrange(r, t, order);
    return r;
}

void CKepleria::s_Lagrange4(const CKepleria& k, fVectorSimple& out, double t) {
    if (!ready(k)) return zero_simple(out);
    // dt counts back from the newest node, so earlier times are positive.
    s_Lagrange4_m_Fv_t(k, out, k.m_state.time - t);
}

void CKepleria::s_Lagrange4_m_Fv_t(const CKepleria& k, fVectorSimple& out, double dt) {
    if (!ready(k)) return zero_simple(out);
    const double s = dt / k.m_step;
    if (std::fabs(s) < 1e-13) {
        const fVector& st = k.m_state;
        out.x = st.x;
        out.y = st.y;
        out.z = st.z;
        out.vx = st.vx;
        out.vy = st.vy;
        out.vz = st.vz;
        return;
    }
    double v[7];
    evaluate(k, 4, s, v);
    put_simple(out, v);
}

void CKepleria::s_Lagrange_m_Fv_t(const CKepleria& k, fVectorSimple& out, double dt, int order) {
    if (order < 1 || order > 7 || !ready(k)) return zero_simple(out);
    double v[7];
    // No shortcut is needed at the newest node: all weights are 0 at s = 0 and the state comes
    // back unchanged.
    evaluate(k, nodes_of(order), dt / k.m_step, v);
    put_simple(out, v);
}

void CKepleria::s_LagrangeOpt_0(const CKepleria&, fVector& out, double) {
    out = fVector{};
}
void CKepleria::s_LagrangeOpt_1(const CKepleria& k, fVector& out, double t) {
    opt_full(k, out, t, 1);
}
void CKepleria::s_LagrangeOpt_2(const CKepleria& k, fVector& out, double t) {
    opt_full(k, out, t, 2);
}
void CKepleria::s_LagrangeOpt_3(const CKepleria& k, fVector& out, double t) {
    opt_full(k, out, t, 3);
}
void CKepleria::s_LagrangeOpt_4(const CKepleria& k, fVector& out, double t) {
    opt_xv(k, out, t, 4);
}
void CKepleria::s_LagrangeOpt_567(const CKepleria& k, fVector& out, double t) {
    // 7 stands for the three orders, as nodes_of gives 8 nodes for each.
    opt_xv(k, out, t, 7);
}

// Without an orbit the state is all zeros, and the result is then the distance of p from the
// Earth's centre.
double CKepleria::s_dLagrange4_rFv_t(const CKepleria& k, const Geopoint& p, double dt) {
    fVectorSimple s{};
    s_Lagrange4_m_Fv_t(k, s, dt);
    const double dx = s.x - p.x, dy = s.y - p.y, dz = s.z - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Polynomial rectification: normal equations of the direct and inverse fits, evaluation and
// residuals.
#include "MathRectif.h"

#include <cmath>
#include <vector>

#include "LinearAlgebra.h"

namespace {

// Value of a polynomial of total degree N with coefficients c at (u, v).
double evaluate(const double* c, int order, double u, double v) {
    // Terms are stored by total degree d, then by the power k of v, so u^(d-k) v^k sits at index
    // d(d+1)/2 + k. Order 2 gives 1, u, v, u^2, uv, v^2, with uv (d = 2, k = 1) at index 4.
    // monomials has to push its values in this same sequence, since fit_two solves for
    // coefficients by that position.
    double sum = 0.0;
    for (int d = 0; d <= order; ++d)
        for (int k = 0; k <= d; ++k) {
            double term = 1.0;
            for (int p = 0; p < k; ++p) term *= v;
            for (int p = 0; p < d - k; ++p) term *= u;
            sum += c[d * (d + 1) / 2 + k] * term;
        }
    return sum;
}

// Monomials u^(d-k) v^k in term order.
void monomials(int order, double u, double v, std::vector<double>& out) {
    out.clear();
    for (int d = 0; d <= order; ++d)
        for (int k = 0; k <= d; ++k) {
            double term = 1.0;
            for (int p = 0; p < k; ++p) term *= v;
            for (int p = 0; p < d - k; ++p) term *= u;
            out.push_back(term);
        }
}

// Least squares of two right-hand sides over the same points; false when not determined.
bool fit_two(int count, int order, const double* u, const double* v, const double* r1,
             const double* r2, double* c1, double* c2) {
    const int T = CMathRectif::TermCount(order);
    // Each system is T rows of T + 1 values, stored row by row, with the right-hand side in the
    // last column.
    std::vector<double> A(static_cast<size_t>(T) * (T + 1), 0.0), B(A.size(), 0.0), m;
    for (int p = 0; p < count; ++p) {
        monomials(order, u[p], v[p], m);
        for (int s = 0; s < T; ++s) {
            for (int t = 0; t < T; ++t) A[s * (T + 1) + t] += m[s] * m[t];
            A[s * (T + 1) + T] += m[s] * r1[p];
            B[s * (T + 1) + T] += m[s] * r2[p];
        }
    }
    // Both systems have the same left side, so it is summed once in A and copied. The copy comes
    // before the first solve, which receives A through a writable pointer.
    for (int s = 0; s < T; ++s)
        for (int t = 0; t < T; ++t) B[s * (T + 1) + t] = A[s * (T + 1) + t];
    std::vector<double> s1(T), s2(T);
    Solve_System(T, A.data(), s1.data());
    Solve_System(T, B.data(), s2.data());
    for (int k = 0; k < T; ++k)
        if (!std::isfinite(s1[k]) || !std::isfinite(s2[k])) return false;
    // Coefficients are handed over only once both solutions are finite, so a refused fit leaves
    // the caller's previous tables whole.
    for (int k = 0; k < T; ++k) {
        c1[k] = s1[k];
        c2[k] = s2[k];
    }
    return true;
}

}  // namespace

int CMathRectif::TermCount(int order) {
    return (order + 1) * (order + 2) / 2;
}

CMathRectif::CMathRectif() = default;

int CMathRectif::SetPoint(int pi, int pj, double px, double py) {
    if (m_count < 0 || m_count >= kMaxPoints) return 0;
    i[m_count] = pi;
    j[m_count] = pj;
    x[m_count] = px;
    y[m_count] = py;
    ++m_count;
    return 1;
}

// Sets the order the Get functions evaluate with, and with it where the second polynomial of each
// table starts; nothing is refitted. It has to equal the order of the fit whose table is read.
int CMathRectif::SetOrder(int order) {
    if (order < 0 || order > kMaxOrder) return 0;
    m_order = order;
    return 1;
}

// Fits the first count points. Each polynomial needs at least as many points as terms, so order 2
// asks for 6.
int CMathRectif::Rectif_direct(int count, int order) {
    if (count < 1 || count > kMaxPoints || order < 0 || order > kMaxOrder ||
        count < TermCount(order))
        return 0;
    const int T = TermCount(order);
    if (!fit_two(count, order, i, j, x, y, m_map, m_map + T)) return 0;
    error(count, 2, order);
    return 1;
}

int CMathRectif::Rectif_inverse(int count, int order) {
    if (count < 1 || count > kMaxPoints || order < 0 || order > kMaxOrder ||
        count < TermCount(order))
        return 0;
    const int T = TermCount(order);
    // The right-hand sides are j first, then i, so m_image starts with the polynomial of j.
    // GetFileX and error depend on this order.
    if (!fit_two(count, order, x, y, j, i, m_image, m_image + T)) return 0;
    error(count, 1, order);
    return 1;
}

double CMathRectif::GetMapX(double pi, double pj) const {
    return evaluate(m_map, m_order, pi, pj);
}
double CMathRectif::GetMapY(double pi, double pj) const {
    return evaluate(m_map + TermCount(m_order), m_order, pi, pj);
}
double CMathRectif::GetFileX(double px, double py) const {
    // Points counted from 1 come back counted from 0: a point stored with j = 20 yields 19.
    return evaluate(m_image, m_order, px, py) - 1.0;
}
double CMathRectif::GetFileY(double px, double py) const {
    return evaluate(m_image + TermCount(m_order), m_order, px, py) - 1.0;
}

// Type 1 measures the inverse fit in image units, other types the direct fit in map units. Both
// callers guarantee count >= 1, which the divisions below need.
void CMathRectif::error(int count, int type, int order) {
    XR = YR = RMS = 0.0;
    for (int p = 0; p < kMaxPoints; ++p) m_res1[p] = m_res2[p] = 0.0;
    const int T = TermCount(order);
    for (int p = 0; p < count; ++p) {
        if (type == 1) {
            m_res1[p] = evaluate(m_image + T, order, x[p], y[p]) - i[p];
            m_res2[p] = evaluate(m_image, order, x[p], y[p]) - j[p];
        } else {
            m_res1[p] = evaluate(m_map, order, i[p], j[p]) - x[p];
            m_res2[p] = evaluate(m_map + T, order, i[p], j[p]) - y[p];
        }
        m_resLen[p] = std::sqrt(m_res1[p] * m_res1[p] + m_res2[p] * m_res2[p]);
        XR += m_res1[p] * m_res1[p];
        YR += m_res2[p] * m_res2[p];
    }
    XR = std::sqrt(XR / count);
    YR = std::sqrt(YR / count);
    RMS = std::sqrt(XR * XR + YR * YR);
}

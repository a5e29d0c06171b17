/*
 * Fits z as a polynomial in x and y by least squares, and separately fits a plane to four points.
 * The constructor lays out the exponents of the terms, then CalculateCoefficients sums the normal
 * equations over the points and has Solve_System solve them. GetInterpolatedValue evaluates the
 * resulting sum of terms. After a failed fit it gives 0 at finite x and y, because the
 * coefficients or the term count are zero.
 */
#include "Interpolation2D.h"

#include "LinearAlgebra.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

CLagrangeInterpolation2D::CLagrangeInterpolation2D(int N, int n, const double* x, const double* y,
                                                   const double* z)
    : m_order(N), m_terms(int((N + 2.0) * (N + 1.0) / 2.0)), m_success(1) {
    if (m_terms <= 0) {
        m_terms = 0;
        m_success = 0;
        return;
    }
    // The trailing () zeroes the arrays; the exit for too few points relies on it, since the
    // coefficients are not written again there.
    m_coefficients.reset(new (std::nothrow) double[m_terms]());
    m_yExponents.reset(new (std::nothrow) double[m_terms]());
    m_xExponents.reset(new (std::nothrow) double[m_terms]());
    if (!m_coefficients || !m_yExponents || !m_xExponents) {
        m_success = 0;
        m_terms = 0;
        return;
    }
    int t = 0;
    // Terms go by total degree, then by rising power of x: for N = 2 they are 1, y, x, y^2, xy,
    // x^2.
    for (int d = 0; d <= N; ++d)
        for (int px = 0; px <= d; ++px, ++t) {
            m_xExponents[t] = px;
            m_yExponents[t] = d - px;
        }
    // Fewer points than terms leave the normal system singular: no fit.
    if (n < m_terms) {
        m_success = 0;
        return;
    }
    CalculateCoefficients(n, x, y, z);
    bool finite = true;
    // Solve_System reports no failure of its own; a division by a zero pivot shows up here as an
    // infinity or NaN.
    for (int k = 0; k < m_terms; ++k) finite = finite && std::isfinite(m_coefficients[k]);
    if (!finite) {  // the points determine no polynomial (for example all on one line)
        m_success = 0;
        std::fill(m_coefficients.get(), m_coefficients.get() + m_terms, 0.0);
    }
}

void CLagrangeInterpolation2D::CalculateCoefficients(int n, const double* x, const double* y,
                                                     const double* z) {
    const int T = m_terms;
    std::vector<double> m;
    try {
        m.assign(std::size_t(T) * (T + 1), 0.0);
    } catch (const std::bad_alloc&) {
        m_success = 0;
        return;
    }
    const double* px = m_xExponents.get();
    const double* py = m_yExponents.get();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < T; ++j) {
            double* row = &m[std::size_t(j) * (T + 1)];
            // Entry k of row j sums the product of terms j and k over the points; column T takes z
            // times term j. pow(0, 0) is 1, so the constant term also counts at x = 0.
            for (int k = 0; k < T; ++k)
                row[k] += std::pow(x[i], px[j] + px[k]) * std::pow(y[i], py[j] + py[k]);
            row[T] += std::pow(y[i], py[j]) * z[i] * std::pow(x[i], px[j]);
        }
    Solve_System(T, m.data(), m_coefficients.get());
}

double CLagrangeInterpolation2D::GetInterpolatedValue(double x, double y) const {
    double v = 0;
    for (int i = 0; i < m_terms; ++i)
        v += m_coefficients[i] * std::pow(y, m_yExponents[i]) * std::pow(x, m_xExponents[i]);
    return v;
}

// Least-squares plane z = a x + b y + c, solved by Cramer's rule on the 3x3 normal equations. The
// unit square gives D = 4. Points on one line in x and y make D zero in exact arithmetic; the
// outputs then stay unwritten.
int GetRectInterpolationCoefficients(double* a, double* b, double* c, double x1, double y1,
                                     double z1, double x2, double y2, double z2, double x3,
                                     double y3, double z3, double x4, double y4, double z4) {
    const double xs[4] = {x1, x2, x3, x4}, ys[4] = {y1, y2, y3, y4}, zs[4] = {z1, z2, z3, z4};
    double Sx = 0, Sy = 0, Sz = 0, Sxx = 0, Syy = 0, Sxy = 0, Sxz = 0, Syz = 0;
    for (int i = 0; i < 4; ++i) {
        Sx += xs[i];
        Sy += ys[i];
        Sz += zs[i];
        Sxx += xs[i] * xs[i];
        Syy += ys[i] * ys[i];
        Sxy += xs[i] * ys[i];
        Sxz += xs[i] * zs[i];
        Syz += ys[i] * zs[i];
    }
    const double D =
        4 * Sxx * Syy + 2 * Sxy * Sx * Sy - Syy * Sx * Sx - 4 * Sxy * Sxy - Sy * Sy * Sxx;
    if (D == 0) return 0;
    *a = (Sz * Sxy * Sy + 4 * Sxz * Syy + Syz * Sy * Sx - Sz * Syy * Sx - 4 * Syz * Sxy -
          Sxz * Sy * Sy) /
         D;
    *b = (Sxz * Sx * Sy + 4 * Syz * Sxx + Sz * Sxy * Sx - Syz * Sx * Sx - Sz * Sy * Sxx -
          4 * Sxz * Sxy) /
         D;
    *c = (Sz * Sxx * Syy + Syz * Sxy * Sx + Sxz * Sy * Sxy - Sxz * Syy * Sx - Syz * Sy * Sxx -
          Sz * Sxy * Sxy) /
         D;
    return 1;
}

/*
 * Solves linear systems by Gaussian elimination and uses it for inversion, a log-determinant and
 * least-squares polynomial fits. Solve_System, MatrixInversion and LnAbsDeterminant share one
 * scheme: for each pivot column Exchange brings up the largest entry, then Eliminate clears the
 * entries below it. lin_yr is a separate solver for up to five unknowns and serves mnk, while mnk2
 * goes through Solve_System. Solve_System and LnAbsDeterminant overwrite the matrix passed in;
 * MatrixInversion and lin_yr work on a copy of it.
 */
#include "LinearAlgebra.h"

#include <cmath>
#include <new>
#include <utility>
#include <vector>

namespace {

// 1-based view of a row-major matrix with w columns.
struct View {
    double* a;
    int w;
    double& operator()(int r, int c) const { return a[std::size_t(r - 1) * w + (c - 1)]; }
};

// Visits rows k = i+1..n; a strictly larger magnitude in column j exchanges columns
// from..to of rows i and k.
void Exchange(const View& m, int i, int j, int n, int from, int to) {
    // Row i holds the largest magnitude met so far, so several exchanges can happen: 1, 3, 2, 5 in
    // column j ends as 5, 1, 2, 3. Column j must lie in from..to, or the comparison would keep
    // using the old value.
    for (int k = i + 1; k <= n; ++k)
        if (std::fabs(m(k, j)) > std::fabs(m(i, j)))
            for (int c = from; c <= to; ++c) std::swap(m(i, c), m(k, c));
}

// Forward elimination below pivot p over columns p..to; false on an exact zero pivot
// when 'check' is set.
bool Eliminate(const View& m, int p, int n, int to, bool check) {
    for (int r = p + 1; r <= n; ++r) {
        if (check && m(p, p) == 0) return false;
        // The factor is taken before the loop because its first step overwrites m(r, p).
        const double f = m(r, p) / m(p, p);
        for (int c = p; c <= to; ++c) m(r, c) = m(r, c) - f * m(p, c);
    }
    return true;
}

}  // namespace

void ChangeRow_IJ(int i, int j, int n, double* a) {
    if (i >= n) return;
    Exchange(View{a, n + 1}, i, j, n, i, n + 1);
}

// Here a is n rows of n + 1 columns, the last being the right side. Rows 2 1 5 and 1 3 10 reduce
// to 2 1 5 and 0 2.5 7.5, giving x = 1, 3.
void Solve_System(int n, double* a, double* x) {
    if (n < 1) return;
    const View m{a, n + 1};
    for (int p = 1; p <= n - 1; ++p) {
        ChangeRow_IJ(p, p, n, a);
        Eliminate(m, p, n, n + 1, false);
    }
    m(n, n) = m(n, n + 1) / m(n, n);
    // Back substitution stores each solved unknown on the diagonal, so m(c, c) is already x_c for
    // c > r, while m(r, r) is still the coefficient until the division.
    for (int r = n - 1; r >= 1; --r) {
        double s = m(r, n + 1);
        for (int c = n; c > r; --c) s -= m(r, c) * m(c, c);
        m(r, r) = s / m(r, r);
    }
    for (int k = 1; k <= n; ++k) x[k - 1] = m(k, k);
}

int MatrixInversion(int n, const double* a, double* b) {
    if (n < 1) return 0;
    std::vector<double> work;
    try {
        work.assign(std::size_t(n) * 2 * n, 0.0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const View w{work.data(), 2 * n};
    for (int r = 1; r <= n; ++r) {
        for (int c = 1; c <= n; ++c) w(r, c) = a[std::size_t(r - 1) * n + (c - 1)];
        w(r, n + r) = 1;
    }
    for (int p = 1; p <= n - 1; ++p) {
        // Exchanging up to column 2n carries the identity half along with its row.
        Exchange(w, p, p, n, p, 2 * n);
        if (!Eliminate(w, p, n, 2 * n, true)) return 0;
    }
    for (int l = n; l >= 1; --l) {
        // Elimination stops at pivot n - 1, so this is the first test of the last pivot, and for n
        // = 1 the only one.
        if (w(l, l) == 0) return 0;
        for (int c = n + 1; c <= 2 * n; ++c) w(l, c) = w(l, c) / w(l, l);
        w(l, l) = 1;
        for (int r = l - 1; r >= 1; --r) {
            for (int c = n + 1; c <= 2 * n; ++c) w(r, c) = w(r, c) - w(l, c) * w(r, l);
            w(r, l) = 0;
        }
    }
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= n; ++c) b[std::size_t(r - 1) * n + (c - 1)] = w(r, n + c);
    return 1;
}

// The determinant's magnitude is the product of the pivots, summed here as logarithms; row
// exchanges change only its sign. Pivots 2 and 8 give ln 16. A zero or NaN pivot returns 0 and
// leaves the result unwritten.
int LnAbsDeterminant(double* result, int n, double* a) {
    const View m{a, n};
    for (int p = 1; p <= n - 1; ++p) {
        Exchange(m, p, p, n, p, n);
        if (!Eliminate(m, p, n, n, true)) return 0;
    }
    double s = 0;
    for (int k = 1; k <= n; ++k) {
        if (!(std::fabs(m(k, k)) > 0)) return 0;
        s += std::log(std::fabs(m(k, k)));
    }
    *result = s;
    return 1;
}

void Matrix_Multiply(const double* a, const double* b, double* c, int m, int n, int p) {
    // The product is collected in t first, so c may be the same array as a or b.
    std::vector<double> t;
    try {
        t.assign(std::size_t(m) * p + 1, 0.0);
    } catch (const std::bad_alloc&) {
        return;  // c unchanged
    }
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < p; ++k)
                t[std::size_t(i) * p + k] += b[std::size_t(j) * p + k] * a[std::size_t(i) * n + j];
    for (std::size_t k = 0; k < std::size_t(m) * p; ++k) c[k] = t[k];
}

// Returns 1 on success and -1 for a bad size or a column with no usable pivot. b is changed along
// the way, even on failure.
int lin_yr(int n, const double (*a)[5], double* b, double* x) {
    if (n < 1 || n > 5) return -1;
    double m[5][5] = {};
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) m[r][c] = a[r][c];
    for (int p = 0; p < n - 1; ++p) {
        // A zero pivot is repaired by adding lower rows rather than by exchange: with 0 and 4
        // below it, the first addition leaves 0 and the second gives 4.
        for (int q = p + 1; m[p][p] == 0; ++q) {
            if (q >= n) return -1;
            for (int c = p; c < n; ++c) m[p][c] += m[q][c];
            b[p] += b[q];
        }
        for (int r = p + 1; r < n; ++r) {
            const double t = m[r][p] / m[p][p];
            // Column p below the pivot keeps its old values, since later steps do not read it.
            for (int c = p + 1; c < n; ++c) m[r][c] -= t * m[p][c];
            b[r] -= t * b[p];
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        double s = b[i];
        for (int c = i + 1; c < n; ++c) s -= m[i][c] * x[c];
        x[i] = s / m[i][i];
    }
    return 1;
}

// Fits y with m coefficients, c[k] belonging to x^k. Points (0, 1) and (1, 3) with m = 2 give
// power sums 2, 1, 1 and right sides 4, 3, hence c = 1, 2. If the solver fails, c is untouched.
void mnk(int m, int count, const double* y, const double* x, double* c) {
    if (m < 1 || m > 5) return;
    double s[10] = {}, r[5] = {};
    for (int i = 0; i < count; ++i) {
        double pw = 1;
        // Matrix entry (i, j) depends only on i + j, so 2m - 1 power sums fill it.
        for (int k = 0; k < 2 * m - 1; ++k) {
            s[k] += pw;
            pw *= x[i];
        }
        double py = y[i];
        for (int k = 0; k < m; ++k) {
            r[k] += py;
            py *= x[i];
        }
    }
    double normal[5][5] = {};
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) normal[i][j] = s[i + j];
    double sol[5];
    if (lin_yr(m, normal, r, sol) == 1)
        for (int k = 0; k < m; ++k) c[k] = sol[k];
}

namespace {

void Mnk2(int order, int count, const double* z, const double* x, const double* y, double* c) {
    const int terms = (order + 1) * (order + 2) / 2;
    auto power = [](double v, int e) { return e == 2 ? v * v : std::pow(v, e); };
    std::vector<double> basis(std::size_t(terms) * count);
    int t = 0;
    // Term order is 1, x, y, x^2, xy, y^2, with x leading within a degree, and c follows it.
    for (int d = 0; d <= order; ++d)
        for (int k = 0; k <= d; ++k, ++t)
            for (int i = 0; i < count; ++i)
                basis[std::size_t(t) * count + i] = power(x[i], d - k) * power(y[i], k);
    std::vector<double> normal(std::size_t(terms) * (terms + 1), 0.0);
    const View nm{normal.data(), terms + 1};
    for (int s = 0; s < terms; ++s) {
        const double* bs = &basis[std::size_t(s) * count];
        for (int u = 0; u < terms; ++u) {
            const double* bu = &basis[std::size_t(u) * count];
            for (int i = 0; i < count; ++i) nm(s + 1, u + 1) += bs[i] * bu[i];
        }
        for (int i = 0; i < count; ++i) nm(s + 1, terms + 1) += z[i] * bs[i];
    }
    std::vector<double> sol(terms);
    Solve_System(terms, normal.data(), sol.data());
    for (int k = 0; k < terms; ++k) c[k] = sol[k];
}

}  // namespace

void mnk2(int order, int count, const double* z, const double* x, const double* y, double* c) {
    if (order < 0 || order > 3 || count < 0) return;
    try {
        Mnk2(order, count, z, x, y, c);
    } catch (const std::bad_alloc&) {
        // c unchanged
    }
}

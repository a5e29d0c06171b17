// Least-squares bivariate polynomials over scattered samples.
#pragma once

#include <memory>

// Polynomial of total degree N fitted to n points; terms 1; y, x; y^2, xy, x^2; ...
// GetSuccessFlag is 0 (and the value 0 everywhere) when there are fewer points than terms,
// storage ran out, or the points determine no polynomial (non-finite coefficients).
class CLagrangeInterpolation2D {
public:
    CLagrangeInterpolation2D(int N, int n, const double* x, const double* y, const double* z);
    CLagrangeInterpolation2D(const CLagrangeInterpolation2D&) = delete;
    CLagrangeInterpolation2D& operator=(const CLagrangeInterpolation2D&) = delete;
    ~CLagrangeInterpolation2D() = default;

    double GetInterpolatedValue(double x, double y) const;
    int GetPolynomOrder() const { return m_order; }
    int GetSuccessFlag() const { return m_success; }

private:
    void CalculateCoefficients(int n, const double* x, const double* y, const double* z);

    std::unique_ptr<double[]> m_coefficients;
    std::unique_ptr<double[]> m_yExponents;
    std::unique_ptr<double[]> m_xExponents;
    int m_order;
    int m_terms;
    int m_success;
};

// Least-squares plane z = a x + b y + c through four points; 1 when found, 0 when the
// points determine no plane (a, b, c untouched).
int GetRectInterpolationCoefficients(double* a, double* b, double* c, double x1, double y1,
                                     double z1, double x2, double y2, double z2, double x3,
                                     double y3, double z3, double x4, double y4, double z4);

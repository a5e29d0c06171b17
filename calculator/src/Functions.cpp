// The built-in functions. Products of an exponential or hyperbolic factor with a
// trigonometric one are split in two halves of the exponent when the factor alone would
// overflow, so that a representable product stays finite.
#include "calc/Functions.h"

#include <boost/math/complex/acos.hpp>
#include <boost/math/complex/asin.hpp>
#include <boost/math/complex/atan.hpp>
#include <cfloat>
#include <cmath>

namespace calc {
namespace {

// Largest argument whose exponential is finite.
constexpr double exp_limit = 709.0;

constexpr double log10_e = 0.4342944819032518;

// e^x * f, finite whenever the product is.
double exp_times(double x, double f) {
    if (f == 0) return f;  // exact, even where e^x alone overflows
    if (x <= exp_limit || std::isnan(f)) return std::exp(x) * f;
    const double half = std::exp(x / 2);
    return (half * f) * half;
}

// cosh(y) * f and sinh(y) * f, finite whenever the products are.
double cosh_times(double y, double f) {
    const double ay = std::fabs(y);
    if (ay <= exp_limit || f == 0) return ay <= exp_limit ? std::cosh(y) * f : f;
    return exp_times(ay, 0.5 * f);
}

double sinh_times(double y, double f) {
    const double ay = std::fabs(y);
    if (ay <= exp_limit) return std::sinh(y) * f;
    if (f == 0) return y < 0 ? -f : f;
    const double v = exp_times(ay, 0.5 * f);
    return y < 0 ? -v : v;
}

}  // namespace

Complex fn_abs(const Complex& z) { return {std::hypot(z.real(), z.imag()), 0.0}; }

Complex fn_arg(const Complex& z) { return {std::atan2(z.imag(), z.real()), 0.0}; }

Complex fn_re(const Complex& z) { return {z.real(), 0.0}; }

Complex fn_im(const Complex& z) { return {z.imag(), 0.0}; }

Complex fn_exp(const Complex& z) {
    const double x = z.real(), y = z.imag();
    return {exp_times(x, std::cos(y)), exp_times(x, std::sin(y))};
}

Complex fn_ln(const Complex& z) {
    const double x = z.real(), y = z.imag();
    const double phase = std::atan2(y, x);
    if (std::isnan(phase)) return {phase, phase};
    const double m = std::hypot(x, y);
    if (m == 0) return {-HUGE_VAL, phase};
    if (std::isinf(m)) return {HUGE_VAL, phase};
    // The library's complex logarithm keeps ln |z| exact near 1 and free of overflow.
    return {std::log(z).real(), phase};
}

Complex fn_log(const Complex& z) {
    const Complex l = fn_ln(z);
    return {l.real() * log10_e, l.imag() * log10_e};
}

Complex fn_cos(const Complex& z) {
    const double x = z.real(), y = z.imag();
    return {cosh_times(y, std::cos(x)), -sinh_times(y, std::sin(x))};
}

Complex fn_sin(const Complex& z) {
    const double x = z.real(), y = z.imag();
    return {cosh_times(y, std::sin(x)), sinh_times(y, std::cos(x))};
}

Complex fn_tg(const Complex& z) {
    // tan z = -i tanh(iz), with iz = u + iv.
    const double u = -z.imag(), v = z.real();
    const double t = std::tan(v);
    const double s = std::sinh(u);
    const double beta = s * (1 + t * t);
    const double delta = 1 + beta * s;
    double tr, ti;
    if (std::isinf(delta)) {
        tr = s < 0 ? -1.0 : 1.0;
        ti = t * 0.0;
    } else {
        tr = std::sqrt(1 + s * s) * beta / delta;
        ti = t / delta;
    }
    return {ti, -tr};
}

Complex fn_arccos(const Complex& z) { return boost::math::acos(z); }

void fn_abs_rows(double* re, double* im, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        // hypot(x, +-0) is |x|, exactly.
        re[k] = im[k] == 0 && !std::isnan(re[k]) ? std::fabs(re[k]) : std::hypot(re[k], im[k]);
        im[k] = 0.0;
    }
}

void fn_re_rows(double*, double* im, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) im[k] = 0.0;
}

void fn_im_rows(double* re, double* im, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        re[k] = im[k];
        im[k] = 0.0;
    }
}

void fn_exp_rows(double* re, double* im, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        const double x = re[k], y = im[k];
        if (y == 0) {
            // cos(+-0) is 1 and sin(+-0) is +-0, which the product keeps.
            re[k] = exp_times(x, 1.0);
        } else {
            re[k] = exp_times(x, std::cos(y));
            im[k] = exp_times(x, std::sin(y));
        }
    }
}

namespace {

// fn_ln, where atan2(+-0, x > 0) is +-0 and hypot(x, +-0) is x, exactly. Of the library's
// complex logarithm there only ln x is left where it neither scales x (near the ends of the
// range) nor goes through log1p (from 0.5 to 2); the row tests hold both to the same bits.
Complex ln_row_value(double x, double y) {
    if (y == 0 && x > 0) {
        if (std::isinf(x)) return {HUGE_VAL, y};
        if ((x >= 2 && x <= DBL_MAX / 2) || (x >= DBL_MIN && x < 0.5)) return {std::log(x), y};
        return {std::log(Complex(x, y)).real(), y};
    }
    return fn_ln(Complex(x, y));
}

}  // namespace

void fn_ln_rows(double* re, double* im, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        const Complex l = ln_row_value(re[k], im[k]);
        re[k] = l.real();
        im[k] = l.imag();
    }
}

void fn_log_rows(double* re, double* im, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        const Complex l = ln_row_value(re[k], im[k]);
        re[k] = l.real() * log10_e;
        im[k] = l.imag() * log10_e;
    }
}

Complex fn_arcsin(const Complex& z) { return boost::math::asin(z); }

Complex fn_arctg(const Complex& z) { return boost::math::atan(z); }

}  // namespace calc

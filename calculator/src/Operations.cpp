// Arithmetic of the calculator on complex values, part by part.
#include "calc/Operations.h"

#include <bit>
#include <cmath>

namespace calc {

// A fixed bit pattern, so that the NaN results of Divide do not depend on how a platform produces
// its NaN.
double quiet_nan() { return std::bit_cast<double>(UINT64_C(0x7FF8000000000000)); }

Complex Add::operator()(const Complex& a, const Complex& b) const {
    return {a.real() + b.real(), a.imag() + b.imag()};
}

Complex Subtract::operator()(const Complex& a, const Complex& b) const {
    return {a.real() - b.real(), a.imag() - b.imag()};
}

// The plain formula, without the extra handling of infinities and NaN that std::complex
// multiplication may add; (1+2i)*(3+4i) gives -5+10i.
Complex Multiply::operator()(const Complex& a, const Complex& b) const {
    const double a1 = a.real(), a2 = a.imag(), b1 = b.real(), b2 = b.imag();
    return {a1 * b1 - a2 * b2, a1 * b2 + a2 * b1};
}

// Divides by the larger part of b first, which avoids squaring the parts and overflowing early.
// For (1+2i)/(3+4i), r is 0.75 and d is 6.25, giving 0.44+0.08i.
Complex Divide::operator()(const Complex& a, const Complex& b) const {
    const double nan = quiet_nan();
    const double a1 = a.real(), a2 = a.imag(), b1 = b.real(), b2 = b.imag();
    if (std::isnan(b1) || std::isnan(b2)) return {nan, nan};
    if (std::fabs(b1) > std::fabs(b2)) {
        const double r = b2 / b1;
        const double d = b1 + r * b2;
        if (std::isnan(d) || d == 0) return {nan, nan};
        return {(a1 + a2 * r) / d, (a2 - a1 * r) / d};
    }
    if (b2 != 0) {
        const double r = b1 / b2;
        const double d = b2 + r * b1;
        if (std::isnan(d) || d == 0) return {nan, nan};
        return {(a1 * r + a2) / d, (a2 * r - a1) / d};
    }
    // Reached only when both parts of b are zero: division by zero gives NaN in both parts, not
    // infinity.
    return {nan, nan};
}

Complex Negate::operator()(const Complex& a) const { return {-a.real(), -a.imag()}; }

}  // namespace calc

namespace calc {

// Turns a shared value into one value per pixel, for code that needs the re and im arrays filled.
void Row_entry::spread(std::size_t count) {
    const double r = value.real(), i = value.imag();
    for (std::size_t k = 0; k < count; ++k) {
        re[k] = r;
        im[k] = i;
    }
    uniform = false;
}

// Replaces the top entry in place, so sp does not move. A uniform entry costs a single call and
// stays uniform.
void Function_wrapper::evaluate_rows(Row_entry*& sp, const Row_pass& pass) const {
    Row_entry& a = sp[-1];
    if (a.uniform) {
        a.value = f_(a.value);
    } else if (rows_) {
        rows_(a.re, a.im, pass.count);
    } else {
        for (std::size_t k = 0; k < pass.count; ++k) {
            const Complex r = f_(Complex(a.re[k], a.im[k]));
            a.re[k] = r.real();
            a.im[k] = r.imag();
        }
    }
}

}  // namespace calc

// The thirteen built-in functions of the calculator, each of one complex argument.
//
// abs, arg, re and im give real results; exp, ln, log, cos, sin and tg keep their products
// finite whenever the result is representable; arccos, arcsin and arctg are the principal
// branches of Boost.Math, whose errors come as exceptions of the standard family.
//
// The *_rows forms apply their function in place to `count` values given as separate real and
// imaginary parts, with the bits of the one-value form on every value; where the imaginary
// part is zero (real pixels) they skip the calls whose results are exact there.
#pragma once

#include <cstddef>

#include "calc/Operations.h"

namespace calc {

Complex fn_abs(const Complex& z);
Complex fn_arg(const Complex& z);
Complex fn_re(const Complex& z);
Complex fn_im(const Complex& z);
Complex fn_exp(const Complex& z);
Complex fn_ln(const Complex& z);
Complex fn_log(const Complex& z);
Complex fn_cos(const Complex& z);
Complex fn_sin(const Complex& z);
Complex fn_tg(const Complex& z);
Complex fn_arccos(const Complex& z);
Complex fn_arcsin(const Complex& z);
Complex fn_arctg(const Complex& z);

void fn_abs_rows(double* re, double* im, std::size_t count);
void fn_re_rows(double* re, double* im, std::size_t count);
void fn_im_rows(double* re, double* im, std::size_t count);
void fn_exp_rows(double* re, double* im, std::size_t count);
void fn_ln_rows(double* re, double* im, std::size_t count);
void fn_log_rows(double* re, double* im, std::size_t count);

}  // namespace calc

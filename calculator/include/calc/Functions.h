// The thirteen built-in functions of the calculator, each of one complex argument.
//
// abs, arg, re and im give real results; exp, ln, log, cos, sin and tg keep their products
// finite whenever the result is representable; arccos, arcsin and arctg are the principal
// branches of Boost.Math, whose errors come as exceptions of the standard family.
#pragma once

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

}  // namespace calc

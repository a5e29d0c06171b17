// Evaluation: a table of expressions against values computed here with std::complex and
// <cmath>, and the special values of division, negation and the functions.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <limits>

#include "CalcTestTables.h"
#include "calc/Functions.h"

namespace {

using calc::Complex;
using calc_test::eval;
using calc_test::Pixel;

constexpr double pi = 3.141592653589793;
const double inf = std::numeric_limits<double>::infinity();

// Comparing bits tells NaN of different sign or payload apart, which == cannot do.
uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }

void expect_close(const Complex& got, const Complex& want, const std::string& what) {
    // The tolerance is relative above 1 and absolute below: 1e300 may be off by 1e288, while an
    // expected 1.2e-16 accepts anything within 1e-12 of it.
    auto near = [](double a, double b) {
        if (std::isnan(b)) return std::isnan(a);
        // Infinities need their own test, since inf - inf is NaN and would fail the comparison
        // below.
        if (std::isinf(b)) return a == b;
        return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b));
    };
    EXPECT_TRUE(near(got.real(), want.real()) && near(got.imag(), want.imag()))
        << what << ": got " << got << " want " << want;
}

TEST(CalcEvaluation, ExpressionTable) {
    const Complex a(3, -2), b(-1.5, 4);
    // Inputs #1 and #2 are a and b; then come x = 7, y = 5, width = 640 and height = 480.
    const Pixel px{{a, b}, 7, 5, 640, 480};
    const Complex I(0, 1), X(7, 0), Y(5, 0);
    // A plain number as want converts to a Complex with imaginary part 0, so the imaginary part is
    // checked in those rows as well.
    const struct {
        const char* text;
        Complex want;
    } cases[] = {
        {"1 + 2*3", 7},
        {"(1+2)*3", 9},
        {"8/4/2", 1},
        {"10-4-3", 3},
        {"2*-3", -6},
        {"--x", X},
        {"-+-x", X},
        {"x+10*y", X + 10.0 * Y},
        {"width-x-1", 640.0 - X - 1.0},
        {"height*pi", 480 * pi},
        {"i*i", -1},
        {"#1*#2", a * b},
        {"#1/#2", a / b},
        {"#1-#2*i", a - b * I},
        {"abs(#1)", std::abs(a)},
        {"arg(#2)", std::arg(b)},
        {"re(#2)", b.real()},
        {"im(#2)", b.imag()},
        {"exp(#1)", std::exp(a)},
        {"ln(#2)", std::log(b)},
        {"log(#1)", std::log10(a)},
        {"cos(#1)", std::cos(a)},
        {"sin(#2)", std::sin(b)},
        {"tg(#1)", std::tan(a)},
        {"arccos(#1)", std::acos(a)},
        {"arcsin(#2)", std::asin(b)},
        {"arctg(#1)", std::atan(a)},
        {"arccos(0.5)", std::acos(0.5)},
        {"arcsin(2)", std::asin(Complex(2, 0))},
        {"sin(x)*sin(x)+cos(x)*cos(x)", 1},
        {"1e3/1E-3", 1e6},
        {"ln(-1)", Complex(0, pi)},
        {"log(100)", 2},
        {"abs(3+4*i)", 5},
        {"exp(i*pi)", Complex(-1, 1.2246467991473532e-16)},
        {"tg(1000*i)", Complex(0, 1)},
        {"1/(1e-300*i)", Complex(0, -1e300)},
        // The exponential alone overflows; its product with a small cosine does not.
        {"re(exp(710+pi/2*i))", std::exp(710 + std::log(std::cos(pi / 2)))},
        {"re(cos(pi/2+720*i))", std::exp(720 + std::log(std::cos(pi / 2)) - std::log(2.0))},
    };
    // The last two rows add logarithms to get their expected value: e^710 is beyond the range of a
    // double, but times cos(pi/2), about 6.1e-17, it is only some 1.4e292.
    for (const auto& c : cases) expect_close(eval(c.text, px), c.want, c.text);
}

TEST(CalcEvaluation, DivisionByZeroGivesTheQuietNan) {
    // In the last text 1e-320 * 1e-10 underflows to zero, so a divisor that looks nonzero fails
    // too; x/(0/0) has NaN as its divisor.
    for (const char* text : {"1/0", "0/0", "(1+i)/(0*i)", "x/(0/0)", "1/(1e-320*i*1e-10)"}) {
        const Complex r = eval(text);
        // The exact pattern matters: the NaN an x86 processor makes for 0/0 has the sign bit set
        // and would not pass.
        EXPECT_EQ(bits(r.real()), UINT64_C(0x7FF8000000000000)) << text;
        EXPECT_EQ(bits(r.imag()), UINT64_C(0x7FF8000000000000)) << text;
    }
}

TEST(CalcEvaluation, NegationFlipsSignBitsOfBothParts) {
    // The parentheses keep the minus an operation; in -0 it would belong to the number.
    const Complex r = eval("-(0)");
    EXPECT_TRUE(std::signbit(r.real()));
    EXPECT_TRUE(std::signbit(r.imag()));
    // The number -1 has the imaginary part +0 and lies at angle pi. Negating 1 + 0i gives -1 - 0i,
    // on the other side of the cut, hence -pi.
    EXPECT_EQ(eval("arg(-1)").real(), pi);
    EXPECT_EQ(eval("arg(-(1))").real(), -pi);
}

TEST(CalcEvaluation, SpecialValuesOfTheFunctions) {
    const Complex l = eval("ln(0)");
    EXPECT_EQ(l.real(), -inf);
    EXPECT_EQ(l.imag(), 0);
    // The arc tangent has a pole at i and at -i, where the imaginary part runs to plus or minus
    // infinity.
    const Complex t = eval("arctg(i)");
    EXPECT_EQ(t.real(), 0);
    EXPECT_EQ(t.imag(), inf);
    EXPECT_EQ(calc::fn_arctg(Complex(0, -1)).imag(), -inf);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An infinite part outweighs a NaN in the magnitude.
    EXPECT_EQ(calc::fn_abs(Complex(inf, nan)).real(), inf);
    EXPECT_TRUE(std::isnan(calc::fn_abs(Complex(nan, 1)).real()));
    const Complex ln_nan = calc::fn_ln(Complex(nan, 1));
    EXPECT_TRUE(std::isnan(ln_nan.real()) && std::isnan(ln_nan.imag()));
    EXPECT_EQ(calc::fn_ln(Complex(-inf, 0)).real(), inf);
    // An exponent that is merely too large gives an infinite number, and 0 times it NaN.
    EXPECT_EQ(eval("1e400").real(), inf);
    EXPECT_EQ(eval("-1e400").real(), -inf);
    EXPECT_TRUE(std::isnan(eval("0e400").real()));
    EXPECT_EQ(eval("1e-400").real(), 0);
    // Multiplication by the formula alone: inf * i has a NaN real part (inf*0).
    const Complex m = eval("(1e308*10)*i");
    // The left factor overflows to inf + 0i; the real part is then inf*0 - 0*1 = NaN, the
    // imaginary part inf*1 + 0*0 = inf.
    EXPECT_TRUE(std::isnan(m.real()));
    EXPECT_EQ(m.imag(), inf);
}

TEST(CalcEvaluation, ZeroFactorsStayZeroWhereTheExponentialOverflows) {
    // e^800 overflows, and multiplying that infinity by sin(0) = 0 would give NaN; the imaginary
    // part has to stay 0.
    const Complex e = eval("exp(800)");
    EXPECT_EQ(e.real(), inf);
    EXPECT_EQ(e.imag(), 0);
    for (const char* text : {"cos(800*i)", "cos(-800*i)"}) {
        const Complex c = eval(text);
        EXPECT_EQ(c.real(), inf) << text;
        EXPECT_EQ(c.imag(), 0) << text;
    }
    // sin(800i) is i*sinh(800), so the roles swap: the real part carries the zero factor and the
    // imaginary part overflows.
    const Complex s = eval("sin(800*i)");
    EXPECT_EQ(s.real(), 0);
    EXPECT_EQ(s.imag(), inf);
}

TEST(CalcEvaluation, OneStepProgramReturnsItsVariable) {
    const Complex v(-2.5, 1e-300);
    // The program is a single operand with no operation, so the value must come back exactly,
    // without any tolerance.
    const Complex r = eval("#1", Pixel{{v}});
    EXPECT_EQ(r, v);
}

TEST(CalcEvaluation, ProgramIsReusedAcrossPixels) {
    calc::Program p = calc::compile_expression(calc_test::run_tables(1), "#1*x+2");
    for (int c = 0; c < 4; ++c) {
        // With one input, index 0 is #1 and index 1 is x. Both are set again before each run, and
        // no result of an earlier pixel may leak in.
        p.set_variable(0, Complex(c, 1));
        p.set_variable(1, Complex(10 * c, 0));
        // For c = 2 this is (2 + i) * 20 + 2 = 42 + 20i; such small integers are exact, so == is
        // enough.
        const Complex want = Complex(c, 1) * Complex(10 * c, 0) + 2.0;
        EXPECT_EQ(p.run(), want) << c;
    }
    // Numbers are never written by set_variable.
    EXPECT_EQ(p.operands[2], Complex(2, 0));
}

}  // namespace

// Row evaluation against the per-pixel interpreter: every operator and function over rows of
// special and ordinary values, on both instruction sets, compared bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "CalcTestTables.h"
#include "calc/Functions.h"
#include "calc/RowProgram.h"

namespace {

using calc::Complex;

double from_bits(uint64_t b) { return std::bit_cast<double>(b); }

// Real and imaginary parts that meet every other one in a row: signed zeros, NaN of both
// signs and two payloads, infinities, subnormals, the extremes, values of the integer pixel
// types, and values near 1 and the exponential's limit.
std::vector<double> parts() {
    const double inf = std::numeric_limits<double>::infinity();
    return {0.0,
            -0.0,
            1.0,
            -1.0,
            0.5,
            -2.5,
            3.0,
            1.0000000000000002,
            0.9999999999999999,
            from_bits(UINT64_C(0x7FF8000000000000)),
            from_bits(UINT64_C(0xFFF8000000000000)),
            from_bits(UINT64_C(0x7FF800000000BEEF)),
            inf,
            -inf,
            4.9e-324,
            -2.2250738585072014e-308,
            1.7976931348623157e308,
            -1e300,
            1e-300,
            255,
            -128,
            65535,
            -32768,
            4294967295.0,
            -2147483648.0,
            709.5,
            -745.2,
            3.141592653589793,
            1e-8};
}

struct Row {
    std::vector<Complex> a, b;  // inputs #1 and #2
};

// Pixel k pairs part k % P with part k / P % P in #1, the reverse in #2; then random complex
// values, and random real ones (imaginary part +0, as real pixels enter).
Row make_row() {
    const std::vector<double> p = parts();
    const std::size_t P = p.size();
    Row row;
    for (std::size_t k = 0; k < P * P; ++k) {
        row.a.emplace_back(p[k % P], p[k / P % P]);
        row.b.emplace_back(p[k / P % P], p[(k + 7) % P]);
    }
    // Real values of both, with the specials as real pixels.
    for (std::size_t k = 0; k < P * P; ++k) {
        row.a.emplace_back(p[k % P], 0.0);
        row.b.emplace_back(p[k / P % P], 0.0);
    }
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-20, 20);
    for (int k = 0; k < 301; ++k) {  // an odd count: the last vectors are partly filled
        row.a.emplace_back(u(rng), k % 3 ? u(rng) : 0.0);
        row.b.emplace_back(u(rng), k % 2 ? u(rng) : 0.0);
    }
    return row;
}

bool same_bits(const Complex& x, const Complex& y) {
    return std::bit_cast<uint64_t>(x.real()) == std::bit_cast<uint64_t>(y.real()) &&
           std::bit_cast<uint64_t>(x.imag()) == std::bit_cast<uint64_t>(y.imag());
}

// The same bits, but any NaN for a NaN: where two NaN of different bits meet in a sum or a
// product, which one the result carries is the compiler's choice in either form.
bool same_bits_or_nan(const Complex& x, const Complex& y) {
    const auto part = [](double a, double b) {
        return std::isnan(b) ? std::isnan(a) : std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
    };
    return part(x.real(), y.real()) && part(x.imag(), y.imag());
}

std::vector<calc::Row_isa> isas() {
    std::vector<calc::Row_isa> v = {calc::Row_isa::base};
    if (__builtin_cpu_supports("avx2")) v.push_back(calc::Row_isa::avx2);
    return v;
}

const char* name(calc::Row_isa isa) { return isa == calc::Row_isa::avx2 ? "avx2" : "base"; }

// Evaluates text per pixel with Program::run and by rows, and expects the same bits. The
// variables of a run of two inputs: #1 0, #2 1, x 2 (the column), y 3 (row 3 here), i 4,
// width 5, height 6, pi 7.
void expect_same(const std::string& text, const Row& row, bool nan_bits) {
    calc::Program p = calc::compile_expression(calc_test::run_tables(2), text);
    const std::size_t n = row.a.size();
    p.set_variable(3, {3, 0});
    p.set_variable(4, {0, 1});
    p.set_variable(5, {640, 0});
    p.set_variable(6, {480, 0});
    p.set_variable(7, {3.141592653589793, 0});
    std::vector<Complex> want(n), columns(n);
    bool threw = false;
    for (std::size_t k = 0; k < n; ++k) {
        columns[k] = {static_cast<double>(k), 0};
        p.set_variable(0, row.a[k]);
        p.set_variable(1, row.b[k]);
        p.set_variable(2, columns[k]);
        try {
            want[k] = p.run();
        } catch (const std::exception&) {
            threw = true;
        }
    }
    for (calc::Row_isa isa : isas()) {
        calc::Row_program rows(p, isa);
        rows.set_row(0, row.a.data());
        rows.set_row(1, row.b.data());
        rows.set_row(2, columns.data());
        std::vector<Complex> got(n);
        if (threw) {
            EXPECT_THROW(rows.run(n, got.data()), std::exception) << text;
            continue;
        }
        rows.run(n, got.data());
        int shown = 0;
        for (std::size_t k = 0; k < n && shown < 3; ++k) {
            if (nan_bits ? same_bits(got[k], want[k]) : same_bits_or_nan(got[k], want[k])) continue;
            ++shown;
            ADD_FAILURE() << text << " [" << name(isa) << "] pixel " << k << " of " << row.a[k]
                          << ", " << row.b[k] << ": rows " << got[k] << " per pixel " << want[k];
        }
    }
}

TEST(CalcRowEvaluation, EveryOperationGivesThePerPixelBits) {
    const Row row = make_row();
    // One operand: NaN keep their bits through every step.
    for (const char* text :
         {"#1", "-#1", "+#1", "--#2", "abs(#1)", "arg(#1)", "re(#1)", "im(#1)", "exp(#1)", "ln(#1)",
          "log(#1)", "cos(#1)", "sin(#1)", "tg(#1)", "arccos(#1)", "arcsin(#1)", "arctg(#1)",
          "ln(abs(#1))", "exp(re(#1))", "1/0", "i*i", "exp(i*pi)", "-(x-x)", "x+10*y", "width-x-1"})
        expect_same(text, row, true);
    // Two operands, numbers, the constant variables and the column mixed with pixel values.
    for (const char* text :
         {"#1+#2", "#1-#2", "#1*#2", "#1/#2", "#2/#1", "-(0)*#1", "#1*2+#2", "2*#1", "#1/0", "0/#1",
          "1/(1e-300*i)+#1", "#1*i-pi", "height*pi+x/#2", "(#1*#2+exp(ln(abs(#1))/2))/2",
          "abs(#1+#2*i)", "log(im(#2)*x)", "#1-#1", "#1/#1", "(#1+1)*(#2-1)/(#1*#2+i)",
          // One divisor for every pixel: each branch of the division and its failures.
          "#1/2", "#1/(4-3*i)", "#1/(3-4*i)", "#1/(1e-300*i)", "#1/(0/0)", "#1/(0*i)",
          "#1/(1e308*10)", "#2/-(0)"})
        expect_same(text, row, false);
}

TEST(CalcRowEvaluation, IntegerPixelValuesThroughEveryFunction) {
    // Every value of an 8-bit and a few of the 16- and 32-bit pixel types, as real pixels.
    Row row;
    for (int v = -128; v < 256; ++v) {
        row.a.emplace_back(v, 0.0);
        row.b.emplace_back(255 - v, 0.0);
    }
    for (double v : {65535.0, -32768.0, 32767.0, 4294967295.0, -2147483648.0, 2147483647.0}) {
        row.a.emplace_back(v, 0.0);
        row.b.emplace_back(-v, v);  // complex integer pixels too
    }
    for (const char* text : {"abs(#1)", "arg(#1)", "ln(#1)", "log(#1)", "exp(#1/40)", "#1/#2",
                             "#2/#1*#1", "arccos(#1/255)", "tg(#1)", "re(#2)+im(#2)"})
        expect_same(text, row, true);
}

TEST(CalcRowEvaluation, RowAndSharedValuesOfVariables) {
    // #1 by rows, #2 one value for all pixels; the run spans several passes and a short one.
    const std::size_t n = calc::Row_program::pass_width * 2 + 5;
    calc::Program p = calc::compile_expression(calc_test::run_tables(2), "#1*#2+x");
    std::vector<Complex> a(n), columns(n);
    for (std::size_t k = 0; k < n; ++k) {
        a[k] = {static_cast<double>(k) / 8, 1};
        columns[k] = {static_cast<double>(k), 0};
    }
    calc::Row_program rows(p);
    rows.set_row(0, a.data());
    rows.set_variable(1, {2, -1});
    rows.set_row(2, columns.data());
    std::vector<Complex> got(n);
    rows.run(n, got.data());
    for (std::size_t k = 0; k < n; ++k) {
        const Complex want = a[k] * Complex(2, -1) + Complex(static_cast<double>(k), 0);
        ASSERT_EQ(got[k], want) << k;
    }
    // Setting a value replaces the row; a copy keeps the settings and runs on its own stack.
    rows.set_variable(0, {1, 0});
    calc::Row_program copy(rows);
    rows.set_variable(1, {0, 0});
    std::vector<Complex> from_copy(3);
    copy.run(3, from_copy.data());
    rows.run(3, got.data());
    EXPECT_EQ(from_copy[2], Complex(4, -1));
    EXPECT_EQ(got[2], Complex(2, 0));
}

TEST(CalcRowEvaluation, ValuesSetBeforeTheRowProgramAreKept) {
    calc::Program p = calc::compile_expression(calc_test::run_tables(1), "#1-i*i");
    p.set_variable(0, {5, 5});
    p.set_variable(3, {0, 1});
    calc::Row_program rows(p);
    Complex out[2];
    rows.run(2, out);
    EXPECT_EQ(out[0], Complex(6, 5));
    EXPECT_EQ(out[1], Complex(6, 5));
}

TEST(CalcRowEvaluation, RowFormsOfFunctionsKeepTheBitsOfRealValues) {
    // The row forms skip calls where the imaginary part is zero; over many real values of
    // every magnitude they give what the one-value forms give.
    std::mt19937_64 rng(11);
    std::vector<double> re, im;
    for (int k = 0; k < 20000; ++k) {
        const uint64_t bits = rng();
        re.push_back(from_bits(bits));  // every exponent, NaN and infinity included
        im.push_back(k % 2 ? 0.0 : -0.0);
    }
    // Ordinary magnitudes, and a few values on either side of 0.5, 1, 2, the smallest normal
    // and half the largest value.
    std::uniform_real_distribution<double> u(0, 10);
    for (int k = 0; k < 20000; ++k) {
        re.push_back(u(rng));
        im.push_back(0.0);
    }
    for (double edge : {0.5, 1.0, 2.0, 2.2250738585072014e-308, 8.988465674311579e307}) {
        double below = edge, above = edge;
        for (int k = 0; k < 8; ++k) {
            re.insert(re.end(), {below, above, -below});
            im.insert(im.end(), {0.0, -0.0, 0.0});
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, HUGE_VAL);
        }
    }
    const struct {
        const char* name;
        Complex (*one)(const Complex&);
        void (*rows)(double*, double*, std::size_t);
    } fns[] = {{"abs", calc::fn_abs, calc::fn_abs_rows}, {"re", calc::fn_re, calc::fn_re_rows},
               {"im", calc::fn_im, calc::fn_im_rows},    {"exp", calc::fn_exp, calc::fn_exp_rows},
               {"ln", calc::fn_ln, calc::fn_ln_rows},    {"log", calc::fn_log, calc::fn_log_rows}};
    for (const auto& f : fns) {
        std::vector<double> r = re, i = im;
        f.rows(r.data(), i.data(), r.size());
        int shown = 0;
        for (std::size_t k = 0; k < re.size() && shown < 3; ++k) {
            const Complex want = f.one(Complex(re[k], im[k]));
            if (same_bits(Complex(r[k], i[k]), want)) continue;
            ++shown;
            ADD_FAILURE() << f.name << " of " << re[k] << ", " << im[k] << ": rows " << r[k] << ", "
                          << i[k] << " one value " << want;
        }
    }
}

}  // namespace

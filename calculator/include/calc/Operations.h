// Operation objects of the calculator and its complex value type.
//
// Every value is a complex number of two 64-bit floats. An operation works on the value stack
// of a compiled program: `evaluate` receives the stack pointer (the entry above the top value)
// by reference. A binary operation pops its right operand and writes its result over the left
// one; a unary operation and a function replace the top value in place. Operations hold no
// state apart from function pointers, so one object may be shared by tables and programs on
// several threads.
//
// `evaluate_rows` does the same on a stack of rows (Row_entry): every entry holds the values of
// `count` pixels, or one value shared by all of them (`uniform`). Each pixel's result has the
// bits that `evaluate` gives for that pixel's values, on either instruction set: the arithmetic
// runs the same IEEE operations in the same order on vectors, and functions are called per
// value. A function may carry a row form of its own, which must keep the same bits. One
// freedom stays in both forms: where two NaN of different bits meet in a sum or a product,
// which one the result carries is the compiler's choice (IEEE 754 leaves it open, and GCC
// orders such operands freely), so those results agree in being NaN.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace calc {

using Complex = std::complex<double>;

// The quiet NaN of every failed division, 0x7FF8000000000000 in both parts.
double quiet_nan();

// Vector instructions of the row kernels; the caller chooses what the processor may run.
enum class Row_isa { base, avx2 };

// One entry of the row stack. `re` and `im` are this stack position's own storage of at least
// `count` values each; they hold the values unless `uniform`, when `value`
// stands for every pixel.
struct Row_entry {
    double* re = nullptr;
    double* im = nullptr;
    Complex value;
    bool uniform = true;

    // Writes `value` into the storage for `count` pixels and clears `uniform`.
    void spread(std::size_t count);
};

struct Row_pass {
    std::size_t count;  // pixels of this pass, at most the storage of an entry
    Row_isa isa;
};

// The row kernels of the arithmetic: left operand a (overwritten), right operand b.
namespace row_kernels {
enum class Kind { add, subtract, multiply, divide };
void binary(Kind kind, Row_isa isa, double* ar, double* ai, const double* br, const double* bi,
            std::size_t count);
void negate(Row_isa isa, double* re, double* im, std::size_t count);
// Division of a by one divisor for every value: the branch and its factors taken once.
void divide_by(Row_isa isa, double* ar, double* ai, const Complex& b, std::size_t count);
}  // namespace row_kernels

class Abstract_operation {
public:
    virtual ~Abstract_operation() = default;
    virtual void evaluate(Complex*& sp) const = 0;
    virtual void evaluate_rows(Row_entry*& sp, const Row_pass& pass) const = 0;
};

using OperationPtr = std::shared_ptr<const Abstract_operation>;

struct Add {
    static constexpr auto row_kind = row_kernels::Kind::add;
    Complex operator()(const Complex& a, const Complex& b) const;
};
struct Subtract {
    static constexpr auto row_kind = row_kernels::Kind::subtract;
    Complex operator()(const Complex& a, const Complex& b) const;
};
// By the textbook formula alone: no special treatment of infinities or NaN.
struct Multiply {
    static constexpr auto row_kind = row_kernels::Kind::multiply;
    Complex operator()(const Complex& a, const Complex& b) const;
};
// Smith's division; a zero or NaN divisor gives NaN + NaN i, never an infinity.
struct Divide {
    static constexpr auto row_kind = row_kernels::Kind::divide;
    Complex operator()(const Complex& a, const Complex& b) const;
};
// Flips both sign bits: -(0 + 0i) is -0 - 0i.
struct Negate {
    Complex operator()(const Complex& a) const;
    static void rows(Row_isa isa, double* re, double* im, std::size_t count) {
        row_kernels::negate(isa, re, im, count);
    }
};
struct Equal {
    Complex operator()(const Complex& a) const { return a; }
    static void rows(Row_isa, double*, double*, std::size_t) {}
};

template <class F>
class Binary_operation final : public Abstract_operation {
public:
    void evaluate(Complex*& sp) const override {
        --sp;
        sp[-1] = F{}(sp[-1], sp[0]);
    }

    void evaluate_rows(Row_entry*& sp, const Row_pass& pass) const override {
        --sp;
        Row_entry& a = sp[-1];
        Row_entry& b = sp[0];
        if (a.uniform && b.uniform) {
            a.value = F{}(a.value, b.value);
            return;
        }
        if constexpr (requires { F::row_kind; }) {
            if (F::row_kind == row_kernels::Kind::divide && b.uniform) {
                row_kernels::divide_by(pass.isa, a.re, a.im, b.value, pass.count);
                return;
            }
        }
        if (a.uniform) a.spread(pass.count);
        if (b.uniform) b.spread(pass.count);
        if constexpr (requires { F::row_kind; }) {
            row_kernels::binary(F::row_kind, pass.isa, a.re, a.im, b.re, b.im, pass.count);
        } else {
            for (std::size_t k = 0; k < pass.count; ++k) {
                const Complex r = F{}(Complex(a.re[k], a.im[k]), Complex(b.re[k], b.im[k]));
                a.re[k] = r.real();
                a.im[k] = r.imag();
            }
        }
    }
};

template <class F>
class Unary_operation final : public Abstract_operation {
public:
    void evaluate(Complex*& sp) const override { sp[-1] = F{}(sp[-1]); }

    void evaluate_rows(Row_entry*& sp, const Row_pass& pass) const override {
        Row_entry& a = sp[-1];
        if (a.uniform) {
            a.value = F{}(a.value);
        } else if constexpr (requires(Row_isa i, double* v, std::size_t n) { F::rows(i, v, v, n); }) {
            F::rows(pass.isa, a.re, a.im, pass.count);
        } else {
            for (std::size_t k = 0; k < pass.count; ++k) {
                const Complex r = F{}(Complex(a.re[k], a.im[k]));
                a.re[k] = r.real();
                a.im[k] = r.imag();
            }
        }
    }
};

class Function_wrapper final : public Abstract_operation {
public:
    using Function = Complex (*)(const Complex&);
    // The function on `count` values in place, with the bits of Function on each.
    using Row_function = void (*)(double* re, double* im, std::size_t count);
    explicit Function_wrapper(Function f, Row_function rows = nullptr) : f_(f), rows_(rows) {}
    void evaluate(Complex*& sp) const override { sp[-1] = f_(sp[-1]); }
    void evaluate_rows(Row_entry*& sp, const Row_pass& pass) const override;

private:
    Function f_;
    Row_function rows_;
};

}  // namespace calc

// Operation objects of the calculator and its complex value type.
//
// Every value is a complex number of two 64-bit floats. An operation works on the value stack
// of a compiled program: `evaluate` receives the stack pointer (the entry above the top value)
// by reference. A binary operation pops its right operand and writes its result over the left
// one; a unary operation and a function replace the top value in place. Operations hold no
// state apart from a function pointer, so one object may be shared by tables and programs on
// several threads.
#pragma once

#include <complex>
#include <cstdint>
#include <memory>

namespace calc {

using Complex = std::complex<double>;

// The quiet NaN of every failed division, 0x7FF8000000000000 in both parts.
double quiet_nan();

class Abstract_operation {
public:
    virtual ~Abstract_operation() = default;
    virtual void evaluate(Complex*& sp) const = 0;
};

using OperationPtr = std::shared_ptr<const Abstract_operation>;

struct Add { Complex operator()(const Complex& a, const Complex& b) const; };
struct Subtract { Complex operator()(const Complex& a, const Complex& b) const; };
// By the textbook formula alone: no special treatment of infinities or NaN.
struct Multiply { Complex operator()(const Complex& a, const Complex& b) const; };
// Smith's division; a zero or NaN divisor gives NaN + NaN i, never an infinity.
struct Divide { Complex operator()(const Complex& a, const Complex& b) const; };
// Flips both sign bits: -(0 + 0i) is -0 - 0i.
struct Negate { Complex operator()(const Complex& a) const; };
struct Equal { Complex operator()(const Complex& a) const { return a; } };

template <class F>
class Binary_operation final : public Abstract_operation {
public:
    void evaluate(Complex*& sp) const override {
        --sp;
        sp[-1] = F{}(sp[-1], sp[0]);
    }
};

template <class F>
class Unary_operation final : public Abstract_operation {
public:
    void evaluate(Complex*& sp) const override { sp[-1] = F{}(sp[-1]); }
};

class Function_wrapper final : public Abstract_operation {
public:
    using Function = Complex (*)(const Complex&);
    explicit Function_wrapper(Function f) : f_(f) {}
    void evaluate(Complex*& sp) const override { sp[-1] = f_(sp[-1]); }

private:
    Function f_;
};

}  // namespace calc

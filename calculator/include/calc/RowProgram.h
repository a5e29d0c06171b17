// A compiled program evaluated for a row of pixels at a time.
//
// `Row_program` takes the steps, operands and variable slots of a `Program` and applies each
// step to the values of up to `pass_width` pixels at once (see Row_entry in Operations.h): a
// number or a variable set by `set_variable` enters as one value shared by all pixels, a
// variable set by `set_row` as one value per pixel. `run` evaluates `count` pixels, pass by
// pass, into `out`; pixel k gets exactly the bits that `Program::run` gives after
// `Program::set_variable` of the same values, on either instruction set. Exceptions of the
// functions (the inverse functions' domain errors) leave `run` as they leave `Program::run`.
//
// A row program is used by one thread at a time; copies are independent (each has its own
// stack) and share only the operation objects, which keep no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "calc/Program.h"

namespace calc {

class Row_program {
public:
    static constexpr std::size_t pass_width = 256;

    explicit Row_program(const Program& program, Row_isa isa = Row_isa::base);
    Row_program(const Row_program& other);
    Row_program& operator=(const Row_program&) = delete;

    // One value for every pixel. An index without a variable is ignored.
    void set_variable(uint32_t index, const Complex& value);
    // values[k] for pixel k of every later run, until the variable is set again; the values
    // must stay in place that long.
    void set_row(uint32_t index, const Complex* values);

    void run(std::size_t count, Complex* out);

private:
    struct Variable {
        Complex value;
        const Complex* row = nullptr;
    };

    void allocate();

    Row_isa isa_;
    std::vector<Complex> constants_;   // per operand: its number (unused for variables)
    std::vector<int32_t> operand_var_; // per operand: variable index, or -1 for a number
    std::vector<OperationPtr> operations_;
    std::vector<int32_t> steps_;
    std::vector<Variable> variables_;
    std::size_t depth_ = 0;  // stack entries needed at most
    std::unique_ptr<double[]> storage_;
    std::vector<Row_entry> stack_;
};

}  // namespace calc

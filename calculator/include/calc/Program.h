// Symbol tables and compiled programs of the calculator's expression language.
//
// `Symbol_tables` holds the binary operator levels (level 0 binds weakest), the unary
// operators, the functions and the variables; all are ordered by the bytes of their keys and
// entering an existing key replaces its value. A new variable gets the number of names
// already entered as its index.
//
// `Program` is the postfix form of one expression: operand values (numbers, and a 0 + 0i
// placeholder for every reference to a variable), one slot list per variable index giving the
// operand positions of its references, the operations, and the step kinds (1 push the next
// operand, 0 apply the next operation). `set_variable` writes a value into every slot of the
// variable; `run` executes the steps on the program's own 1024-entry stack and allocates
// nothing. A program is used by one thread at a time.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "calc/Operations.h"

namespace calc {

struct Symbol_tables {
    using Table = std::map<std::string, OperationPtr>;
    std::vector<Table> binary_levels;
    Table unary;
    Table functions;
    std::map<std::string, uint32_t> variables;

    // Enters a variable (or replaces an existing one) and returns its index.
    uint32_t add_variable(const std::string& name);
};

class Program {
public:
    static constexpr std::size_t stack_size = 1024;

    Symbol_tables tables;
    std::vector<Complex> operands;
    std::vector<std::vector<uint32_t>> slots;
    std::vector<OperationPtr> operations;
    std::vector<int32_t> steps;

    Program() : stack_(stack_size) {}

    void set_variable(uint32_t index, const Complex& value);
    Complex run();

private:
    std::vector<Complex> stack_;
};

}  // namespace calc

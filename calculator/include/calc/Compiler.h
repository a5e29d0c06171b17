// Compiler of the calculator's expression language into a postfix `Program`.
//
// Grammar (every choice ordered, first match wins):
//   expression := level 0
//   level L    := operand (op_L operand)*      operand is level L+1, below the last a primary
//   primary    := number | "(" expression ")" | function "(" expression ")" | unary primary
//                 | variable (longest name)
// Blanks (isspace) are skipped before every token but not after the last one. A sign directly
// before digits belongs to the number. Any text that does not match in full, that nests
// deeper than `max_nesting` or that would need more than the program's 1024 stack entries
// throws std::runtime_error("parse error").
#pragma once

#include <string>

#include "calc/Program.h"

namespace calc {

inline constexpr int max_nesting = 200;

void add_operators(Symbol_tables& tables);
// rows: the function's row form, or null to call f on every value of a row.
void add_function(Symbol_tables& tables, const std::string& name, Function_wrapper::Function f,
                  Function_wrapper::Row_function rows = nullptr);
// "arccos", "arcsin", "arctg", "cos", "sin", "tg", "exp", "ln", "log".
void add_standard_functions(Symbol_tables& tables);
// The worker's functions "arg", "abs", "re", "im".
void add_value_functions(Symbol_tables& tables);

Program compile_expression(const Symbol_tables& tables, const std::string& text);

}  // namespace calc

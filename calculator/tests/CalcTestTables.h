// Tables as a calculation run builds them, and a one-pixel evaluation helper.
#pragma once

#include <string>
#include <vector>

#include "calc/Compiler.h"

namespace calc_test {

inline calc::Symbol_tables run_tables(int inputs) {
    calc::Symbol_tables t;
    calc::add_operators(t);
    calc::add_standard_functions(t);
    calc::add_value_functions(t);
    for (int k = 1; k <= inputs; ++k) t.add_variable("#" + std::to_string(k));
    for (const char* name : {"x", "y", "i", "width", "height", "pi"}) t.add_variable(name);
    return t;
}

struct Pixel {
    std::vector<calc::Complex> inputs;
    double x = 0, y = 0, width = 1, height = 1;
};

// Compiles text with the tables of a run of px.inputs.size() inputs and evaluates one pixel.
inline calc::Complex eval(const std::string& text, const Pixel& px = {}) {
    const int n = static_cast<int>(px.inputs.size());
    calc::Program p = calc::compile_expression(run_tables(n), text);
    for (int k = 0; k < n; ++k) p.set_variable(k, px.inputs[k]);
    p.set_variable(n, {px.x, 0});
    p.set_variable(n + 1, {px.y, 0});
    p.set_variable(n + 2, {0, 1});
    p.set_variable(n + 3, {px.width, 0});
    p.set_variable(n + 4, {px.height, 0});
    p.set_variable(n + 5, {3.141592653589793, 0});
    return p.run();
}

}  // namespace calc_test

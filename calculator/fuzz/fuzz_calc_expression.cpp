// The expression compiler over hostile text, with the tables of a run of ten inputs. A text
// must either compile to a program that runs on its stack or be refused with "parse error".
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "calc/Compiler.h"

namespace {

const calc::Symbol_tables& tables() {
    static const calc::Symbol_tables t = [] {
        calc::Symbol_tables s;
        calc::add_operators(s);
        calc::add_standard_functions(s);
        calc::add_value_functions(s);
        for (int k = 1; k <= 10; ++k) s.add_variable("#" + std::to_string(k));
        for (const char* name : {"x", "y", "i", "width", "height", "pi"}) s.add_variable(name);
        return s;
    }();
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    calc::Program program;
    try {
        program = calc::compile_expression(tables(), text);
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()) != "parse error") std::abort();
        return 0;
    }
    for (uint32_t v = 0; v < 16; ++v) program.set_variable(v, calc::Complex(v + 0.5, -1.0));
    try {
        program.run();
    } catch (const std::exception&) {
        // Domain errors of the inverse functions end a run; they are not parse faults.
    }
    return 0;
}

// The expression compiler over hostile text, with the tables of a run of ten inputs. A text
// must either compile to a program that runs on its stack or be refused with "parse error".
// A program that runs is run again by rows, on both instruction sets where the processor has
// them, over a few pixels whose values differ: each must give the per-pixel result (the same
// bits, or NaN for NaN: where two NaN meet, which one a result carries is left open).
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "calc/Compiler.h"
#include "calc/RowProgram.h"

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
    constexpr int kPixels = 5;
    const double nan = std::nan(""), inf = HUGE_VAL;
    const calc::Complex values[kPixels] = {{0.5, -1.0}, {0.0, 0.0}, {-3.0, nan}, {inf, 2.0}, {1e300, -1e-300}};
    // Variable v of pixel p: values[(p + v) % kPixels], scaled by v so that variables differ.
    std::vector<std::vector<calc::Complex>> rows(16, std::vector<calc::Complex>(kPixels));
    for (uint32_t v = 0; v < 16; ++v)
        for (int p = 0; p < kPixels; ++p) rows[v][p] = values[(p + v) % kPixels] * double(v + 1);
    calc::Complex want[kPixels];
    for (int p = 0; p < kPixels; ++p) {
        for (uint32_t v = 0; v < 16; ++v) program.set_variable(v, rows[v][p]);
        try {
            want[p] = program.run();
        } catch (const std::exception&) {
            // Domain errors of the inverse functions end a run; they are not parse faults.
            return 0;
        }
    }
    const auto same = [](double a, double b) {
        return std::isnan(b) ? std::isnan(a) : std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
    };
    for (calc::Row_isa isa : {calc::Row_isa::base, calc::Row_isa::avx2}) {
        if (isa == calc::Row_isa::avx2 && !__builtin_cpu_supports("avx2")) continue;
        calc::Row_program by_rows(program, isa);
        for (uint32_t v = 0; v < 16; ++v) by_rows.set_row(v, rows[v].data());
        calc::Complex got[kPixels];
        try {
            by_rows.run(kPixels, got);
        } catch (const std::exception&) {
            std::abort();  // the per-pixel runs did not throw
        }
        for (int p = 0; p < kPixels; ++p)
            if (!same(got[p].real(), want[p].real()) || !same(got[p].imag(), want[p].imag()))
                std::abort();
    }
    return 0;
}

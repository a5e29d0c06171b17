// Passes of a program over rows of pixels: the steps once per pass of up to 256 pixels.
#include "calc/RowProgram.h"

#include <algorithm>

namespace calc {

Row_program::Row_program(const Program& program, Row_isa isa)
    : isa_(isa),
      constants_(program.operands),
      operand_var_(program.operands.size(), -1),
      operations_(program.operations),
      steps_(program.steps),
      variables_(program.slots.size()) {
    for (std::size_t v = 0; v < program.slots.size(); ++v) {
        for (uint32_t pos : program.slots[v]) operand_var_[pos] = static_cast<int32_t>(v);
        // The value the program holds now, as if set here.
        if (!program.slots[v].empty()) variables_[v].value = program.operands[program.slots[v][0]];
    }
    // A program never holds more pending values than it has pushes, nor more than its stack.
    depth_ = std::min<std::size_t>(program.operands.size(), Program::stack_size);
    allocate();
}

Row_program::Row_program(const Row_program& other)
    : isa_(other.isa_),
      constants_(other.constants_),
      operand_var_(other.operand_var_),
      operations_(other.operations_),
      steps_(other.steps_),
      variables_(other.variables_),
      depth_(other.depth_) {
    allocate();
}

void Row_program::allocate() {
    // Left uninitialised: a pass writes every value it reads, and entries a program never
    // reaches cost no memory.
    storage_.reset(new double[std::max<std::size_t>(depth_, 1) * 2 * pass_width]);
    stack_.assign(std::max<std::size_t>(depth_, 1), Row_entry{});
    for (std::size_t e = 0; e < stack_.size(); ++e) {
        stack_[e].re = storage_.get() + 2 * pass_width * e;
        stack_[e].im = stack_[e].re + pass_width;
    }
}

void Row_program::set_variable(uint32_t index, const Complex& value) {
    if (index >= variables_.size()) return;
    variables_[index].value = value;
    variables_[index].row = nullptr;
}

void Row_program::set_row(uint32_t index, const Complex* values) {
    if (index >= variables_.size()) return;
    variables_[index].row = values;
}

void Row_program::run(std::size_t count, Complex* out) {
    for (std::size_t from = 0; from < count; from += pass_width) {
        const Row_pass pass{std::min(pass_width, count - from), isa_};
        Row_entry* sp = stack_.data();
        std::size_t operand = 0;
        const OperationPtr* operation = operations_.data();
        for (int32_t kind : steps_) {
            if (kind != 1) {
                (*operation++)->evaluate_rows(sp, pass);
                continue;
            }
            Row_entry& e = *sp++;
            const int32_t v = operand_var_[operand];
            if (v < 0 || !variables_[v].row) {
                e.uniform = true;
                e.value = v < 0 ? constants_[operand] : variables_[v].value;
            } else {
                e.uniform = false;
                const Complex* src = variables_[v].row + from;
                for (std::size_t k = 0; k < pass.count; ++k) {
                    e.re[k] = src[k].real();
                    e.im[k] = src[k].imag();
                }
            }
            ++operand;
        }
        const Row_entry& result = stack_[0];
        Complex* dst = out + from;
        if (result.uniform) {
            std::fill(dst, dst + pass.count, result.value);
        } else {
            for (std::size_t k = 0; k < pass.count; ++k) dst[k] = Complex(result.re[k], result.im[k]);
        }
    }
}

}  // namespace calc

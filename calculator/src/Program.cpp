// Tables and the per-pixel run of a compiled program.
#include "calc/Program.h"

namespace calc {

// The index is settled before variables[name] can insert the name, since the insertion would raise
// size() by one. Entering a known name again keeps its index.
uint32_t Symbol_tables::add_variable(const std::string& name) {
    auto it = variables.find(name);
    const auto index = static_cast<uint32_t>(it == variables.end() ? variables.size() : it->second);
    variables[name] = index;
    return index;
}

// The value overwrites the placeholders and stays for later runs. An unknown index is ignored.
void Program::set_variable(uint32_t index, const Complex& value) {
    if (index >= slots.size()) return;
    for (uint32_t pos : slots[index]) operands[pos] = value;
}

Complex Program::run() {
    Complex* sp = stack_.data();
    const Complex* operand = operands.data();
    const OperationPtr* operation = operations.data();
    for (int32_t kind : steps) {
        if (kind == 1)
            *sp++ = *operand++;
        else
            (*operation++)->evaluate(sp);
    }
    // A complete expression leaves exactly one value, at the bottom of the stack.
    return stack_[0];
}

}  // namespace calc

// Recursive-descent compiler with ordered choice: each alternative is tried at the same
// position, the first that matches is taken, and a failed alternative gives back both its
// text and the code it emitted.
#include "calc/Compiler.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "calc/Functions.h"

namespace calc {

// Binary operators sit on two levels because level() asks the next level for each operand: in
// 1+2*3, level 0 gets its right operand from level 1, which has taken 2*3 whole. Tables that
// already have more than two levels keep them.
void add_operators(Symbol_tables& t) {
    if (t.binary_levels.size() < 2) t.binary_levels.resize(2);
    t.binary_levels[0]["+"] = std::make_shared<Binary_operation<Add>>();
    t.binary_levels[0]["-"] = std::make_shared<Binary_operation<Subtract>>();
    t.binary_levels[1]["*"] = std::make_shared<Binary_operation<Multiply>>();
    t.binary_levels[1]["/"] = std::make_shared<Binary_operation<Divide>>();
    t.unary["+"] = std::make_shared<Unary_operation<Equal>>();
    t.unary["-"] = std::make_shared<Unary_operation<Negate>>();
}

// When rows is null, Function_wrapper::evaluate_rows calls f once per pixel instead. A row version
// therefore has to give the same bits as f, or single and row evaluation drift apart.
void add_function(Symbol_tables& t, const std::string& name, Function_wrapper::Function f,
                  Function_wrapper::Row_function rows) {
    t.functions[name] = std::make_shared<Function_wrapper>(f, rows);
}

void add_standard_functions(Symbol_tables& t) {
    add_function(t, "arccos", fn_arccos);
    add_function(t, "arcsin", fn_arcsin);
    add_function(t, "arctg", fn_arctg);
    add_function(t, "cos", fn_cos);
    add_function(t, "sin", fn_sin);
    add_function(t, "tg", fn_tg);
    add_function(t, "exp", fn_exp, fn_exp_rows);
    add_function(t, "ln", fn_ln, fn_ln_rows);
    add_function(t, "log", fn_log, fn_log_rows);
}

void add_value_functions(Symbol_tables& t) {
    add_function(t, "arg", fn_arg);
    add_function(t, "abs", fn_abs, fn_abs_rows);
    add_function(t, "re", fn_re, fn_re_rows);
    add_function(t, "im", fn_im, fn_im_rows);
}

namespace {

[[noreturn]] void parse_error() { throw std::runtime_error("parse error"); }

class Parser {
public:
    Parser(const Symbol_tables& t, const std::string& text, Program& p)
        : t_(t), s_(text), p_(p) {}

    // Parses the whole text; false when it does not match in full.
    bool parse_all() {
        // Only leading blanks are skipped here. Tokens skip the blanks before them and give back
        // those after, so "1 " stops at position 1 of 2 and does not match in full.
        pos_ = 0;
        while (pos_ < s_.size() && is_blank(s_[pos_])) ++pos_;
        return expression() && pos_ == s_.size();
    }

    // Stack entries the program needs at its deepest point.
    std::size_t max_depth() const {
        // Replays the steps without values: a push adds one entry, an operation removes its count
        // from pops_. For 1+2*3 the steps are 1 1 1 0 0, the depth runs 1, 2, 3, 2, 1 and the
        // result is 3.
        std::size_t depth = 0, deepest = 0, op = 0;
        for (int32_t kind : p_.steps) {
            if (kind == 1) {
                deepest = std::max(deepest, ++depth);
            } else {
                depth -= pops_[op++];
            }
        }
        return deepest;
    }

private:
    // A snapshot of the text position and of the length of each output list. Lengths are enough
    // because parsing only appends to those lists between a mark and its restore.
    struct Mark {
        std::size_t pos, operands, operations, steps;
        std::vector<std::size_t> slot_sizes;
    };

    static bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

    void skip() {
        while (pos_ < s_.size() && is_blank(s_[pos_])) ++pos_;
    }

    Mark mark() const {
        Mark m{pos_, p_.operands.size(), p_.operations.size(), p_.steps.size(), {}};
        m.slot_sizes.reserve(p_.slots.size());
        for (const auto& s : p_.slots) m.slot_sizes.push_back(s.size());
        return m;
    }

    // Cuts every list back to its marked length. pops_ has no length of its own in the mark, since
    // it grows in step with the operations. Slots must shrink too, or a discarded variable
    // reference would leave a position that later belongs to another operand, and set_variable
    // would overwrite it.
    void restore(const Mark& m) {
        pos_ = m.pos;
        p_.operands.resize(m.operands);
        p_.operations.resize(m.operations);
        pops_.resize(m.operations);
        p_.steps.resize(m.steps);
        for (std::size_t i = 0; i < p_.slots.size(); ++i) p_.slots[i].resize(m.slot_sizes[i]);
    }

    // Matches a literal after blanks; on failure the position is unchanged.
    bool literal(const std::string& lit) {
        // The position never passes the end of the text, which compare requires: a larger start
        // would throw std::out_of_range. At the very end only an empty literal matches.
        const std::size_t save = pos_;
        skip();
        if (s_.compare(pos_, lit.size(), lit) == 0) {
            pos_ += lit.size();
            return true;
        }
        pos_ = save;
        return false;
    }

    void push_constant(const Complex& v) {
        p_.operands.push_back(v);
        p_.steps.push_back(1);
    }

    void push_variable(uint32_t index) {
        // The slot takes the operand count before the push, which is the position the placeholder
        // is about to get. Swapping the two lines would make every slot point one too far.
        p_.slots[index].push_back(static_cast<uint32_t>(p_.operands.size()));
        p_.operands.push_back(Complex(0, 0));
        p_.steps.push_back(1);
    }

    // pops is the net loss of stack entries, not the number of arguments: 1 for a binary
    // operation, which turns two entries into one, and 0 for unary operators and functions, which
    // replace the top entry.
    void push_operation(const OperationPtr& op, std::size_t pops) {
        p_.operations.push_back(op);
        pops_.push_back(pops);
        p_.steps.push_back(0);
    }

    // Nesting guard: every way into a primary passes here.
    struct Depth {
        // The count is taken back by hand before the throw, because the destructor does not run
        // for an object whose constructor throws.
        explicit Depth(int& d) : d_(d) {
            if (++d_ > max_nesting) {
                --d_;
                parse_error();
            }
        }
        ~Depth() { --d_; }
        int& d_;
    };

    bool expression() { return level(0); }

    // Parses one precedence level as a loop, which makes operators left-associative: a-b-c emits a
    // b - c -, that is (a-b)-c. Past the last level it hands over to primary(). An operator
    // without a valid right operand is given back and the level still succeeds, so in "1+" the
    // leftover "+" is refused by the caller.
    bool level(std::size_t L) {
        if (L >= t_.binary_levels.size()) return primary();
        if (!level(L + 1)) return false;
        const auto& ops = t_.binary_levels[L];
        for (;;) {
            Mark m = mark();
            bool matched = false;
            // Operators are tried in byte order, so a shorter one comes before a longer one that
            // starts with it. With both "*" and "**" on a level, "*" would match first and "**"
            // would never be reached.
            for (const auto& [text, op] : ops) {
                if (!literal(text)) continue;
                if (level(L + 1)) {
                    push_operation(op, 1);
                    matched = true;
                } else {
                    restore(m);
                }
                break;  // the first operator that matches is the only one tried
            }
            if (!matched) {
                restore(m);
                return true;
            }
        }
    }

    // The order of alternatives decides the meaning. A number comes first and takes its own sign,
    // so "-2" is one constant, while "--2" fails as a number and becomes a negation of the
    // constant -2. Unary operators apply to a primary, so they bind tighter than any binary
    // operator: "-z*2" negates z before multiplying.
    bool primary() {
        Depth guard(depth_);
        Mark m = mark();
        if (number()) return true;
        // number() may have moved past blanks before failing, so the position has to be put back.
        restore(m);
        if (literal("(")) {
            if (expression() && literal(")")) return true;
        }
        restore(m);
        // A function name counts only with a complete parenthesised argument. Otherwise the next
        // name is tried, and a variable that shares the name can still match in variable().
        for (const auto& [name, op] : t_.functions) {
            if (!literal(name)) continue;
            if (literal("(") && expression() && literal(")")) {
                push_operation(op, 0);
                return true;
            }
            restore(m);
        }
        for (const auto& [text, op] : t_.unary) {
            if (!literal(text)) continue;
            if (primary()) {
                push_operation(op, 0);
                return true;
            }
            restore(m);
        }
        return variable();
    }

    // Takes the longest matching name, whatever the table order: with variables z and z1, the text
    // "z1" refers to z1. Empty names are passed over because they would match anywhere without
    // consuming text.
    bool variable() {
        const std::size_t save = pos_;
        skip();
        const std::string* best = nullptr;
        uint32_t index = 0;
        for (const auto& [name, idx] : t_.variables) {
            if (name.empty() || s_.compare(pos_, name.size(), name) != 0) continue;
            if (!best || name.size() > best->size()) {
                best = &name;
                index = idx;
            }
        }
        if (!best || index >= p_.slots.size()) {
            pos_ = save;
            return false;
        }
        pos_ += best->size();
        push_variable(index);
        return true;
    }

    bool digit_at(std::size_t i) const {
        return i < s_.size() && s_[i] >= '0' && s_[i] <= '9';
    }

    // Sign, digits with an optional point (at least one digit), optional exponent.
    bool number() {
        // From here on the scan runs on the local i, and pos_ moves only once the number is
        // complete.
        skip();
        std::size_t i = pos_;
        bool negative = false;
        if (i < s_.size() && (s_[i] == '+' || s_[i] == '-')) negative = s_[i++] == '-';
        double whole = 0;
        std::size_t digits = 0;
        while (digit_at(i)) {
            whole = whole * 10 + (s_[i++] - '0');
            ++digits;
            // Digits that overflow a double make this no number at all, rather than an infinite
            // constant.
            if (std::isinf(whole)) return false;
        }
        double fraction = 0;
        std::size_t fraction_digits = 0;
        // Both "5." and ".5" are accepted, but a lone "." has no digit on either side and fails
        // below.
        if (i < s_.size() && s_[i] == '.') {
            std::size_t j = i + 1;
            while (digit_at(j)) {
                fraction = fraction * 10 + (s_[j++] - '0');
                ++fraction_digits;
                if (std::isinf(fraction)) return false;
            }
            if (digits + fraction_digits > 0) i = j;
        }
        if (digits + fraction_digits == 0) return false;
        double value = whole;
        // The fraction digits are gathered as an integer and scaled once: "1.25" gives whole 1,
        // fraction 25 and two digits, so 1 + 25 * 0.01. Another formula could change the last bits
        // of constants.
        if (fraction_digits > 0) value += fraction * std::pow(10.0, -static_cast<double>(fraction_digits));
        if (negative) value = -value;
        if (i < s_.size() && (s_[i] == 'e' || s_[i] == 'E')) {
            std::size_t j = i + 1;
            bool exp_negative = false;
            if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) exp_negative = s_[j++] == '-';
            // An "e" right after the digits commits to an exponent: "2e" fails as a whole instead
            // of yielding 2 with "e" left over.
            if (!digit_at(j)) return false;
            long long exponent = 0;
            while (digit_at(j)) {
                exponent = exponent * 10 + (s_[j++] - '0');
                // Stopping at INT_MAX keeps the integer from overflowing. Smaller exponents may
                // still leave the range of a double: 1e400 becomes infinity and 1e-400 becomes 0.
                if (exponent > INT_MAX) return false;
            }
            value *= std::pow(10.0, static_cast<double>(exp_negative ? -exponent : exponent));
            i = j;
        }
        pos_ = i;
        push_constant(Complex(value, 0));
        return true;
    }

    const Symbol_tables& t_;
    const std::string& s_;
    Program& p_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    // Parallel to p_.operations: entry k is the pop count of operation k.
    std::vector<std::size_t> pops_;
};

}  // namespace

Program compile_expression(const Symbol_tables& tables, const std::string& text) {
    // The text ends at its first NUL character; without one, find returns npos and substr takes
    // everything.
    const std::string source = text.substr(0, text.find('\0'));
    Program program;
    program.tables = tables;
    uint32_t slots = 0;
    // Sized by the highest index, not by the number of names, so that each index in the table has
    // a slot list even if the indices have gaps.
    for (const auto& [name, index] : tables.variables) slots = std::max(slots, index + 1);
    program.slots.resize(slots);
    // The parser keeps references to the tables, the source and the program, so all three must
    // outlive it. It reads the program's own copy of the tables.
    Parser parser(program.tables, source, program);
    if (!parser.parse_all()) parse_error();
    // Program::run does not check its stack bounds, so a program that is too deep has to be
    // refused here.
    if (parser.max_depth() > Program::stack_size) parse_error();
    return program;
}

}  // namespace calc

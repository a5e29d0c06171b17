// The compiler: emitted postfix programs, the lexical rules and the refused texts.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "CalcTestTables.h"

namespace {

using calc::Complex;
using calc_test::run_tables;

// Renders a program as text: numbers, variable names by slot, and operation names.
std::string listing(const calc::Program& p) {
    // Keyed by address: a program's operations must be the very objects its own tables hold, or
    // the lookup below finds no name.
    std::map<const calc::Abstract_operation*, std::string> names;
    for (const auto& level : p.tables.binary_levels)
        for (const auto& [t, op] : level) names[op.get()] = t;
    // Named apart from the binary signs, so that a listing shows which minus was compiled.
    for (const auto& [t, op] : p.tables.unary) names[op.get()] = t == "-" ? "neg" : "id";
    for (const auto& [t, op] : p.tables.functions) names[op.get()] = t;
    // Inverts slots, which lists for each variable the operand positions its value is written to;
    // here a position leads back to the name.
    std::map<uint32_t, std::string> var_at;
    for (const auto& [name, index] : p.tables.variables)
        if (index < p.slots.size())
            for (uint32_t pos : p.slots[index]) var_at[pos] = name;
    std::string out;
    // The steps tell only the kind; the things themselves are taken in order from two separate
    // lists, each with its own cursor. For 1 + 2*3 three operand steps take 1, 2, 3 and two
    // operation steps take * and +.
    size_t operand = 0, operation = 0;
    for (int32_t kind : p.steps) {
        if (!out.empty()) out += ' ';
        if (kind == 1) {
            // A position that belongs to no variable holds a number from the text.
            auto it = var_at.find(static_cast<uint32_t>(operand));
            if (it != var_at.end()) {
                out += it->second;
            } else {
                std::ostringstream s;
                // The stream prints six significant digits by default, enough for the short
                // numbers of these tests.
                s << p.operands[operand].real();
                out += s.str();
            }
            ++operand;
        } else {
            out += names.at(p.operations[operation++].get());
        }
    }
    // Both lists must be used up exactly: a leftover entry would be one that no step reaches.
    EXPECT_EQ(operand, p.operands.size());
    EXPECT_EQ(operation, p.operations.size());
    return out;
}

std::string compiled(const std::string& text, int inputs = 0) {
    return listing(calc::compile_expression(run_tables(inputs), text));
}

TEST(CalcCompiler, EmitsPostfixPrograms) {
    // A sign directly before a number where an operand is due joins the number, as in -2*3 and
    // 2*-3; before a variable or a parenthesis it stays an operation, and between operands it is
    // the subtraction.
    const struct {
        const char* text;
        const char* program;
    } cases[] = {
        {"1 + 2*3", "1 2 3 * +"},
        {"-2*3", "-2 3 *"},
        {"-x*3", "x neg 3 *"},
        {"2*-3", "2 -3 *"},
        {"2-3", "2 3 -"},
        {"8/4/2", "8 4 / 2 /"},
        {"((((x))))", "x"},
        {"  x", "x"},
        {"sin (x)", "x sin"},
        {"( x )", "x"},
        {"--x", "x neg neg"},
        {"+x", "x id"},
        {"-(1)", "1 neg"},
        {"im(x)", "x im"},
        {"i*x", "i x *"},
        {"x*x", "x x *"},
        {"1e3", "1000"},
        {"5.+.5+5.25", "5 0.5 + 5.25 +"},
        {"2.5E-1", "0.25"},
        {"width-x-1", "width x - 1 -"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compiled(c.text), c.program) << c.text;
    }
    EXPECT_EQ(compiled("#1*#10-#2", 10), "#1 #10 * #2 -");
    EXPECT_EQ(compiled("abs(#1)-log(pi)", 1), "#1 abs pi log -");
}

TEST(CalcCompiler, VariableUsedTwiceHasTwoSlots) {
    const calc::Program p = calc::compile_expression(run_tables(0), "x*x+y");
    const uint32_t x = p.tables.variables.at("x");
    // ASSERT rather than EXPECT, since the next lines index both entries.
    ASSERT_EQ(p.slots[x].size(), 2u);
    EXPECT_EQ(p.slots[x][0], 0u);
    EXPECT_EQ(p.slots[x][1], 1u);
    EXPECT_EQ(p.operands.size(), 3u);
    // A variable's operand is zero until set_variable fills it.
    EXPECT_EQ(p.operands[0], Complex(0, 0));
    EXPECT_TRUE(p.slots[p.tables.variables.at("width")].empty());
}

TEST(CalcCompiler, VariableIndicesFollowEntryOrder) {
    const calc::Symbol_tables t = run_tables(3);
    EXPECT_EQ(t.variables.at("#1"), 0u);
    EXPECT_EQ(t.variables.at("#3"), 2u);
    EXPECT_EQ(t.variables.at("x"), 3u);
    // Three inputs take 0 to 2, then x, y, i, width, height and pi follow as 3 to 8.
    EXPECT_EQ(t.variables.at("pi"), 8u);
}

TEST(CalcCompiler, RefusesInvalidTexts) {
    const std::string nested_too_deep = std::string(1000, '(') + "1" + std::string(1000, ')');
    std::string stack_too_deep;
    // Each "1+(" leaves one operand pending and one level of nesting: refused before it runs.
    for (int k = 0; k < 1100; ++k) stack_too_deep += "1+(";
    stack_too_deep = stack_too_deep + "1";
    for (int k = 0; k < 1100; ++k) stack_too_deep += ")";
    const std::string many_digits = std::string(400, '9');
    // Spaces may lead but not trail, names are case-sensitive, and #11 is one more than the ten
    // inputs. The 400 nines exceed the range of a double and are refused, whether before or after
    // the point.
    const std::string cases[] = {
        "", "   ", "x ", "Sin(x)", "sin x", "2x", "xy", "1e", "1.5.2", "PI", "im", "#0", "#11",
        "(x", "x)", "x+", "*x", "1..2", ".", "e3", "x^2", "x==1", "1e+", "sin()", "()",
        "x\v", many_digits, "1." + many_digits, "1e99999999999", nested_too_deep,
    };
    for (const auto& text : cases) {
        try {
            calc::compile_expression(run_tables(10), text);
            // Reached only if no exception came; the loop goes on, so one run reports every text
            // wrongly accepted.
            ADD_FAILURE() << "compiled: " << text.substr(0, 40);
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "parse error") << text.substr(0, 40);
        }
    }
    // Only the exception type is checked here, not its message.
    EXPECT_THROW(calc::compile_expression(run_tables(0), stack_too_deep), std::runtime_error);
}

TEST(CalcCompiler, DeepButBoundedExpressionsCompile) {
    // Left-nested sums keep the stack shallow however long they are.
    std::string sum = "x";
    // In postfix this is x 1 + 1 + and so on, with never more than two operands waiting.
    for (int k = 0; k < 5000; ++k) sum += "+1";
    EXPECT_NO_THROW(calc::compile_expression(run_tables(0), sum));
    // 150 levels must compile, while RefusesInvalidTexts expects 1000 to be refused.
    const std::string nested = std::string(150, '(') + "x" + std::string(150, ')');
    EXPECT_EQ(compiled(nested), "x");
}

TEST(CalcCompiler, TextEndsAtFirstNul) {
    // The explicit length, 3 + 1 + 7 characters, keeps the part after the NUL in the string; the
    // constructor without it would stop there.
    const std::string text("x+1\0garbage", 11);
    EXPECT_EQ(compiled(text), "x 1 +");
}

TEST(CalcCompiler, InputNumbersAreMatchedLongestFirst) {
    EXPECT_EQ(compiled("#10", 10), "#10");
    EXPECT_EQ(compiled("#1", 10), "#1");
    // With nine inputs only #1 can match, and the 0 left behind makes the text invalid.
    EXPECT_THROW(calc::compile_expression(run_tables(9), "#10"), std::runtime_error);
}

}  // namespace

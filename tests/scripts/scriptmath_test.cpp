// scriptmath_test.cpp
#include "scripts/scriptmath.h"

#include <climits>
#include <set>

#include <gtest/gtest.h>

#include "foundation/randomgen.h"
#include "scripts/commandtable.h"
#include "scripts/scriptinstances.h"
#include "scripts/scriptstate.h"
#include "support/scriptfixture.h"

namespace {

// Runs short script expressions through the script interpreter and checks the value, the value
// stack and the error log. Table lists expressions with their expected value and report, and eval
// stores each result in global 0. The other two tests cover random ranges and commands that take a
// variable by reference. The log keeps growing during a test, so a check on one expression has to
// look at the newly added part.
constexpr int kSeventySeven = 600;  // a probe command yielding 77

class ScriptMath : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // A command hands back its value through script_command_result. This one gives Table an
        // operand that comes from a call instead of a literal.
        register_script_command(kSeventySeven, [] { script_command_result = 77; });
    }
    // Global 0 := the expression; its value. The value stack must be back
    // where it was.
    int32_t eval(const std::string& expression) {
        // Script id 1 is reused for each expression, so the scripts are reset before the new
        // source is stored under it.
        reset_scripts();
        // The odd start value shows up if setvar does not run; 0 would look like a correct answer
        // in many cases.
        globals[0] = 12345;
        script(1, "do(setvar(0, " + expression + "))");
        run_script(1);
        // A function that fails must take its operands off the stack too, so this is checked after
        // error cases as well.
        EXPECT_EQ(script_stack.top, 0);
        return globals[0];
    }
};

TEST_F(ScriptMath, Table) {
    struct Case {
        const char* expression;
        int32_t value;
        const char* logged;  // the report, or "" for none
    };
    // Division truncates toward zero and mod keeps the sign of its left operand: -7/2 is -3, and
    // -7 mod 3 is -1. Products wrap, so 65536 * 65536 = 2^32 gives 0, but an exponent that is too
    // large gives INT_MIN. Roots round to the nearest integer: sqrt(15) is about 3.87 and yields
    // 4.
    const Case cases[] = {
        {"exponent(0, -1)", 0, "Scripterr(5): Tried to take negative power of zero, 0^-1"},
        {"exponent(0, cmd600())", 0, ""},
        // A failed function leaves the value of the last node that finished.
        {"exponent(0, subtract(0, cmd600()))", -77, "Scripterr(5): Tried to take negative power of zero, 0^-77"},
        {"exponent(2, -1)", 0, ""},
        {"exponent(2, 40)", INT_MIN, ""},
        {"exponent(2, 31)", INT_MIN, ""},
        {"exponent(-2, 31)", INT_MIN, ""},
        {"exponent(-2, 3)", -8, ""},
        {"exponent(3, 0)", 1, ""},
        {"exponent(0, 0)", 1, ""},
        {"mod(-7, 3)", -1, ""},
        {"mod(7, -3)", 1, ""},
        {"mod(5, 0)", 0, "Scripterr(5): division by zero: 5,mod,0"},
        {"mod(-2147483648, -1)", 0, ""},
        {"divide(-7, 2)", -3, ""},
        {"divide(1, 0)", 0, "Scripterr(5): division by zero: 1/0"},
        {"divide(-2147483648, -1)", INT_MIN, ""},
        {"divide(9, -1)", -9, ""},
        {"multiply(65536, 65536)", 0, ""},
        {"multiply(-3, 7)", -21, ""},
        {"add(2147483647, 1)", INT_MIN, ""},
        {"subtract(-2147483648, 1)", INT_MAX, ""},
        {"xor(12, 10)", 6, ""},
        {"or(12, 10)", 14, ""},
        {"and(12, 10)", 8, ""},
        {"equal(4, 4)", 1, ""},
        {"!equal(4, 4)", 0, ""},
        {"<<(-1, 0)", 1, ""},
        {">>(-1, 0)", 0, ""},
        {"<=(3, 3)", 1, ""},
        {">=(2, 3)", 0, ""},
        {"not(0)", 1, ""},
        {"not(-5)", 0, ""},
        {"^^(1, 0)", 1, ""},
        {"^^(2, 3)", 0, ""},
        {"^^(0, 0)", 0, ""},
        {"abs(-5)", 5, ""},
        {"abs(-2147483648)", INT_MIN, ""},
        {"sign(-9)", -1, ""},
        {"sign(0)", 0, ""},
        {"sign(123)", 1, ""},
        {"sqrt(16)", 4, ""},
        {"sqrt(15)", 4, ""},
        {"sqrt(2147483647)", 46341, ""},
        {"sqrt(-1)", 0, "Scripterr(5): Tried to take squareroot of -1"},
        {"math26(1, 2)", 0, "Scripterr(6): unsupported math function id 26"},
        {"math-1(1)", 0, "Scripterr(6): unsupported math function id -1"},
        {"random(4, 4)", 4, ""},
        {"random(5, 4)", 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        // Remembers the log's length so that just the text added by this case is compared.
        const size_t logged_before = read_log().size();
        EXPECT_EQ(eval(c.expression), c.value);
        const std::string log = read_log().substr(logged_before);
        if (*c.logged)
            EXPECT_EQ(log, std::string(c.logged) + "\r\n");
        else
            EXPECT_EQ(log, "");
    }
}

TEST_F(ScriptMath, RandomCoversItsRangeEitherWayRound) {
    // A fixed seed makes the 200 draws the same in each run.
    seed_mersenne_twister(7);
    std::set<int32_t> seen, reversed;
    for (int i = 0; i < 200; ++i) {
        seen.insert(eval("random(-2, 2)"));
        // The results fit first + floor(draw * (last - first + 1)). For random(5, 3) the factor is
        // -1, which gives 4 for a draw between 0 and 1.
        reversed.insert(eval("random(5, 3)"));
    }
    EXPECT_EQ(seen, (std::set<int32_t>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(reversed, (std::set<int32_t>{4}));  // 5 only when the draw is exactly 0
    eval("random(-2147483648, 2147483647)");  // the widest span stays within the integers
    EXPECT_EQ(read_log(), "");
}

TEST_F(ScriptMath, VariablesByReference) {
    struct Case {
        const char* script;
        int32_t g0, g1;
    };
    // A reference of 0 or more names a global and a negative one a local, so -2 is l1. The third
    // case leaves global 0 alone and lets 2147483647 + 1 wrap to INT_MIN.
    const Case cases[] = {
        {"do(setvar(1, 5), inc(1, 3), setvar(0, g1))", 8, 8},
        {"do(setvar(1, 5), dec(1, 7), setvar(0, g1))", -2, -2},
        {"do(setvar(1, 2147483647), inc(1, 1))", 0, INT_MIN},
        {"vars 2\ndo(setvar(-2, 6), inc(-2, 1), setvar(0, l1))", 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        run_fresh(c.script);
        EXPECT_EQ(globals[0], c.g0);
        EXPECT_EQ(globals[1], c.g1);
    }
    EXPECT_EQ(read_log(), "");
}

}  // namespace

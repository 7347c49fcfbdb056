// scriptmath.h - the 26 math functions of script expressions
#pragma once
#include <cstdint>

#include "scripts/interpreter.h"
#include "scripts/scriptstate.h"

// Evaluates the math node current_command on script_args[0] and [1] into
// script_command_result, with 32-bit wrap-around. Comparisons and logic give
// 1 and 0. A failed function (a power of zero below 0, division by zero, the
// root of a negative number, an unknown id) is reported and leaves the
// result as it was.
void script_math();

// The math that cannot fail, for a script whose locals start at heap_base
// and number vars: the stepper works it out in place, and script_math tries
// it first. False, with nothing done, for what needs script_math: random,
// exponent, square root, division by zero, a variable reference to nothing
// and unknown ids.
inline bool fast_script_math(int32_t id, int32_t a, int32_t b, int32_t& result, int32_t heap_base, int32_t vars) {
    // 32-bit wrap-around without signed overflow.
    auto wrap = [](uint32_t u) { return static_cast<int32_t>(u); };
    switch (id) {
    case mathMod:
        if (b == 0) return false;
        result = b == -1 ? 0 : a % b;  // INT_MIN % -1 would trap
        return true;
    case mathDivide:
        if (b == 0) return false;
        result = b == -1 ? wrap(0u - uint32_t(a)) : a / b;  // INT_MIN / -1 wraps to itself
        return true;
    case mathMultiply: result = wrap(uint32_t(a) * uint32_t(b)); return true;
    case mathSubtract: result = wrap(uint32_t(a) - uint32_t(b)); return true;
    case mathAdd: result = wrap(uint32_t(a) + uint32_t(b)); return true;
    case mathXor: result = a ^ b; return true;
    case mathOr: result = a | b; return true;
    case mathAnd: result = a & b; return true;
    case mathEqual: result = a == b; return true;
    case mathNotEqual: result = a != b; return true;
    case mathLess: result = a < b; return true;
    case mathGreater: result = a > b; return true;
    case mathLessEqual: result = a <= b; return true;
    case mathGreaterEqual: result = a >= b; return true;
    case mathSetVar:
        if (int32_t* v = script_var_slot(a, heap_base, vars)) {
            *v = b;
            result = b;
            return true;
        }
        return false;
    case mathIncrement:
    case mathDecrement:
        if (int32_t* v = script_var_slot(a, heap_base, vars)) {
            *v = id == mathIncrement ? wrap(uint32_t(*v) + uint32_t(b)) : wrap(uint32_t(*v) - uint32_t(b));
            return true;
        }
        return false;
    case mathNot: result = a == 0; return true;
    case mathLogicalAnd:
    case mathLogicalOr: result = b != 0; return true;  // the stepper has already decided on a
    case mathLogicalXor: result = (a != 0) != (b != 0); return true;
    case mathAbs: result = a < 0 ? wrap(0u - uint32_t(a)) : a; return true;  // INT_MIN stays itself
    case mathSign: result = (a > 0) - (a < 0); return true;
    default: return false;
    }
}

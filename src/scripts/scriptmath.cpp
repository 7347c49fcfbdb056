// scriptmath.cpp
#include "scripts/scriptmath.h"

#include <cmath>
#include <limits>
#include <string>

#include "foundation/randomgen.h"
#include "scripts/interpreter.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptstate.h"

namespace {

constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// 32-bit wrap-around without signed overflow.
int32_t wrap(uint32_t u) { return static_cast<int32_t>(u); }
int32_t wrapping_add(int32_t a, int32_t b) { return wrap(uint32_t(a) + uint32_t(b)); }
int32_t wrapping_sub(int32_t a, int32_t b) { return wrap(uint32_t(a) - uint32_t(b)); }
int32_t wrapping_mul(int32_t a, int32_t b) { return wrap(uint32_t(a) * uint32_t(b)); }

// A double as a script integer: outside the 32-bit range (or not a
// number) it is the lowest integer.
int32_t to_script_int(double x) {
    if (!(x >= -2147483648.0 && x < 2147483648.0)) return kIntMin;
    return static_cast<int32_t>(x);
}

std::string num(int32_t n) { return std::to_string(n); }

}  // namespace

void script_math() {
    const int32_t a = script_args[0], b = script_args[1];
    int32_t& result = script_command_result;
    switch (current_command[1]) {
    case mathRandom: {
        // floor(a + r * (b - a + 1)), which also covers b < a.
        const double span = double(b) - double(a) + 1.0;
        result = to_script_int(std::floor(double(a) + rand_fraction() * span));
        break;
    }
    case mathExponent:
        if (a == 0 && b < 0) {
            scripterr("Tried to take negative power of zero, 0^" + num(b), 5);
            break;
        }
        // Halves go to the even neighbour (the default rounding mode).
        result = to_script_int(std::nearbyint(std::pow(double(a), double(b))));
        break;
    case mathMod:
        if (b == 0) {
            scripterr("division by zero: " + num(a) + ",mod,0", 5);
            break;
        }
        result = b == -1 ? 0 : a % b;  // INT_MIN % -1 would trap
        break;
    case mathDivide:
        if (b == 0) {
            scripterr("division by zero: " + num(a) + "/0", 5);
            break;
        }
        result = b == -1 ? wrapping_sub(0, a) : a / b;  // INT_MIN / -1 wraps to itself
        break;
    case mathMultiply: result = wrapping_mul(a, b); break;
    case mathSubtract: result = wrapping_sub(a, b); break;
    case mathAdd: result = wrapping_add(a, b); break;
    case mathXor: result = a ^ b; break;
    case mathOr: result = a | b; break;
    case mathAnd: result = a & b; break;
    case mathEqual: result = a == b; break;
    case mathNotEqual: result = a != b; break;
    case mathLess: result = a < b; break;
    case mathGreater: result = a > b; break;
    case mathLessEqual: result = a <= b; break;
    case mathGreaterEqual: result = a >= b; break;
    case mathSetVar:
        write_script_var(a, b);
        result = b;
        break;
    case mathIncrement: write_script_var(a, wrapping_add(read_script_var(a), b)); break;
    case mathDecrement: write_script_var(a, wrapping_sub(read_script_var(a), b)); break;
    case mathNot: result = a == 0; break;
    case mathLogicalAnd:
    case mathLogicalOr: result = b != 0; break;
    case mathLogicalXor: result = (a != 0) != (b != 0); break;
    case mathAbs: result = a < 0 ? wrapping_sub(0, a) : a; break;
    case mathSign: result = (a > 0) - (a < 0); break;
    case mathSqrt:
        if (a < 0) {
            scripterr("Tried to take squareroot of " + num(a), 5);
            break;
        }
        result = static_cast<int32_t>(std::nearbyint(std::sqrt(double(a))));
        break;
    default: scripterr("unsupported math function id " + num(current_command[1]), 6); break;
    }
}

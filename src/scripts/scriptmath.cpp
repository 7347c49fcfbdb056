// scriptmath.cpp
#include "scripts/scriptmath.h"

#include <cmath>
#include <limits>
#include <string>

#include "foundation/randomgen.h"
#include "scripts/scripterrors.h"

namespace {

// A double as a script integer: outside the 32-bit range (or not a
// number) it is the lowest integer.
int32_t to_script_int(double x) {
    if (!(x >= -2147483648.0 && x < 2147483648.0)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

std::string num(int32_t n) { return std::to_string(n); }

}  // namespace

void script_math() {
    const int32_t id = current_command[1];
    const int32_t a = script_args[0], b = script_args[1];
    int32_t& result = script_command_result;
    const bool running = active_script >= 0;
    const RunningScript& sc = running_scripts[static_cast<size_t>(running ? active_script : 0)];
    if (fast_script_math(id, a, b, result, sc.heap_base, running ? sc.vars : 0)) return;

    switch (id) {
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
    case mathMod: scripterr("division by zero: " + num(a) + ",mod,0", 5); break;
    case mathDivide: scripterr("division by zero: " + num(a) + "/0", 5); break;
    // A reference to no variable: the routines report it.
    case mathSetVar:
        write_script_var(a, b);
        result = b;
        break;
    case mathIncrement: write_script_var(a, static_cast<int32_t>(uint32_t(read_script_var(a)) + uint32_t(b))); break;
    case mathDecrement: write_script_var(a, static_cast<int32_t>(uint32_t(read_script_var(a)) - uint32_t(b))); break;
    case mathSqrt:
        if (a < 0) {
            scripterr("Tried to take squareroot of " + num(a), 5);
            break;
        }
        result = static_cast<int32_t>(std::nearbyint(std::sqrt(double(a))));
        break;
    default: scripterr("unsupported math function id " + num(id), 6); break;
    }
}

// scriptmath.h - the 26 math functions of script expressions
#pragma once
#include <cstdint>

// Evaluates the math node current_command on script_args[0] and [1] into
// script_command_result, with 32-bit wrap-around. Comparisons and logic give
// 1 and 0. A failed function (a power of zero below 0, division by zero, the
// root of a negative number, an unknown id) is reported and leaves the
// result as it was.
void script_math();

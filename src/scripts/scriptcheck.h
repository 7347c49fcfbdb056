// scriptcheck.h - the check of a compiled script's node tree before it runs
//
// The stepper trusts the tree it walks, so a loaded script is checked once:
// every node reachable from the root lies inside the code, its argument
// count suits its kind (commands 0..33, math 1..2, if 3, return, exitreturn,
// break and continue 1, switch at least 2), no node is its own descendant,
// and every local it names is below the variable count.
#pragma once
#include <cstdint>
#include <string>

// Empty when the tree is sound; else what is wrong, for the message
// "script N is corrupt (" + it + ")".
std::string script_code_fault(const int32_t* code, int32_t size, int32_t vars);

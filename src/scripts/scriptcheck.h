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

// What the stepper does with a node, one byte per code word, filled in for
// every node the check reaches: the class in the low bits, then flags.
enum NodeInfo : uint8_t {
    niNumber = 0,   // pushed in place
    niLocal = 1,
    niGlobal = 2,
    niDescend = 3,  // flow, math, command, call and unknown kinds above 7
    niIllegal = 4,  // noop and negative kinds: reported where reached
    niClass = 7,
    niDecides = 8,     // the step "next" decides between its arguments (if, loops, switch, &&, ||)
    niMath = 16,
    niFinishes = 32,   // flow whose step "next" only finishes it once every value is in
    niReturn = 64,     // the return flow
    niIf = 128,
};

// Empty when the tree is sound; else what is wrong, for the message
// "script N is corrupt (" + it + ")". info has a byte per code word.
std::string script_code_fault(const int32_t* code, int32_t size, int32_t vars, uint8_t* info);

// interpreter.h - the statement stepper and script variables
//
// The stepper walks the node tree of the active script with an explicit
// value stack (script_stack), so that a script can stop in the middle of any
// expression - to wait for a game event, or because another script started
// on top of it - and go on in a later tick where it stopped. The state of a
// running instance (ScriptRunState) says what its next step is.
#pragma once
#include <cstddef>
#include <cstdint>

#include "scripts/scriptstate.h"

// Runs the active script until it waits, stops, or no script is left.
// Called by the script tick with inside_interpreter set, for an active
// script in state read..killed.
void stnext();

// Variables by reference: a global index 0..16383, or local k as -(k + 1)
// of the active script. A reference outside those reads 0 and writes
// nothing, after a level-5 report.
int32_t read_script_var(int32_t ref);
void write_script_var(int32_t ref, int32_t value);

// The variable a reference names, for a script whose locals start at
// heap_base and number vars; null when it names none.
inline int32_t* script_var_slot(int32_t ref, int32_t heap_base, int32_t vars) {
    if (ref >= 0) return ref <= kMaxGlobal ? &globals[static_cast<size_t>(ref)] : nullptr;
    const int32_t k = -(ref + 1);
    return k < vars ? &script_heap[static_cast<size_t>(heap_base + k)] : nullptr;
}

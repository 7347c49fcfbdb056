// scriptdebugger.h - the script debugger: memory bars over the field, a
// screen listing the running script instances with one of five panels (the
// statement being executed, the selected instance's locals, the globals,
// the script strings, the timers), and the step commands that make the
// interpreter stop at chosen points
//
// script_debug_flags (field/playstate.h) holds the display mode in its two
// low bits (0 off, 1 memory bars, 2 the screen, 3 single tick: the screen
// before every tick, where a key it does not use runs one tick) and the
// stepping bits: 8 stop checks at every node and when a finished script
// hands back to a resumed one, 64 also at every pass of a for loop.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scripts/scriptstate.h"

enum DebugStepMode : int32_t {
    stepNone = 0,
    stepInto = 1,
    stepOver = 2,
    stepOut = 3,
    stepRunToScript = 4,
    stepNextScript = 8,
};
constexpr int32_t kNoStepScript = 999;  // also "no depth"

struct DebugStepState {
    int32_t mode = stepNone;
    int32_t script = kNoStepScript;  // the instance the step is tied to
    int32_t depth = kNoStepScript;   // the node depth the step waits for
    int32_t target = 0;              // active_script when "next script" was asked
};
extern DebugStepState debug_step;

// What the screen shows; kept for the run, so that reopening it finds the
// panel, the selection and the scroll positions as they were.
struct DebuggerDisplay {
    int32_t panel = 0;  // 0 statement, 1 locals, 2 globals, 3 script strings, 4 timers
    int32_t selected = 0;     // index in running_scripts
    int32_t last_active = 0;  // active_script when last drawn
    int32_t list_top = 0;
    int32_t locals_top = 0, globals_top = 0, strings_top = 0, timers_top = 0;
};
extern DebuggerDisplay debugger_display;

// draw_only: draw once over the frame being drawn (the map's frame), never
// waiting. Otherwise the interactive screen, which runs until a key leaves
// it. Works on script_debug_flags.
void script_debugger(bool draw_only);
// Whether execution stops here for the step asked; when it does, the
// interactive screen opens. Reasons: 1 a node in state next, 2 a resumed
// script goes on after the one above it ended, 4 the main loop before the
// script tick, 5 a pass of a for loop.
void debugger_step_check(int32_t reason);

// Where instance index is in its script, as one line from the outermost
// node to the innermost. mode -1: 3 for index >= 0, 2 for -1; 0 only the
// active instance, 1 down to a suspended one, 2 every instance, 3 only
// instance index. A value stack that does not match the frames is
// reported at level 1 ("stack underflow", "stack garbage") and the text
// holds what was read up to there; nothing outside the stack or the code
// is ever read.
std::string script_statement_text(int32_t index, int32_t mode);

// "local" + i for a script without an argument count (argc 999); "arg" + i
// below argc; else "var" + (i - argc).
std::string local_variable_name(int32_t i, int32_t argc);
// A variable reference: >= 0 "global" + ref, -(k + 1) local k.
std::string script_variable_name(int32_t ref, int32_t argc);

enum FrameReadResult { frameRead, frameUnderflow, frameGarbage };
// Reads the frame below position (a word index of stack, counting from its
// bottom): copy's curargn is the word just below it, its cur_node the one
// below that, and its saved kind, id and argument count that node's first
// three code words; position moves down past the frame. A frame below the
// stack's bottom, or a node outside the copy's code, reads nothing.
FrameReadResult restore_script_frame(RunningScript& copy, const WordStack& stack, int32_t& position);

// The active instance's state written to the debug log under the caption.
void script_state_dump(const std::string& caption);

// What the panels show, made as they draw it: the statement text's five
// lines of 40 characters (a text over 200 characters shows "..." and its
// last 197), and the script-string lines (a prefix of the string's number,
// then runs of at most 37 characters, a line feed ending a run).
std::vector<std::string> statement_panel_lines(const std::string& text);
std::vector<std::string> script_string_lines();
// The timers panel's first row after scrolling by rows, for timers 0..last.
int32_t scroll_timers_top(int32_t top, int32_t by, int32_t last_index);

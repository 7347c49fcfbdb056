// scriptstate.h - the interpreter's shared state: script variables, the
// command interface the handlers read and write, the stack of running script
// instances, and the compiled node format they step through
//
// Main thread only. Command handlers read their arguments in script_args and
// leave their value in script_command_result; current_command is the node
// being executed (kind, id, argument count, argument offsets).
#pragma once
#include <array>
#include <cstdint>

#include "field/playstate.h"
#include "foundation/stacks.h"

struct LoadedScript;

// ---- The compiled node format ---------------------------------------------
//
// Code is an array of 32-bit words. A node at word p holds its kind at p,
// its id at p + 1, its argument count at p + 2 and the word offsets of its
// argument nodes from p + 3 on. The root node is at word 0.

enum ScriptNodeKind : int32_t {
    kindNoop = 0,      // never legal where it is reached
    kindNumber = 1,    // the value is the id
    kindFlow = 2,      // the id is a ScriptFlowId
    kindGlobal = 3,    // globals[id]
    kindLocal = 4,     // the running script's local id
    kindMath = 5,      // the id is a ScriptMathId
    kindCommand = 6,   // the id is a script command id
    kindScriptCall = 7,  // the id is the called script's id
    // Kinds above 7 are descended into like 5 to 7 and rejected when executed.
};

enum ScriptFlowId : int32_t {
    flowDo = 0,  // 1, 2, 8 and 9 behave like do
    flowReturn = 3,
    flowIf = 4,      // condition, then-node, else-node
    flowThen = 5,
    flowElse = 6,
    flowFor = 7,     // variable reference, start, end, step, body
    flowWhile = 10,  // condition, body
    flowBreak = 11,  // count
    flowContinue = 12,  // count
    flowExit = 13,
    flowExitReturn = 14,  // value
    flowSwitch = 15,      // value, then case values and bodies; the last argument is the default
};

// Ids 1, 2, 8 and 9 are blocks like do; break and continue count them.
inline bool is_do_flow(int32_t id) { return id == flowDo || id == 1 || id == 2 || id == 8 || id == 9; }

enum ScriptMathId : int32_t {
    mathRandom = 0,
    mathExponent = 1,
    mathMod = 2,
    mathDivide = 3,
    mathMultiply = 4,
    mathSubtract = 5,
    mathAdd = 6,
    mathXor = 7,
    mathOr = 8,
    mathAnd = 9,
    mathEqual = 10,
    mathNotEqual = 11,
    mathLess = 12,       // "<<": a comparison, not a shift
    mathGreater = 13,    // ">>"
    mathLessEqual = 14,
    mathGreaterEqual = 15,
    mathSetVar = 16,
    mathIncrement = 17,
    mathDecrement = 18,
    mathNot = 19,
    mathLogicalAnd = 20,  // "&&": the stepper skips the second argument after 0
    mathLogicalOr = 21,   // "||": the stepper skips the second argument after non-zero
    mathLogicalXor = 22,
    mathAbs = 23,
    mathSign = 24,
    mathSqrt = 25,
};
constexpr int kScriptMathFunctions = 26;

// ---- Running scripts ------------------------------------------------------

enum ScriptRunState : int32_t {
    ssNone = 0,
    ssWait = 1,        // waiting on a command's event (settled each tick)
    ssRead = 2,        // the root has not been read yet
    ssReturn = 3,      // the current node has its value: go back to the parent
    ssNext = 4,        // decide what to do with the current node
    ssDoArg = 5,       // evaluate the next argument
    ssDone = 6,        // the script has ended
    ssLogPending = 7,  // started while the trigger log is on: log it before it runs
    ssStop = 8,        // an error stopped the interpreter: kill every script
    ssKilled = 9,
};
// A negative state is the suspended form of its absolute value: a script
// triggered on top of the instance runs first.

struct RunningScript {
    LoadedScript* loaded;   // null after the cache evicted it; refetched before it runs
    const int32_t* code;    // the loaded script's first code word
    const uint8_t* node_info;  // what the stepper does with each node (scriptcheck.h)
    int32_t heap_base;      // script_heap index of local 0
    int32_t stack_base;     // script_stack depth when the root was read; -1 before
    int32_t state;          // a ScriptRunState, negative while suspended
    int32_t cur_node;       // word offset of the current node
    int32_t ret;            // the return value
    int32_t curargn;        // the current node's next argument to evaluate
    int32_t depth;          // nodes between the root and the current node
    int32_t id;             // the script id
    int32_t wait_arg;       // what the waiting command waits on
    int32_t wait_map;       // the map when the wait began
    bool log_shown;         // the trigger log has a column for it
    bool log_started;       // it has had a chance to run
    int32_t saved_kind;     // current_command's kind, id and argument count, saved
    int32_t saved_id;       // when the script starts to wait or another starts on top
    int32_t saved_argc;
    int32_t vars;           // locals it was given on the heap
    uint32_t code_hash;     // of the code it started with: a refetch must find the same
};

constexpr int kMaxGlobal = 16383;
constexpr int kScriptHeapTop = 2048;      // the locals of all instances end at or below this index
constexpr int kMaxScriptArgs = 33;        // most arguments a command or math node has
constexpr int kMaxRunningScripts = 128;   // instances 0..127

extern std::array<int32_t, kMaxGlobal + 1> globals;
extern std::array<int32_t, kScriptHeapTop + 1> script_heap;
extern std::array<int32_t, kMaxScriptArgs> script_args;
extern int32_t script_command_result;
extern WordStack script_stack;
extern const int32_t* current_command;
// The argument count of the command node being executed (0 when none): a
// handler with optional arguments fills the ones the node leaves out.
inline int32_t command_arg_count() { return current_command ? current_command[2] : 0; }
// Entry 128 only holds the heap base the next instance would get.
extern std::array<RunningScript, kMaxRunningScripts + 1> running_scripts;
extern int32_t active_script;      // the instance on top; -1 when none
extern bool inside_interpreter;    // while stnext runs
extern int32_t script_rerun;       // stnext's request to the tick: -1 settle the wait again, -2 not
// The script debugger's mode, script_debug_flags, is in field/playstate.h.

constexpr int32_t kDebugStepNodes = 8;
constexpr int32_t kDebugStepForLoops = 64;

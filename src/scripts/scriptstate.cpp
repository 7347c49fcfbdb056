// scriptstate.cpp
#include "scripts/scriptstate.h"

// Defines the interpreter's shared state, which starts as zeros and nulls, except active_script:
// its -1 means none, since 0 is an instance.
std::array<int32_t, kMaxGlobal + 1> globals{};
std::array<int32_t, kScriptHeapTop + 1> script_heap{};
std::array<int32_t, kMaxScriptArgs> script_args{};
int32_t script_command_result = 0;
WordStack script_stack{};
const int32_t* current_command = nullptr;
std::array<RunningScript, kMaxRunningScripts + 1> running_scripts{};
int32_t active_script = -1;
bool inside_interpreter = false;
int32_t script_rerun = 0;

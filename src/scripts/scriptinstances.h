// scriptinstances.h - starting, ending and killing running script instances
//
// Running scripts form a stack, active_script on top. A script called from
// another sits on its caller, which waits for the value; a script triggered
// while another runs sits on it, and the one below is suspended (negative
// state) until the triggered one ends. An instance's locals lie on
// script_heap above those of the instance below.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "scripts/scriptcache.h"
#include "scripts/scriptstate.h"

enum ScriptStartResult : int {
    kScriptNotStarted = 0,  // an error, reported
    kScriptStarted = 1,
    kScriptRefused = 2,     // no script (id 0), or refused as a double trigger
};

// Pushes an instance of the script. suspend: the instance below is
// suspended; double_check: refused when the same script is on top (unless
// the game's option allows it); kind names the cause in messages ("indirect"
// for script calls); decode: id is a trigger number to decode first.
int start_script_instance(int32_t id, bool suspend, bool double_check, const std::string& kind, bool decode);

enum ScriptReturnResult : int {
    kReturnedToCaller = 0,
    kNoScriptLeft = 1,
    kResumedSuspended = 2,
};
// Ends the active instance (state done) and hands control to the one below.
int script_return();

// Stores argument n of the active script; ignored unless 0 <= n < both its
// argument and variable counts. Inline: every script call passes its
// arguments through it.
inline void set_script_arg(int32_t n, int32_t value) {
    if (active_script < 0) return;
    const RunningScript& sc = running_scripts[static_cast<size_t>(active_script)];
    if (!sc.loaded || n < 0 || n >= sc.loaded->args || n >= sc.vars) return;
    script_heap[static_cast<size_t>(sc.heap_base + n)] = value;
}

// Kills the active instance's thread: it and its callers down to the nearest
// suspended instance; the suspended one resumes at the next step. Only
// inside the interpreter (fatal elsewhere).
void killscriptthread();
// Kills every running script and empties the trigger queues.
void kill_all_scripts();
// kill_all_scripts, then empties the script cache.
void reset_scripts();

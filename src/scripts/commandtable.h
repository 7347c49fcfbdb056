// commandtable.h - the table from script command id to the handler of its
// command family
//
// Each family module fills its ids from its own registration routine, run
// by start_scripts; game_command_dispatch looks the id up. A handler follows
// the contract every command keeps:
// 1. Its arguments are script_args[0 .. argc - 1], evaluated, in source
//    order; later entries hold stale values, so a handler with optional
//    arguments reads argc from current_command[2] and fills its defaults.
// 2. The script's state is already return and script_command_result is 0;
//    a handler that yields a value assigns script_command_result.
// 3. A command that waits sets the active script's state to ssWait and its
//    wait_arg (and wait_map) to what it waits on.
// 4. It may start another script (start_script_instance), which then runs
//    first; the stepper re-reads active_script after every command.
// 5. Bad arguments are reported through scripterr, check_range_arg,
//    report_script_or_debug or the validators, which leave the state alone;
//    the handler then returns, as a rule without a value.
#pragma once
#include <cstdint>

using ScriptCommandHandler = void (*)();

// Command ids 0..542 are the script commands; the rest of the table is
// spare room no game's scripts use, where tests put probes of their own.
constexpr int kLastScriptCommand = 542;
constexpr int kCommandTableSize = 1024;

// Sets the handler of id (null clears it); answers the one it replaces. An
// id outside the table is ignored.
ScriptCommandHandler register_script_command(int32_t id, ScriptCommandHandler handler);
ScriptCommandHandler script_command_handler(int32_t id);  // null when none

// Clears script_command_result, then runs the id's handler; an id without
// one yields 0 and changes nothing.
void game_command_dispatch(int32_t id);

// commandtable.h - the table from script command id to its handler, and the
// three dispatchers that share the ids
//
// Each command family module fills its ids from its own registration
// routine, run by start_scripts. Every id belongs to at most one of three
// dispatchers: game_command_dispatch (the field's commands: text boxes,
// doors, battles, menus, saves, map tiles), script_command_dispatch (the
// other script commands) and hero_command_dispatch (hero definitions,
// stats and experience). A command node goes to game_command_dispatch,
// which passes any id it does not own to the other two in that order.
//
// A handler follows the contract every command keeps:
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
#include <span>

using ScriptCommandHandler = void (*)();

// Command ids 0..542 are the script commands. Ids from 600 to the end of
// the table are spare room no game's scripts use, where tests put probes of
// their own; game_command_dispatch runs them directly.
constexpr int kLastScriptCommand = 542;
constexpr int kFirstSpareCommand = 600;
constexpr int kCommandTableSize = 1024;

enum class CommandDispatcher : uint8_t { none, game, script, hero, spare };
// The dispatcher that owns id; none for ids no dispatcher handles.
CommandDispatcher command_dispatcher(int32_t id);

// One command of a family: its id, its handler, the most arguments it
// reads, and its name as scripts write it.
struct ScriptCommandEntry {
    int32_t id;
    ScriptCommandHandler handler;
    int32_t argc;
    const char* name;
};

// Puts a family's commands into the table. An entry whose id no dispatcher
// owns is a fault of the family's table: logged, and left out.
void register_command_family(std::span<const ScriptCommandEntry> family);
// The table's entry of id: handler null when none (argc 0, name null).
ScriptCommandEntry script_command_entry(int32_t id);

// Sets the handler of id (null clears it); answers the one it replaces. An
// id outside the table is ignored.
ScriptCommandHandler register_script_command(int32_t id, ScriptCommandHandler handler);
ScriptCommandHandler script_command_handler(int32_t id);  // null when none

// Clears script_command_result, then runs the id's handler when this
// dispatcher owns it, else passes the id to script_command_dispatch and
// hero_command_dispatch. An id without a handler yields 0 and changes
// nothing.
void game_command_dispatch(int32_t id);
// Each runs the id's handler only when it owns the id.
void script_command_dispatch(int32_t id);
void hero_command_dispatch(int32_t id);

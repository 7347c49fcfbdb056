// scriptnames.h - names of scripts and script commands, for messages, the
// trigger log and the debugger, and the call chain shown in error dialogs
//
// Both lookups are cached (a cache follows the game: a new lumpbase empties
// it). Missing or damaged name files only make the names fall back.
// Everyone else asks foundation's scriptname (foundation/services.h); the
// script hook routes it here.
#pragma once
#include <cstdint>
#include <string>

// The name the game's script package ("commands.bin" in tmpdir) gives the
// command, else the built-in name of ids 0..437, else "cmd" + id.
std::string command_name(int32_t id);
// The built-in name of the command, empty for ids without one.
std::string builtin_command_name(int32_t id);

// A trigger number 16384 + k names entry k of the imported-script table
// ("[" + name + "]" when not imported); 0 is "[none]"; other ids are named
// by "plotscr.lst" in the working folder, else "[id " + id + "]".
std::string script_display_name(int32_t id);

// "  Call chain (current script last):\n" + the names from the oldest
// caller to the active script joined by " -> "; a suspended instance ends
// the chain. cut keeps " ..." + the last 150 characters of a longer one.
// "Funny... no scripts running!" when no script runs.
std::string script_call_chain(bool cut);

// scripterrors.h - reporting script problems, and noticing a script stuck
// in a loop
//
// Levels: 0..1 diagnostic, 2..3 warning, 4..6 error (6: damaged or
// unsupported script data), 7 and above a fault of the engine itself. Every
// report is logged; one above errlvl also opens the error dialog.
#pragma once
#include <string>

#include "field/runstate.h"  // errlvl, the display threshold: reports at or below it are only logged

// Logs "Scripterr(" + level + "): " + message as an error line; above
// errlvl, shows the error dialog and returns when the player has chosen.
void scripterr(std::string message, int level);
// For code that runs both inside and outside scripts: inside the
// interpreter the report goes to scripterr, prefixed with the command's name
// when the current node is a command; outside it is a debug line. Everyone
// calls foundation's report_script_or_debug (foundation/services.h), which
// the script hook routes here.
void script_error_or_debug(const std::string& message, int level);
// The script command being executed, or -1 when the interpreter is not on a
// command node.
int current_command_id();

// Called by the interpreter in loop iterations: true when the stuck-script
// dialog changed the scripts' states. A key or click pressed 1.1 s after the
// interpreter was entered opens the dialog, sampled every 0.1 s; a key
// already down at the first sample is ignored once.
//
// Reading the clock costs as much as a dozen steps of a tight loop, so a
// loop that comes round quickly reads it only every few iterations (the
// countdown), one whose iterations take longer at every check.
extern int script_interrupt_countdown;
bool check_script_interrupt_now();  // reads the clock
inline bool check_script_interrupt() { return --script_interrupt_countdown <= 0 && check_script_interrupt_now(); }
// The stuck-script dialog; afterwards the next check is 1.1 s away.
bool script_interrupt();
// stnext's entry: the first check is 1.1 s from now.
void arm_script_interrupt_check();
// The next check is 1.1 s from now (after a dialog took the time).
void push_script_interrupt_check();

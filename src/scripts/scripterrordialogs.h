// scripterrordialogs.h - the screens a script problem opens: the error
// dialog for a report above errlvl, with its choices to ignore, hide or
// quit, and the "A script is stuck" dialog for a script that loops without
// waiting while the player presses a key
//
// Both run their own frame loop over a cleared screen, in the game's own
// master palette (a palette a script changed cannot hide them), and return
// to the interpreter, which goes on unless a choice changed the scripts.
#pragma once
#include <cstdint>
#include <string>

// The error dialog of a report above errlvl; message is a scratch copy,
// which the dialog extends with its prefix and the call chain. Reports from
// a source the player suppressed are only logged. In autotest mode the
// first dialog shown saves a checkpoint screenshot and ends the run with
// exit code -1.
void script_error_dialog(std::string& message, int level);
// The stuck-script dialog: true when a choice changed the scripts' states.
bool script_stuck_dialog();

// How many error dialogs are open now (a report from inside one nests).
int open_script_error_dialogs();
// Whether a report now would come from a source the player suppressed:
// the active script, its current node and its depth.
bool script_error_source_suppressed();

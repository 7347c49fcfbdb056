// triggerlog.h - the script trigger log "script_log.txt": which scripts the
// game triggers, when they start and finish, how they interrupt one another
// and what the script on top waits on, one line per tick
//
// Entries are drawn as columns, one per script on the stack: "|" for a
// script that has had a chance to run, ":" for one triggered but not yet
// started. Each entry begins with a line end, so that a later entry can
// complete the current line. The file is opened and closed for every write;
// any failure to open it switches the log off and play goes on.
#pragma once
#include <string>

struct QueuedTrigger;

// Switches the log on (script_logging, field/debugkeys.h), starts the file
// anew and writes its header; a file that cannot be opened is told in a
// message and leaves the log off.
void begin_script_trigger_log();
// Appends text with every "\n" written as CR LF; nothing while the log is off.
void script_log_out(const std::string& text);
// The columns: spaces blanks, then "| " or ": " for each instance 0 .. upto
// that has a column (upto -1: the instances below the active one).
std::string script_log_indent(int upto, int spaces);

// The entries. log_script_triggered: the script just started by the trigger
// (the active instance) gets a column.
void log_script_triggered(const QueuedTrigger& trigger);
// The pending trigger line of a script started from inside the interpreter.
void log_pending_trigger();
void log_script_started();
void log_script_finished();
// Every tick; writes only while the log is on.
void log_script_tick();
// No instance owns the file's last line any more (scripts were killed).
void forget_last_logged_script();

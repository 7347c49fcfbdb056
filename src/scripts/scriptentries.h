// scriptentries.h - the routines of the script engine's screens and logs
// that the interpreter calls: the error and stuck-script dialogs, the
// debugger's step check, the trigger log, the trigger queues and the
// decoding of trigger numbers
//
// The modules that own them fill the slots from start_scripts; an empty slot
// does nothing (the dialogs then answer as if the player went on).
#pragma once
#include <cstdint>
#include <string>

struct QueuedTrigger;

struct ScriptEngineEntries {
    // The error dialog, for a report above errlvl; the message is a scratch
    // copy the dialog may extend. Returns when the player has chosen.
    void (*error_dialog)(std::string& message, int level);
    // The stuck-script dialog: true when a choice changed the scripts' states.
    bool (*interrupt_dialog)();
    // The debugger's stop between steps; reason 1 a node, 2 a script ended,
    // 5 a for loop's test.
    void (*debugger_step_check)(int flags, int reason);
    // The trigger log: the pending trigger of the script about to run (only
    // while the log is on), and an instance's started and finished lines.
    void (*log_pending_trigger)();
    void (*log_script_started)();
    void (*log_script_finished)();
    // Whether the trigger log is on; empty: off.
    bool (*trigger_log_on)();
    // The trigger log's line for a queued trigger that was just started.
    void (*log_script_triggered)(const QueuedTrigger& trigger);
    // The trigger log's line for the tick that ends (only while the log is on).
    void (*log_script_tick)();
    // Forgets which instance the trigger log's last line belongs to.
    void (*forget_last_logged_script)();
    // Empties the queue of triggers not yet started.
    void (*clear_trigger_queues)();
    // A trigger number as a script id (numbers of imported scripts are
    // looked up); empty: the number is the id.
    int32_t (*decode_trigger_id)(int32_t trigger);
};

extern ScriptEngineEntries script_entries;

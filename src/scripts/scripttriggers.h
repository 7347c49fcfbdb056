// scripttriggers.h - game events starting scripts: the trigger queue, and
// the trigger numbers of imported scripts
//
// The code that detects an event calls the field's trigger_script with the
// trigger number the game data holds, then trigger_script_arg for each
// argument (field/fieldhooks.h); the script hooks bring them here.
// Outside the interpreter the trigger is queued and started at the start
// of the next script tick; from inside a script command the script starts
// at once on top of the one that caused it. Every start suspends the
// script below, so the trigger queued last in a tick runs first.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/scriptpackage.h"

// Trigger numbers from here on name entry n - 16384 of the game's imported-
// script table ("lookup1.bin").
constexpr int32_t kFirstTriggerNumber = 16384;
constexpr int kMaxTriggerArgs = 4;

struct QueuedTrigger {
    int32_t id = 0;        // the script id, decoded
    std::string kind;      // what caused it ("NPC", "textbox", ...)
    std::string reason;    // details for the trigger log; may be empty
    bool double_check = false;  // refused when the same script runs on top
    std::string logtext;   // the name + "(" + the arguments logged so far (only while the log is on)
    int32_t argc = 0;      // highest argument number set + 1
    int32_t args[kMaxTriggerArgs] = {};
};

// The triggers queued since the last script tick.
extern std::vector<QueuedTrigger> queued_triggers;
// True when the last trigger from inside the interpreter did not start.
extern bool last_trigger_failed;

void start_or_queue_trigger(int32_t n, bool double_check, const std::string& kind, const std::string& reason);
// Argument i of the script triggered last. Outside the interpreter (or with
// the trigger log on) an i outside 0..3 is a fault of the caller: fatal.
void set_trigger_arg(int32_t i, int32_t value, const std::string& name);
// Starts every queued trigger in order, then empties the queue.
void run_queued_triggers();
void run_queued_trigger(const QueuedTrigger& trigger);
// Empties the queue and forgets the last trigger record.
void clear_trigger_queues();
// The record set_trigger_arg fills next (for the trigger log); null when
// none.
const QueuedTrigger* last_trigger_record();

// A trigger number of an imported script as its script id (a script that
// was not imported is reported and gives 0); any other number unchanged.
int32_t decode_trigger_id(int32_t n);
// The imported-script table entry of trigger number n, null when n names
// none. The table is read from the game when first needed.
const ScriptLookupEntry* imported_script_entry(int32_t n);
// The table is read again at its next use (a new game, or its file changed).
void forget_script_lookup();

// scripttriggers.cpp
#include "scripts/scripttriggers.h"

#include <algorithm>
#include <cstddef>

#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "scripts/scriptentries.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptinstances.h"
#include "scripts/scriptnames.h"
#include "scripts/scriptstate.h"

std::vector<QueuedTrigger> queued_triggers;
bool last_trigger_failed = false;

namespace {

// Which record trigger_script_arg fills (arg_record) and which the trigger
// log reads (log_record): a queue index, the scratch record of triggers
// started inside the interpreter, or none. A trigger refused inside the
// interpreter fills a record of its own, so that it cannot overwrite the
// record of a started script whose log line is still pending.
constexpr int kNoRecord = -1;
constexpr int kScratchRecord = -2;
constexpr int kRefusedRecord = -3;
int arg_record = kNoRecord;
int log_record = kNoRecord;
QueuedTrigger scratch;
QueuedTrigger refused;

bool lookup_loaded = false;
std::string lookup_lumpbase;

bool trigger_log_on() { return script_entries.trigger_log_on && script_entries.trigger_log_on(); }

QueuedTrigger* record_ptr(int record) {
    if (record == kScratchRecord) return &scratch;
    if (record == kRefusedRecord) return &refused;
    if (record >= 0 && size_t(record) < queued_triggers.size()) return &queued_triggers[size_t(record)];
    return nullptr;
}

void fill_record(QueuedTrigger& t, int32_t id, bool double_check, const std::string& kind, const std::string& reason) {
    t.id = id;
    t.kind = kind;
    t.logtext = trigger_log_on() ? script_display_name(id) + "(" : "";
    t.reason = reason;
    t.double_check = double_check;
    t.argc = 0;
    std::fill(std::begin(t.args), std::end(t.args), 0);
}

}  // namespace

const ScriptLookupEntry* imported_script_entry(int32_t n) {
    if (!lookup_loaded || lookup_lumpbase != lumpbase) {
        load_script_lookup(script_lookup);
        lookup_loaded = true;
        lookup_lumpbase = lumpbase;
    }
    if (n < kFirstTriggerNumber) return nullptr;
    const int64_t k = int64_t(n) - kFirstTriggerNumber;
    return size_t(k) < script_lookup.size() ? &script_lookup[size_t(k)] : nullptr;
}

void forget_script_lookup() { lookup_loaded = false; }

int32_t decode_trigger_id(int32_t n) {
    const ScriptLookupEntry* e = imported_script_entry(n);
    if (!e) return n;
    if (e->id == 0) scripterr("Script " + e->name + " is used but has not been imported", 6);
    return e->id;
}

void start_or_queue_trigger(int32_t n, bool double_check, const std::string& kind, const std::string& reason) {
    if (inside_interpreter) {
        const int result = start_script_instance(n, true, double_check, kind, true);
        last_trigger_failed = result != kScriptStarted;
        if (!trigger_log_on()) return;
        if (!last_trigger_failed) {
            RunningScript& sc = running_scripts[size_t(active_script)];
            sc.log_shown = true;
            sc.state = ssLogPending;
        }
        arg_record = last_trigger_failed ? kRefusedRecord : kScratchRecord;
        if (!last_trigger_failed) log_record = kScratchRecord;
        // The started instance has the decoded id; asking again would
        // report a script that is not imported twice.
        const int32_t id = last_trigger_failed ? n : running_scripts[size_t(active_script)].id;
        fill_record(*record_ptr(arg_record), id, double_check, kind, reason);
        return;
    }
    queued_triggers.emplace_back();
    arg_record = log_record = int(queued_triggers.size()) - 1;
    fill_record(queued_triggers.back(), decode_trigger_id(n), double_check, kind, reason);
}

void set_trigger_arg(int32_t i, int32_t value, const std::string& name) {
    if (inside_interpreter) {
        if (!last_trigger_failed) set_script_arg(i, value);
        if (!trigger_log_on()) return;
    }
    if (i < 0 || i >= kMaxTriggerArgs) {
        fatal_error("trigger_script_arg: args queue overflow");
        return;
    }
    QueuedTrigger* t = record_ptr(arg_record);
    if (!t) return;
    t->args[i] = value;
    t->argc = std::max(t->argc, i + 1);
    if (trigger_log_on()) {
        if (i > 0) t->logtext += ", ";
        if (!name.empty()) t->logtext += name + "=";
        t->logtext += std::to_string(value);
    }
}

void run_queued_trigger(const QueuedTrigger& trigger) {
    if (start_script_instance(trigger.id, true, trigger.double_check, trigger.kind, false) == kScriptStarted)
        for (int32_t i = 0; i < trigger.argc; ++i) set_script_arg(i, trigger.args[i]);
    if (trigger_log_on() && script_entries.log_script_triggered) script_entries.log_script_triggered(trigger);
}

void run_queued_triggers() {
    // A start's error dialog may queue more; they run in this pass too. The
    // record is copied: a trigger queued meanwhile may move the queue.
    for (size_t i = 0; i < queued_triggers.size(); ++i) {
        const QueuedTrigger trigger = queued_triggers[i];
        run_queued_trigger(trigger);
    }
    clear_trigger_queues();
}

void clear_trigger_queues() {
    queued_triggers.clear();
    arg_record = log_record = kNoRecord;
}

const QueuedTrigger* last_trigger_record() { return record_ptr(log_record); }

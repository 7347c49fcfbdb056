// scriptinstances.cpp
#include "scripts/scriptinstances.h"

#include <algorithm>
#include <cstddef>

#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/services.h"
#include "scripts/scriptcache.h"
#include "scripts/scriptentries.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptstate.h"
#include "scripts/scripttriggers.h"

namespace {

// Pushes, pops and kills entries of running_scripts, with active_script as the index of the top
// one. A start takes a cached record, places the locals directly above those of the instance below
// and points current_command at the root node. A return pops the top, then either wakes a
// suspended instance or passes ret to the waiting caller. A started instance adds one to its
// record's refcount, and that one must come off again when the instance leaves the stack, unless
// eviction has already cleared loaded.
RunningScript& instance(int32_t n) { return running_scripts[static_cast<size_t>(n)]; }

// An instance gives up its hold on its record (an evicted one has none).
void release_record(RunningScript& sc) {
    if (sc.loaded) sc.loaded->refcount -= 1;
}

void forget_last_logged_script() {
    if (script_entries.forget_last_logged_script) script_entries.forget_last_logged_script();
}

}  // namespace

int start_script_instance(int32_t id, bool suspend, bool double_check, const std::string& kind, bool decode) {
    // Decoding comes before the zero test, so a trigger number that decodes to 0 is refused as
    // well.
    if (decode && script_entries.decode_trigger_id) id = script_entries.decode_trigger_id(id);
    if (id == 0) return kScriptRefused;

    const int32_t n = active_script + 1;
    if (n >= kMaxRunningScripts) {
        scripterr("failed to load " + kind + " script " + std::to_string(id) + " " + scriptname(id) +
                      ", interpreter overloaded",
                  6);
        return kScriptNotStarted;
    }
    if (double_check && n > 0 && instance(n - 1).id == id && !readbit(gen, genBits, genbitAllowDoubleTriggers))
        return kScriptRefused;

    if (active_script >= 0) {
        // An evicted caller has no code to read; what it saved when it began
        // to wait still holds.
        RunningScript& caller = instance(active_script);
        if (caller.code) {
            const int32_t* node = caller.code + caller.cur_node;
            caller.saved_kind = node[0];
            caller.saved_id = node[1];
            caller.saved_argc = node[2];
        }
    }

    RunningScript& sc = instance(n);
    LoadedScript* script = load_script(id);
    if (!script) {
        // active_script has not moved and the instance below is not suspended yet, so a failed
        // start leaves the stack as it was.
        sc.loaded = nullptr;
        scripterr("Failed to load " + kind + " script " + std::to_string(id) + " " + scriptname(id), 6);
        return kScriptNotStarted;
    }
    script->totaluse += 1;
    script_use_stamp += 1;
    script->lastuse = script_use_stamp;

    // Only the bottom instance needs its base set here; the others got theirs when the instance
    // below them started.
    if (n == 0) sc.heap_base = 0;
    const int32_t heap_end = sc.heap_base + script->vars;
    // Ending exactly at the top is allowed: base 2000 with 48 variables ends at 2048 and fits,
    // with 49 it fails.
    if (heap_end > kScriptHeapTop) {
        scripterr("failed to load " + kind + " script " + std::to_string(id) + " " + scriptname(id) +
                      ", script heap overflow",
                  6);
        return kScriptNotStarted;
    }
    sc.loaded = script;
    sc.code = script->code;
    sc.node_info = script->node_info;
    sc.state = ssRead;
    sc.cur_node = 0;
    sc.ret = 0;
    sc.depth = 0;
    sc.curargn = 0;
    sc.id = id;
    sc.stack_base = -1;
    sc.wait_arg = 0;
    sc.wait_map = 0;
    sc.log_shown = false;
    sc.log_started = false;
    sc.vars = script->vars;
    sc.code_hash = script->hash;
    instance(n + 1).heap_base = heap_end;
    for (int32_t i = sc.heap_base; i < heap_end; ++i) script_heap[static_cast<size_t>(i)] = 0;

    // Negating keeps the old state: ssNext (4) becomes -4, and script_return turns it back into 4.
    if (suspend && n > 0) instance(n - 1).state = -instance(n - 1).state;
    script->refcount += 1;
    active_script = n;
    current_command = sc.code;
    return kScriptStarted;
}

int script_return() {
    RunningScript& done = instance(active_script);
    if (done.log_shown && script_entries.log_script_finished) script_entries.log_script_finished();
    release_record(done);
    active_script -= 1;
    if (active_script < 0) return kNoScriptLeft;

    RunningScript& sc = instance(active_script);
    if (!sc.loaded) {
        fetch_script_data(sc, false);
        if (active_script < 0) return kNoScriptLeft;  // it could not be reloaded: everything was killed
    }
    // The pointer still refers to the ended script's code, and a refetch may have changed sc.code,
    // so it is worked out only now.
    current_command = sc.code + sc.cur_node;

    if (sc.state < 0) {
        sc.state = -sc.state;
        if (sc.log_shown && script_entries.log_script_started) script_entries.log_script_started();
        return kResumedSuspended;
    }
    // The popped entry is still intact, since popping only lowers active_script.
    script_command_result = done.ret;
    sc.state = ssReturn;
    return kReturnedToCaller;
}

void killscriptthread() {
    if (!inside_interpreter) {
        fatal_error("Inappropriate killscriptthread");
        return;
    }
    if (active_script < 0) return;
    // With states 4, -4, 4, 4 and instance 3 on top, the walk stops at 2, because 1 is suspended.
    int32_t lowest = active_script;
    while (lowest > 0 && instance(lowest - 1).state >= 0) lowest -= 1;
    // The lowest instance keeps its hold: it stays on the stack as done, and script_return
    // releases it.
    for (int32_t i = active_script; i > lowest; --i) release_record(instance(i));
    active_script = lowest;
    RunningScript& sc = instance(lowest);
    sc.state = ssDone;
    forget_last_logged_script();
    fetch_script_data(sc, false);
    if (active_script < 0) return;
    current_command = sc.code + sc.cur_node;
    // Drops what the thread left on the stack; min keeps this from ever raising the top.
    if (sc.stack_base >= 0) setstackposition(script_stack, std::min(sc.stack_base, script_stack.top));
}

void kill_all_scripts() {
    if (active_script >= 0) instance(active_script).state = ssKilled;
    for (int32_t i = active_script; i >= 0; --i) release_record(instance(i));
    active_script = -1;
    forget_last_logged_script();
    script_stack.top = 0;
    if (script_entries.clear_trigger_queues) script_entries.clear_trigger_queues();
}

void reset_scripts() {
    kill_all_scripts();
    forget_script_lookup();
    if (script_cache_stats.scripts > 0) evict_scripts(0);
}

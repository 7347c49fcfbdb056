// start.cpp
#include "scripts/start.h"

#include "field/fieldhooks.h"
#include "field/plottimers.h"
#include "foundation/services.h"
#include "scripts/caravancommands.h"
#include "scripts/formationcommands.h"
#include "scripts/inputcommands.h"
#include "scripts/npccommands.h"
#include "scripts/palettecommands.h"
#include "scripts/plotslicehandles.h"
#include "scripts/requestcommands.h"
#include "scripts/scriptcache.h"
#include "scripts/scriptentries.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptinstances.h"
#include "scripts/scriptnames.h"
#include "scripts/scriptstate.h"
#include "scripts/scripttick.h"
#include "scripts/scripttriggers.h"
#include "scripts/soundcommands.h"
#include "scripts/timecommands.h"
#include "scripts/waitcommands.h"

void start_scripts() {
    script_hooks.report_script_or_debug = script_error_or_debug;
    script_hooks.scriptname = [](int id) { return script_display_name(id); };
    field_script_hooks.trigger_script = start_or_queue_trigger;
    field_script_hooks.trigger_script_arg = set_trigger_arg;
    field_script_hooks.in_script_command = [] { return inside_interpreter; };
    field_script_hooks.read_global = [](int32_t n) { return n >= 0 && n <= kMaxGlobal ? globals[size_t(n)] : 0; };
    field_script_hooks.scripterr = [](const std::string& message, int level) { scripterr(message, level); };
    field_script_hooks.run_script_tick = run_script_tick;
    field_script_hooks.active_script_waits_for_key = top_script_waits_for_key;
    field_script_hooks.kill_all_scripts = kill_all_scripts;
    field_script_hooks.reset_scripts = reset_scripts;
    field_script_hooks.reload_scripts = reload_scripts;
    field_script_hooks.clear_globals = [] { globals.fill(0); };
    field_script_hooks.clear_script_wants = [] { script_wants = {}; };
    script_entries.clear_trigger_queues = clear_trigger_queues;
    script_entries.decode_trigger_id = decode_trigger_id;

    register_wait_commands();
    register_request_commands();
    register_caravan_commands();
    register_npc_commands();
    register_palette_commands();
    register_sound_commands();
    register_time_commands();
    register_input_commands();
    register_formation_commands();

    init_plotslices();
    timers.assign(kPlotTimers, PlotTimer{});
    init_word_stack(script_stack);
    reset_scripts();
}

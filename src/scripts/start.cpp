// start.cpp
#include "scripts/start.h"

#include "field/debugkeys.h"
#include "field/fieldhooks.h"
#include "field/plottimers.h"
#include "foundation/services.h"
#include "scripts/cameracommands.h"
#include "scripts/caravancommands.h"
#include "scripts/doorcommands.h"
#include "scripts/fieldcommands.h"
#include "scripts/formationcommands.h"
#include "scripts/gamestringcommands.h"
#include "scripts/globalcommands.h"
#include "scripts/herocommands.h"
#include "scripts/inputcommands.h"
#include "scripts/mapdatacommands.h"
#include "scripts/mapstatecommands.h"
#include "scripts/maptilecommands.h"
#include "scripts/menucommands.h"
#include "scripts/moneycommands.h"
#include "scripts/npccommands.h"
#include "scripts/palettecommands.h"
#include "scripts/partyslotcommands.h"
#include "scripts/plotslicehandles.h"
#include "scripts/requestcommands.h"
#include "scripts/scriptcache.h"
#include "scripts/scriptdebugger.h"
#include "scripts/scriptentries.h"
#include "scripts/scripterrordialogs.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptinstances.h"
#include "scripts/scriptnames.h"
#include "scripts/scriptstate.h"
#include "scripts/scripttick.h"
#include "scripts/scripttriggers.h"
#include "scripts/shapeslicecommands.h"
#include "scripts/slicegeometrycommands.h"
#include "scripts/slicemotioncommands.h"
#include "scripts/slicetreecommands.h"
#include "scripts/soundcommands.h"
#include "scripts/spellcommands.h"
#include "scripts/spritecommands.h"
#include "scripts/stringcommands.h"
#include "scripts/tagcommands.h"
#include "scripts/timecommands.h"
#include "scripts/triggerlog.h"
#include "scripts/waitcommands.h"
#include "scripts/zonecommands.h"

// Connects the script engine to the program in three stages. The first fills script_hooks,
// field_script_hooks and script_entries, through which other layers reach the engine; lambdas
// stand in where a signature needs adapting or a variable must be read at call time. The second
// puts each command family into the command table. The third builds the slice handles, the timers
// and the value stack, and ends with reset_scripts, which therefore runs with all of them in
// place.
void start_scripts() {
    script_hooks.report_script_or_debug = script_error_or_debug;
    script_hooks.scriptname = [](int id) { return script_display_name(id); };
    field_script_hooks.trigger_script = start_or_queue_trigger;
    field_script_hooks.trigger_script_arg = set_trigger_arg;
    // The flag is read at each call; storing its value here would freeze the state it had at
    // start-up.
    field_script_hooks.in_script_command = [] { return inside_interpreter; };
    // A number outside 0..kMaxGlobal reads as 0. Both ends are valid, and the sign test must come
    // before the cast, since -1 as a size_t would be a huge index.
    field_script_hooks.read_global = [](int32_t n) { return n >= 0 && n <= kMaxGlobal ? globals[size_t(n)] : 0; };
    field_script_hooks.scripterr = [](const std::string& message, int level) { scripterr(message, level); };
    field_script_hooks.run_script_tick = run_script_tick;
    field_script_hooks.active_script_waits_for_key = top_script_waits_for_key;
    field_script_hooks.kill_all_scripts = kill_all_scripts;
    field_script_hooks.reset_scripts = reset_scripts;
    field_script_hooks.reload_scripts = reload_scripts;
    field_script_hooks.clear_globals = [] { globals.fill(0); };
    // Assigning a fresh value resets every member at once, so a member added later is covered too.
    field_script_hooks.clear_script_wants = [] { script_wants = {}; };
    script_entries.clear_trigger_queues = clear_trigger_queues;
    script_entries.decode_trigger_id = decode_trigger_id;
    script_entries.error_dialog = script_error_dialog;
    script_entries.interrupt_dialog = script_stuck_dialog;
    // The first argument is dropped and only the reason is passed on; the field hook below ends in
    // the same function.
    script_entries.debugger_step_check = [](int, int reason) { debugger_step_check(reason); };
    field_script_hooks.debugger_step_check = [](int32_t, int32_t reason) { debugger_step_check(reason); };
    // The hook carries draw_only as an integer, so any nonzero value counts as true.
    field_script_hooks.script_debugger = [](int32_t, int32_t draw_only) { script_debugger(draw_only != 0); };
    // Logging can switch itself off when a file operation fails, so callers ask for the current
    // value each time.
    script_entries.trigger_log_on = [] { return script_logging; };
    // These are installed whether or not logging is on: their text goes through script_log_out,
    // which drops it while script_logging is false.
    script_entries.log_pending_trigger = log_pending_trigger;
    script_entries.log_script_started = log_script_started;
    script_entries.log_script_finished = log_script_finished;
    script_entries.log_script_triggered = log_script_triggered;
    script_entries.log_script_tick = log_script_tick;
    script_entries.forget_last_logged_script = forget_last_logged_script;
    field_script_hooks.start_script_trigger_log = begin_script_trigger_log;

    register_wait_commands();
    register_request_commands();
    register_slice_geometry_commands();
    register_slice_motion_commands();
    register_shape_slice_commands();
    register_caravan_commands();
    register_npc_commands();
    register_hero_commands();
    register_party_slot_commands();
    register_spell_commands();
    register_menu_commands();
    register_sprite_commands();
    register_slice_tree_commands();
    register_camera_commands();
    register_map_data_commands();
    register_zone_commands();
    register_door_commands();
    register_field_commands();
    register_map_tile_commands();
    register_map_state_commands();
    register_tag_commands();
    register_money_commands();
    register_global_commands();
    register_string_commands();
    register_game_string_commands();
    register_palette_commands();
    register_sound_commands();
    register_time_commands();
    register_input_commands();
    register_formation_commands();

    init_plotslices();
    // Replaces the whole table, so no earlier timer survives. The settimercount command can resize
    // it later, and the valid timer ids follow its size.
    timers.assign(kPlotTimers, PlotTimer{});
    init_word_stack(script_stack);
    reset_scripts();
}

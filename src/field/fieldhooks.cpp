// fieldhooks.cpp
#include "field/fieldhooks.h"

#include "foundation/debuglog.h"

// Passes the field's calls on to the script engine and the menus through two global tables of
// function pointers, which start out all null. Each wrapper tests its own slot at every call, so a
// layer may fill its slots late or in any order, and a call made before then falls back to a
// default instead of jumping through a null pointer. Arguments and results pass through unchanged.
FieldScriptHooks field_script_hooks{};
FieldMenuHooks field_menu_hooks{};

// Assigning fresh value-initialised tables nulls every slot in one go, so a slot added to either
// struct later is covered too. The layers have to fill their slots again before their routines are
// reached.
void reset_field_hooks() {
    field_script_hooks = FieldScriptHooks{};
    field_menu_hooks = FieldMenuHooks{};
}

void trigger_script(int32_t n, bool double_check, const std::string& kind, const std::string& reason) {
    if (field_script_hooks.trigger_script) field_script_hooks.trigger_script(n, double_check, kind, reason);
}

// Carries no script number, so it has to follow the trigger_script call it belongs to, as in
// encounter_step.
void trigger_script_arg(int32_t i, int32_t value, const std::string& name) {
    if (field_script_hooks.trigger_script_arg) field_script_hooks.trigger_script_arg(i, value, name);
}

// The slot is tested first; && then keeps a null pointer from being called and makes the answer
// false.
bool in_script_command() { return field_script_hooks.in_script_command && field_script_hooks.in_script_command(); }

// 0 is also an ordinary value of a global, so a caller cannot tell an empty slot from it.
int32_t read_global(int32_t n) { return field_script_hooks.read_global ? field_script_hooks.read_global(n) : 0; }

// With no engine attached the message still reaches the debug log, but the level is dropped.
void raise_script_error(const std::string& message, int level) {
    if (field_script_hooks.scripterr)
        field_script_hooks.scripterr(message, level);
    else
        debug(message);
}

void tick_scripts() {
    if (field_script_hooks.run_script_tick) field_script_hooks.run_script_tick();
}

void pause_for_script_debugger(int32_t flags, int32_t reason) {
    if (field_script_hooks.debugger_step_check) field_script_hooks.debugger_step_check(flags, reason);
}

void draw_script_debugger(int32_t flags, int32_t x) {
    if (field_script_hooks.script_debugger) field_script_hooks.script_debugger(flags, x);
}

bool active_script_waits_for_key() {
    return field_script_hooks.active_script_waits_for_key && field_script_hooks.active_script_waits_for_key();
}

void stop_all_scripts() {
    if (field_script_hooks.kill_all_scripts) field_script_hooks.kill_all_scripts();
}

void forget_all_scripts() {
    if (field_script_hooks.reset_scripts) field_script_hooks.reset_scripts();
}

void reload_changed_scripts() {
    if (field_script_hooks.reload_scripts) field_script_hooks.reload_scripts();
}

void clear_script_globals() {
    if (field_script_hooks.clear_globals) field_script_hooks.clear_globals();
}

void drop_script_requests() {
    if (field_script_hooks.clear_script_wants) field_script_hooks.clear_script_wants();
}

void start_script_trigger_log() {
    if (field_script_hooks.start_script_trigger_log) field_script_hooks.start_script_trigger_log();
}

int32_t items_menu() { return field_menu_hooks.items_menu ? field_menu_hooks.items_menu() : -1; }

// The fallback equals the answer for a cancelled choice, so callers need no extra case for an
// empty slot.
int32_t pick_hero(const std::string& prompt, bool always_ask) {
    return field_menu_hooks.pick_hero ? field_menu_hooks.pick_hero(prompt, always_ask) : -1;
}

void spells_menu(int32_t slot) {
    if (field_menu_hooks.spells_menu) field_menu_hooks.spells_menu(slot);
}

void status_screen(int32_t slot) {
    if (field_menu_hooks.status_screen) field_menu_hooks.status_screen(slot);
}

void equip_menu(int32_t slot) {
    if (field_menu_hooks.equip_menu) field_menu_hooks.equip_menu(slot);
}

void party_swap_menu(bool team) {
    if (field_menu_hooks.party_swap_menu) field_menu_hooks.party_swap_menu(team);
}

void minimap(int32_t x, int32_t y) {
    if (field_menu_hooks.minimap) field_menu_hooks.minimap(x, y);
}

// A negative answer means no slot was chosen. editor_link_lost, for one, saves only when the
// answer is 0 or more, so the fallback of -1 skips the save.
int32_t save_slot_menu(int32_t mode) {
    return field_menu_hooks.save_slot_menu ? field_menu_hooks.save_slot_menu(mode) : -1;
}

void save_game_to_slot(int32_t slot) {
    if (field_menu_hooks.save_game_to_slot) field_menu_hooks.save_game_to_slot(slot);
}

void rename_hero(int32_t slot, bool can_cancel) {
    if (field_menu_hooks.rename_hero) field_menu_hooks.rename_hero(slot, can_cancel);
}

// The count from one is the caller's task: item id 4 has to arrive here as 5, and it is handed on
// as it is.
void give_inventory_items(int32_t item_plus_one, int32_t count) {
    if (field_menu_hooks.add_inventory_items) field_menu_hooks.add_inventory_items(item_plus_one, count);
}

void take_inventory_items(int32_t item_plus_one, int32_t count) {
    if (field_menu_hooks.delete_item) field_menu_hooks.delete_item(item_plus_one, count);
}

void empty_party_inventory() {
    if (field_menu_hooks.clear_inventory) field_menu_hooks.clear_inventory();
}

void load_saved_game(int32_t slot) {
    if (field_menu_hooks.loadgame) field_menu_hooks.loadgame(slot);
}

int32_t used_save_slot_count() {
    return field_menu_hooks.count_used_save_slots ? field_menu_hooks.count_used_save_slots() : 0;
}

void rebuild_inventory_captions() {
    if (field_menu_hooks.refresh_inventory_captions) field_menu_hooks.refresh_inventory_captions();
}

bool save_slot_in_use(int32_t slot) { return field_menu_hooks.save_slot_used && field_menu_hooks.save_slot_used(slot); }

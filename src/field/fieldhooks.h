// fieldhooks.h - what the field asks of the layers above it: the script
// engine's triggers, and the full-screen menus its main menu and its party
// changes open
//
// The free functions below go through the slots of two tables; the start
// routine of the layer that owns a routine fills its slot (with a routine
// of another name), and an empty slot gives the neutral default noted.
#pragma once
#include <cstdint>
#include <string>

struct FieldScriptHooks {
    // Queues the script of trigger number n (or, from inside a script
    // command, starts it on top); kind and reason are for messages and the
    // trigger log; double_check refuses the start when that script runs on top.
    void (*trigger_script)(int32_t n, bool double_check, const std::string& kind, const std::string& reason);
    // Sets argument i of the script triggered last; name may be empty.
    void (*trigger_script_arg)(int32_t i, int32_t value, const std::string& name);
    // True while a script command is being carried out.
    bool (*in_script_command)();
    // The value of global variable n (0..16383).
    int32_t (*read_global)(int32_t n);
    // Reports a script error at the level (the error dialog above the
    // player's error level).
    void (*scripterr)(const std::string& message, int level);
    // One tick of the scripts: the queued triggers started, the running
    // scripts carried on until they wait, then what they asked of the field.
    void (*run_script_tick)();
    // The script debugger: a pause of stepping mode, and its drawing over
    // the map frame (x -1: its usual place).
    void (*debugger_step_check)(int32_t flags, int32_t reason);
    void (*script_debugger)(int32_t flags, int32_t x);
    // True while the script on top waits for a key (the "on-key" trigger
    // does not count keys then).
    bool (*active_script_waits_for_key)();
    // Every script instance ended; reset_scripts also empties the script
    // cache; reload_scripts reads the changed scripts again (the editor's
    // live preview).
    void (*kill_all_scripts)();
    void (*reset_scripts)();
    void (*reload_scripts)();
    // Every script global back to 0 (a new or loaded game starts from none).
    void (*clear_globals)();
    // The requests scripts filed for the field this tick dropped (play
    // starts over).
    void (*clear_script_wants)();
    // Switches the script trigger log on and starts its file anew (it
    // stays off when the file cannot be opened).
    void (*start_script_trigger_log)();
};

struct FieldMenuHooks {
    int32_t (*items_menu)();  // a text box number (> 0) the used item asks for, else -1
    // The chosen active party slot, or -1 when cancelled.
    int32_t (*pick_hero)(const std::string& prompt, bool always_ask);
    void (*spells_menu)(int32_t slot);
    void (*status_screen)(int32_t slot);
    void (*equip_menu)(int32_t slot);
    void (*party_swap_menu)(bool team);  // false: the order of the active party
    void (*minimap)(int32_t x, int32_t y);
    // Mode 0 save, 1 load over the screen, 2 load on a blank one: the chosen
    // slot, or a negative answer (-1 cancel or new game, -2 exit).
    int32_t (*save_slot_menu)(int32_t mode);
    void (*save_game_to_slot)(int32_t slot);
    void (*rename_hero)(int32_t slot, bool can_cancel);
    // The bag's routines; items are passed as item id + 1. clear_inventory
    // empties every slot.
    void (*add_inventory_items)(int32_t item_plus_one, int32_t count);
    void (*delete_item)(int32_t item_plus_one, int32_t count);
    void (*clear_inventory)();
    // Puts save slot 0..32 into the play state.
    void (*loadgame)(int32_t slot);
    // How many save slots hold a game.
    int32_t (*count_used_save_slots)();
    // Every slot's caption made again from the item lump (the editor changed it).
    void (*refresh_inventory_captions)();
    // Whether save slot 0..32 holds a game.
    bool (*save_slot_used)(int32_t slot);
};

extern FieldScriptHooks field_script_hooks;
extern FieldMenuHooks field_menu_hooks;
void reset_field_hooks();

void trigger_script(int32_t n, bool double_check, const std::string& kind, const std::string& reason);  // default: nothing
void trigger_script_arg(int32_t i, int32_t value, const std::string& name);  // default: nothing
bool in_script_command();  // default: false
int32_t read_global(int32_t n);  // default: 0
void raise_script_error(const std::string& message, int level);  // default: debug(message)
void tick_scripts();                                          // defaults: nothing
void pause_for_script_debugger(int32_t flags, int32_t reason);
void draw_script_debugger(int32_t flags, int32_t x);
bool active_script_waits_for_key();  // default: false
void stop_all_scripts();             // defaults: nothing
void forget_all_scripts();
void reload_changed_scripts();
void clear_script_globals();     // defaults: nothing
void drop_script_requests();
void start_script_trigger_log();  // default: nothing (the log stays off)

int32_t items_menu();                                           // default: -1
int32_t pick_hero(const std::string& prompt, bool always_ask);  // default: -1
void spells_menu(int32_t slot);                                 // defaults: nothing
void status_screen(int32_t slot);
void equip_menu(int32_t slot);
void party_swap_menu(bool team);
void minimap(int32_t x, int32_t y);
int32_t save_slot_menu(int32_t mode);  // default: -1
void save_game_to_slot(int32_t slot);
void rename_hero(int32_t slot, bool can_cancel);
void give_inventory_items(int32_t item_plus_one, int32_t count);  // defaults: nothing
void take_inventory_items(int32_t item_plus_one, int32_t count);
void empty_party_inventory();
void load_saved_game(int32_t slot);      // default: nothing
int32_t used_save_slot_count();  // default: 0
void rebuild_inventory_captions();  // default: nothing
bool save_slot_in_use(int32_t slot);  // default: false

// menustack.h - the game's menus open on the field: a stack of which only
// the top menu takes input, each open menu and item known to scripts by a
// handle that is never given out twice in a run
//
// Slots are stack positions, 0 at the bottom; menus and mstates hold one
// entry per open menu (none when topmenu is -1).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/menudefs.h"
#include "ui/menustate.h"

extern std::vector<MenuDef> menus;
extern std::vector<MenuState> mstates;
extern int32_t topmenu;               // slot of the top menu; -1 when none is open
extern int32_t menu_handle_counter;   // the last handle given to a menu
extern int32_t item_handle_counter;   // the last handle given to a menu item

// Opens menu record (-1: an empty menu) on top and returns its handle.
// Unless duplicates are allowed, a record already open is brought to the
// top instead and keeps its handle.
int32_t add_menu(int32_t record, bool allow_duplicate = false);
// Closes the menu in slot: a menu that advances the text box on closing
// does so first; its close script is queued when run_close_script is set.
void remove_menu(int32_t slot, bool run_close_script);
// Every open menu closed from the top down, with neither close scripts nor
// the text box's advance (a reset of play, a game about to be loaded).
void close_all_menus();
// Moves the menu in slot to the top, the others keeping their order.
void bring_menu_forward(int32_t slot);

bool top_menu_allows_gameplay();  // no menu open, or the top one lets the map run
bool top_menu_allows_player();    // no menu open, or the top one does not suspend the player
// False while menu record 0 is open anywhere or an open menu forbids the main menu.
bool main_menu_allowed();

// Re-lays the state of every open menu marked for it.
void update_menu_states();
// Each tick and after tag changes: every item's disabled state from its
// tags and the map; a menu whose items changed is sorted again, its cursor
// kept on its item or moved off a hidden one.
void update_menu_items();
// After anything that changes tags: NPC visibility (when npcs_too), then the menus' items.
void update_tag_dependents(bool npcs_too);

// The player's keys in the top menu, once per tick.
void player_menu_keys();
// Up and down (wrapping), Page Up and Down, Home and End; true when the
// cursor or the top row changed.
bool menu_cursor_keys(MenuState& state);
// What using the item does; false when it cannot be used.
bool activate_menu_item(const MenuDefItem& item, int32_t slot);

// For scripts. Slots and display indices are -1 when not found.
int32_t find_menu_id(int32_t record);     // the topmost open menu of the record
int32_t find_menu_handle(int32_t handle);  // searching from the bottom
int32_t find_menu_item_in_menu(int32_t item_handle, int32_t slot);
int32_t find_menu_item_handle(int32_t item_handle, int32_t& slot);
// The item's handle, or 0 when slot or index is out of range, or visible
// only is asked and the item is hidden.
int32_t menu_item_handle_at(int32_t slot, int32_t index, bool visible_only);
// The first display index from start whose shown caption is exactly caption.
int32_t find_menu_item_caption(int32_t slot, const std::string& caption, int32_t start, bool visible_only);
// A new handle for an item a script adds.
int32_t assign_menu_item_handle(MenuDefItem& item);

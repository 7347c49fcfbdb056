// scriptargchecks.h - argument checks of script commands whose messages name
// the command
//
// Each check answers true when the value is valid, after reporting when not.
#pragma once
#include <cstdint>
#include <string>

#include "field/party.h"        // kLastPartySlot
#include "field/plotstrings.h"  // kPlotStrings

// lo <= value <= hi. Otherwise the message context + ": invalid " + caption
// + " " + value goes to scripterr at the level (use_scripterr) or to the
// debug log; an empty context is the current command's name when the
// interpreter is on a command node.
bool check_range_arg(int32_t value, int32_t lo, int32_t hi, const std::string& caption, const std::string& context,
                     bool use_scripterr, int level);

// The highest item id a script may name: gen's highest item number, which
// game data can set to anything, is held to what an item id can be.
constexpr int32_t kMaxScriptItemId = 32000;
constexpr int32_t kLastPlotString = kPlotStrings - 1;
constexpr int32_t kLastFormationSlot = 7;
constexpr int32_t kMaxScriptZoneId = 9999;  // the zones scripts may name

bool valid_item_id(int32_t id);                       // 0 .. min(gen's highest item, 32000), level 4
bool valid_item_slot(int32_t slot);                   // 0 .. last_inventory_slot(), level 4
bool valid_hero_party_slot(int32_t slot, int32_t minimum);  // minimum .. 40, level 4
bool valid_plotstring_id(int32_t id, int level);     // 0 .. 99
bool valid_formation_id(int32_t formation);          // 0 .. gen's highest formation, level 4
bool valid_formation_slot(int32_t formation, int32_t slot);  // the formation, then slot 0 .. 7, level 4
bool valid_zone_id(int32_t zone);                    // 1 .. 9999, level 5
// 0 .. maximum, then the slot must hold a hero: command name + ": Party hero
// slot " + slot + " is empty" otherwise; both at the level.
bool valid_occupied_party_slot(int32_t slot, int32_t maximum, int level);
// A slot of the open-menu stack (find_menu_handle's answer): 0 .. topmenu.
bool valid_menu_handle(int32_t slot);
// The menu slot as above, then a display index 0 .. its item count - 1.
bool valid_menu_item_handle(int32_t slot, int32_t index);
// 0 .. 99 ("door"), and the current map's door exists ("invalid door id"), level 5.
bool valid_door_id(int32_t door);
// A tile of the current map (mapsize), level 5.
bool valid_map_position(int32_t x, int32_t y);

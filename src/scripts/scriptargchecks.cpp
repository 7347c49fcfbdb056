// scriptargchecks.cpp
#include "scripts/scriptargchecks.h"

#include <algorithm>

#include "field/currentmap.h"
#include "field/menustack.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "gamedata/curves.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptnames.h"

// Tests script arguments against ranges or game state and reports a failure in the name of the
// running command. The range checks all pass through check_range_arg, which builds the message;
// the checks of party slots, doors and map positions add a second report of their own for a value
// that is in range but names nothing usable. A limit below the lower bound makes an empty range,
// so any value is refused.
bool check_range_arg(int32_t value, int32_t lo, int32_t hi, const std::string& caption, const std::string& context,
                     bool use_scripterr, int level) {
    if (value >= lo && value <= hi) return true;
    std::string where = context;
    if (where.empty()) {
        const int id = current_command_id();
        if (id >= 0) where = command_name(id);
    }
    const std::string message = where + ": invalid " + caption + " " + std::to_string(value);
    if (use_scripterr)
        scripterr(message, level);
    else
        debug(message);
    return false;
}

bool valid_item_id(int32_t id) {
    // The smaller limit wins: with a highest item of 40000 in gen, item 32000 passes and 32001 is
    // refused.
    return check_range_arg(id, 0, std::min(gen[genMaxItem], kMaxScriptItemId), "item ID", "", true, 4);
}

bool valid_item_slot(int32_t slot) {
    return check_range_arg(slot, 0, last_inventory_slot(), "item slot", "", true, 4);
}

bool valid_hero_party_slot(int32_t slot, int32_t minimum) {
    return check_range_arg(slot, minimum, kLastPartySlot, "hero party slot", "", true, 4);
}

bool valid_plotstring_id(int32_t id, int level) {
    return check_range_arg(id, 0, kLastPlotString, "string ID", "", true, level);
}

bool valid_formation_id(int32_t formation) {
    return check_range_arg(formation, 0, gen[genMaxFormation], "formation ID", "", true, 4);
}

bool valid_formation_slot(int32_t formation, int32_t slot) {
    // A bad formation ends the check, so one call gives at most one report.
    return valid_formation_id(formation) &&
           check_range_arg(slot, 0, kLastFormationSlot, "formation slot", "", true, 4);
}

bool valid_zone_id(int32_t zone) { return check_range_arg(zone, 1, kMaxScriptZoneId, "zone ID", "", true, 5); }

namespace {

// The current command's name and ": ", or nothing outside a command node.
std::string command_prefix() {
    const int id = current_command_id();
    return id >= 0 ? command_name(id) + ": " : std::string();
}

}  // namespace

bool valid_occupied_party_slot(int32_t slot, int32_t maximum, int level) {
    if (!check_range_arg(slot, 0, maximum, "hero party slot", "", true, level)) return false;
    // The maximum is the caller's and may lie past the party, so the slot is held to
    // kLastPartySlot again before hero is read. Such a slot is reported as empty. Entries hold
    // hero id + 1, which makes 0 an empty slot.
    if (slot <= kLastPartySlot && hero[size_t(slot)] > 0) return true;
    scripterr(command_prefix() + "Party hero slot " + std::to_string(slot) + " is empty", level);
    return false;
}

bool valid_menu_handle(int32_t slot) { return check_range_arg(slot, 0, topmenu, "menu handle", "", true, 4); }

bool valid_menu_item_handle(int32_t slot, int32_t index) {
    // The menu must be known to exist before its items are counted. A menu without items has the
    // range 0..-1, so no index passes.
    if (!check_range_arg(slot, 0, topmenu, "menu item handle", "", true, 4)) return false;
    const int32_t count = int32_t(menus[size_t(slot)].items.size());
    return check_range_arg(index, 0, count - 1, "menu item handle", "", true, 4);
}

bool valid_door_id(int32_t door) {
    // The number is checked before it indexes doors. A door in range whose exists bit is clear
    // gets the second message.
    if (!check_range_arg(door, 0, kMapDoors - 1, "door", "", true, 5)) return false;
    if (doors[size_t(door)].bits & kDoorExistsBit) return true;
    scripterr(command_prefix() + "invalid door id " + std::to_string(door), 5);
    return false;
}

bool valid_map_position(int32_t x, int32_t y) {
    // The sizes are counts of tiles, so on a map 20 wide the last valid x is 19.
    if (x >= 0 && y >= 0 && x < mapsize.x && y < mapsize.y) return true;
    scripterr(command_prefix() + "invalid map position " + std::to_string(x) + "," + std::to_string(y) +
                  " -- map is " + std::to_string(mapsize.x) + "*" + std::to_string(mapsize.y) + " tiles",
              5);
    return false;
}

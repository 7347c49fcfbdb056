// scriptargchecks.cpp
#include "scripts/scriptargchecks.h"

#include <algorithm>

#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "gamedata/curves.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptnames.h"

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
    return valid_formation_id(formation) &&
           check_range_arg(slot, 0, kLastFormationSlot, "formation slot", "", true, 4);
}

bool valid_zone_id(int32_t zone) { return check_range_arg(zone, 1, kMaxScriptZoneId, "zone ID", "", true, 5); }

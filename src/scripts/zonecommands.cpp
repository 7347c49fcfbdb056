// zonecommands.cpp
#include "scripts/zonecommands.h"

#include <cstdint>
#include <string>
#include <vector>

#include "field/currentmap.h"
#include "field/plotstrings.h"
#include "gamedata/zonemaps.h"
#include "scripts/commandtable.h"
#include "scripts/scriptargchecks.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptstate.h"

namespace {

// Script commands that query and edit the global zonemap. Handlers check ids and positions before
// touching the map, and a failed check leaves both the map and script_command_result as they were.
// Commands that write to the zone map also set the dirty flag of its lump_reloading entry, while
// the name command writes its answer into a plot string.
constexpr int32_t kZoneExtraWords = 3;

// With a bad zone id the position is not checked at all, unlike the paired checks further down.
bool valid_zone_tile(int32_t zone, int32_t x, int32_t y) { return valid_zone_id(zone) && valid_map_position(x, y); }

void read_zone() {
    const int32_t zone = script_args[0], x = script_args[1], y = script_args[2];
    if (valid_zone_tile(zone, x, y)) script_command_result = CheckZoneAtTile(zonemap, zone, x, y) ? 1 : 0;
}

void write_zone() {
    const int32_t zone = script_args[0], x = script_args[1], y = script_args[2];
    if (!valid_zone_tile(zone, x, y)) return;
    // A fourth argument of 0 takes the tile out of the zone, any other value puts it in. A refusal
    // beyond zonemap's own width or height gives neither a message nor a result.
    if (script_args[3] == 0) {
        UnsetZoneTile(zonemap, zone, x, y);
    } else if (!SetZoneTile(zonemap, zone, x, y) && x < zonemap.wide && y < zonemap.high) {
        // The checks leave one reason for a refusal on the zone map: the
        // tile is full.
        script_command_result = 1;
        scripterr("writezone: the maximum number of zones, " + std::to_string(kZoneSlots) + ", already overlap at " +
                      std::to_string(x) + "," + std::to_string(y) + "; attempt to add another failed",
                  2);
    }
    lump_reloading[reloadZonemap].dirty = true;
}

void zone_at_spot() {
    const int32_t x = script_args[0], y = script_args[1], n = script_args[2];
    if (!valid_map_position(x, y)) return;
    std::vector<int32_t> ids;
    GetZonesAtTile(zonemap, ids, x, y);
    // If ids holds 3 and 7, n = -1 answers 2, n = 1 answers 7, and n = 2 leaves the result
    // untouched.
    if (n == -1) {
        script_command_result = int32_t(ids.size());
    } else if (n < -1) {
        scripterr("zone at spot: bad 'count' argument " + std::to_string(n), 5);
    } else if (size_t(n) < ids.size()) {
        script_command_result = ids[size_t(n)];
    }
}

void zone_tile_count() {
    // The zone info is dereferenced at once, so the id has to be checked first.
    if (valid_zone_id(script_args[0])) script_command_result = GetZoneInfo(zonemap, script_args[0])->numtiles;
}

void get_zone_name() {
    const int32_t string_id = script_args[0], zone = script_args[1];
    // Both checks report, whichever fails.
    const bool string_ok = valid_plotstring_id(string_id, 4);
    const bool zone_ok = valid_zone_id(zone);
    if (string_ok && zone_ok) plotstrings[size_t(string_id)].text = GetZoneInfo(zonemap, zone)->name;
}

// Both checks run before their results are joined, so a bad zone does not hide a bad index. k may
// be 0..2.
bool valid_zone_extra(int32_t zone, int32_t k) {
    const bool zone_ok = valid_zone_id(zone);
    const bool k_ok = check_range_arg(k, 0, kZoneExtraWords - 1, "extra data number", "", true, 5);
    return zone_ok && k_ok;
}

void get_zone_extra() {
    const int32_t zone = script_args[0], k = script_args[1];
    if (valid_zone_extra(zone, k)) script_command_result = GetZoneInfo(zonemap, zone)->extra[size_t(k)];
}

void set_zone_extra() {
    const int32_t zone = script_args[0], k = script_args[1];
    if (!valid_zone_extra(zone, k)) return;
    GetZoneInfo(zonemap, zone)->extra[size_t(k)] = script_args[2];
    // Extra data counts as a change to the zone map just as a tile does.
    lump_reloading[reloadZonemap].dirty = true;
}

const ScriptCommandEntry kCommands[] = {
    {480, read_zone, 3, "readzone"},
    {481, write_zone, 4, "writezone"},
    {482, zone_at_spot, 3, "zoneatspot"},
    {483, zone_tile_count, 1, "zonetilecount"},
    {487, get_zone_name, 2, "getzonename"},
    {488, get_zone_extra, 2, "getzoneextra"},
    {489, set_zone_extra, 3, "setzoneextra"},
};

}  // namespace

void register_zone_commands() { register_command_family(kCommands); }

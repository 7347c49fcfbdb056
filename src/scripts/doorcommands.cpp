// doorcommands.cpp
#include "scripts/doorcommands.h"

#include <cstddef>
#include <cstdint>

#include "field/currentmap.h"
#include "field/doorways.h"
#include "scripts/commandtable.h"
#include "scripts/scriptargchecks.h"
#include "scripts/scriptstate.h"

namespace {

// Answers script queries about the current map's doors, with the door number in argument 0.
// Position and destination queries give -1 when there is nothing to report, while door_exists
// gives 0 or 1. The destination queries share applying_link, which searches again on each call, so
// their answers can change as tags change.
void get_door_x() {
    script_command_result = valid_door_id(script_args[0]) ? doors[size_t(script_args[0])].x : -1;
}

// The door's stored y is one row below the tile it stands for.
void get_door_y() {
    script_command_result = valid_door_id(script_args[0]) ? doors[size_t(script_args[0])].y - 1 : -1;
}

// The link from the door that applies now (its tag conditions hold), or -1.
int32_t applying_link() {
    if (!valid_door_id(script_args[0])) return -1;
    return find_door_link(script_args[0]);
}

void get_door_destination_door() {
    const int32_t link = applying_link();
    // A negative link means none was found and must be tested before it is used as an index.
    script_command_result = link < 0 ? -1 : doorlinks[size_t(link)].dest;
}

void get_door_destination_map() {
    const int32_t link = applying_link();
    script_command_result = link < 0 ? -1 : doorlinks[size_t(link)].destmap;
}

void door_exists() {
    const int32_t door = script_args[0];
    // Outside the range the result stays at the dispatcher's 0, so such a number reads as no door.
    if (door >= 0 && door < kMapDoors) script_command_result = doors[size_t(door)].bits & kDoorExistsBit ? 1 : 0;
}

const ScriptCommandEntry kCommands[] = {
    {521, get_door_x, 1, "getdoorx"},
    {522, get_door_y, 1, "getdoory"},
    {523, get_door_destination_door, 1, "getdoordestinationdoor"},
    {524, get_door_destination_map, 1, "getdoordestinationmap"},
    {525, door_exists, 1, "doorexists"},
};

}  // namespace

void register_door_commands() { register_command_family(kCommands); }

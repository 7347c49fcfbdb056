// mapstatecommands.cpp
#include "scripts/mapstatecommands.h"

#include <cstdint>

#include "field/currentmap.h"
#include "field/maploading.h"
#include "field/mapstate.h"
#include "scripts/commandtable.h"
#include "scripts/scriptstate.h"

namespace {

// Script commands that save, load, reset and delete parts of a map's state, each handing its
// script_args to a map state function. Reset and delete work only on the current map, while save
// and load also take a script slot.
constexpr int32_t kLastStateSlot = 31;      // the scripts' own slots 0..31
constexpr int32_t kCurrentMapSlot = 255;    // the current map's state files

void save_map_state() {
    const int32_t parts = script_args[0], slot = script_args[1];
    // Slot 5 is saved as number 5 with "state"; 255 is replaced by curmap.id with "map". Other
    // numbers, such as 32 or -1, match neither branch and save nothing.
    if (slot >= 0 && slot <= kLastStateSlot) savemapstate_parts(slot, parts, "state");
    else if (slot == kCurrentMapSlot) savemapstate_parts(curmap.id, parts, "map");
}

void load_map_state() {
    const int32_t parts = script_args[0], slot = script_args[1];
    if (slot >= 0 && slot <= kLastStateSlot) loadmapstate_parts(slot, parts, "state", true);
    else if (slot == kCurrentMapSlot) loadmapstate_parts(curmap.id, parts, "map", false);
}

void reset_map_state() { loadmap_parts(curmap.id, script_args[0]); }
void delete_map_state() { deletemapstate_parts(curmap.id, script_args[0], "map"); }

const ScriptCommandEntry kCommands[] = {
    {245, save_map_state, 2, "savemapstate"},
    {246, load_map_state, 2, "loadmapstate"},
    {247, reset_map_state, 1, "resetmapstate"},
    {248, delete_map_state, 1, "deletemapstate"},
};

}  // namespace

void register_map_state_commands() { register_command_family(kCommands); }

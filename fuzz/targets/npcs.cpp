// npcs.cpp - a map's NPC definitions with the stored record size, the old
// binary locations lump and the "npcs" tree documents of NPC instances.
// Input: binsize.bin, the definitions lump, the locations lump, then the
// tree document.
#include <array>
#include <vector>

#include "foundation/gamestate.h"
#include "gamedata/npcs.h"
#include "support/fuzzharness.h"

namespace {

// Static, so what one input loads is still here when the next one starts; the target therefore
// clears both arrays before it returns.
std::array<NPCInst, kNPCInstances> instances;
std::array<NPCType, kNPCDSlots> fixed_definitions;

}  // namespace

// The one definitions file goes through two loaders, one filling a vector and the other a fixed
// array of kNPCDSlots entries. The record size has to be on disk before either of them runs.
FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 4);
    fuzz_write_binsize(parts[0]);
    const std::string defs = fuzz_write_file(fuzz_scratch_folder() + "map.n00", parts[1]);
    const std::string locations = fuzz_write_file(fuzz_scratch_folder() + "map.l00", parts[2]);
    const std::string doc = fuzz_write_file(fuzz_scratch_folder() + "npcs.reld", parts[3]);
    std::vector<NPCType> definitions;
    LoadNPCDefinitions(defs, definitions);
    LoadNPCD(defs, fixed_definitions);
    LoadNPCLocationsLegacy(locations, instances);
    // Loads over the same array the legacy lump has just filled, so this loader also meets slots
    // that are already in use.
    load_npc_locations(doc, instances);
    ClearNPCTypes(definitions);
    ClearNPCTypes(fixed_definitions);
    ClearNPCInsts(instances);
}

FUZZ_SEEDS(seeds) {
    fuzz_seed_game();
    std::vector<NPCType> definitions(3);
    definitions[0].picture = 2;
    definitions[0].palette = -1;
    definitions[1].speed = 10;
    definitions[1].textbox = 4;
    definitions[2].vehicle = 1;
    definitions[2].avoidzone = 3;
    const std::string scratch = fuzz_scratch_folder();
    SaveNPCDefinitions(scratch + "seed.n00", definitions);
    std::array<NPCInst, kNPCInstances> seed_instances{};
    seed_instances[0] = NPCInst{};
    seed_instances[0].id = 1;
    seed_instances[0].x = 40;
    seed_instances[0].y = 60;
    // Slots 1 and 2 stay value-initialised, which leaves a gap between the two placed instances.
    seed_instances[3].id = 3;
    seed_instances[3].d = 2;
    seed_instances[3].extra[1] = 7;
    seed_instances[3].ignore_walls = true;
    SaveNPCLocationsLegacy(scratch + "seed.l00", seed_instances);
    save_npc_locations(scratch + "seed.reld", seed_instances);
    // The parts must follow the order in which the target unpacks them: record sizes, definitions,
    // locations, tree. Swapped, a loader would be handed another format's bytes.
    seeds.add("written", fuzz_join_parts({fuzz_binsize_bytes(), fuzz_read_file(scratch + "seed.n00"),
                                          fuzz_read_file(scratch + "seed.l00"), fuzz_read_file(scratch + "seed.reld")}));
    seeds.add("default_size", fuzz_join_parts({"", fuzz_read_file(scratch + "seed.n00"), "", ""}));
    fuzz_reset();
}

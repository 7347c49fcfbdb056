// mapstate.cpp - the map state files of the temporary folder, loaded back
// into the current map with their size checks against the map's own lumps.
// Input: the general map data, the NPC locations, the NPC definitions, the
// tile layers, the wall map, then the zone map, as "map0" + suffix.
#include <vector>

#include "field/currentmap.h"
#include "field/mapstate.h"
#include "foundation/gamestate.h"
#include "gamedata/lumpnames.h"
#include "support/fuzzharness.h"
#include "support/maplumps.h"

namespace {

constexpr const char* kSuffixes[] = {"_map.tmp", "_l.reld.tmp", "_n.tmp", "_t.tmp", "_p.tmp", "_z.tmp"};
constexpr int kParts = 6;
constexpr int kWide = 20, kHigh = 12;

// Map 0 of the game, which the saved states are checked against.
void write_map_lumps() {
    fuzz_set_lumpbase();
    write_map_tilemap(0, "t", kWide, kHigh, tile_pattern(kWide, kHigh, 2));
    write_map_tilemap(0, "p", kWide, kHigh, std::string(size_t(kWide * kHigh), '\0'));
}

void clear_current_map() {
    ClearNPCInsts(npc);
    ClearNPCTypes(npcdefs);
    npcdefs.clear();
    UnloadTilemaps(maptiles);
    maptiles.clear();
    UnloadTilemap(passmap);
    DeleteZoneMap(zonemap);
    mapsize = {0, 0};
    curmap = CurrentMap{};
}

}  // namespace

FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, kParts);
    write_map_lumps();
    for (int i = 0; i < kParts; ++i)
        fuzz_write_file(map_state_temp_name(0, "map") + kSuffixes[i], parts[size_t(i)]);
    curmap.id = 0;
    mapsize = {kWide, kHigh};
    loadmapstate_parts(0, kMapStateAllParts, "map", true);
    // With the fallback the map's own lumps stand in for what was refused.
    loadmapstate_parts(0, kMapStateAllParts, "map", false);
    clear_current_map();
}

FUZZ_SEEDS(seeds) {
    fuzz_seed_game();
    write_map_lumps();
    gmap[gmapMusic] = 3;
    gmap[gmapAutorunScript] = 12;
    gmap[gmapLayersBelowWalkabouts] = 0;
    npc[0].id = 1;
    npc[0].x = 40;
    npc[0].y = 60;
    npc[7].id = -2;
    npc[7].d = 3;
    npcdefs.resize(2);
    npcdefs[0].picture = 4;
    npcdefs[1].tag1 = 40;
    CreateTilemaps(maptiles, kWide, kHigh, 2);
    maptiles[1].data[5] = 99;
    CreateTilemap(passmap, kWide, kHigh, 0);
    passmap.data[0] = 15;
    mapsize = {kWide, kHigh};
    CreateZoneMap(zonemap, kWide, kHigh);
    SetZoneTile(zonemap, 3, 1, 1);
    SetZoneTile(zonemap, 9, 1, 1);
    GetZoneInfo(zonemap, 3)->name = "Pier";
    savemapstate_parts(0, kMapStateAllParts, "map");
    auto saved = [] {
        std::vector<std::string> files;
        for (const char* suffix : kSuffixes) files.push_back(fuzz_read_file(map_state_temp_name(0, "map") + suffix));
        return files;
    };
    seeds.add("kept_map", fuzz_join_parts(saved()));

    // States of a map the editor has since resized.
    CreateTilemaps(maptiles, 30, kHigh, 1);
    CreateTilemap(passmap, 16, 10, 0);
    CreateZoneMap(zonemap, 16, 10);
    SetZoneTile(zonemap, 2, 15, 9);
    savemapstate_parts(0, mapstateTiles | mapstatePassmap | mapstateZonemap, "map");
    seeds.add("resized_map", fuzz_join_parts(saved()));
    clear_current_map();
    fuzz_reset();
}

// maploading.cpp
#include "field/maploading.h"

#include <algorithm>

#include "field/encounters.h"
#include "field/mapgeometry.h"
#include "field/mapview.h"
#include "field/npcvisibility.h"
#include "field/playstate.h"
#include "field/standins.h"
#include "field/tilesetcache.h"
#include "field/walkabouts.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/hashing.h"
#include "foundation/paths.h"
#include "foundation/recordfiles.h"
#include "gamedata/binsize.h"
#include "gamedata/lumpnames.h"
#include "presentation/tilemapdraw.h"
#include "ui/slices.h"

namespace {

std::string str(int64_t n) { return std::to_string(n); }

void loaded_from_lump(LumpReloadPart part, const std::string& path) {
    LumpReloadState& s = lump_reloading[part];
    s.hash = lump_hash(path);
    s.changed = false;
    s.dirty = false;
}

// The stored record size in words, halved and rounded half to even as the
// editor does for an odd byte count.
int map_record_words() {
    const int bytes = std::max(getbinsize(binMAP), 0);
    const int half = bytes / 2;
    return (bytes % 2 && half % 2) ? half + 1 : half;
}

// Sized for a ".map" record of either layout, every word 0.
void size_map_words(IntArray& words) {
    words.redim(0, std::max(binsize_ubound(binMAP), int(gmapAvoidZone)));
    std::fill(words.items.begin(), words.items.end(), 0);
}

}  // namespace

uint32_t lump_hash(const std::string& path) {
    if (!running_as_slave) return 0;
    return can_read_file(path) ? hash_file(path) : 0;
}

void read_gmap_record(int32_t map, IntArray& words) {
    size_map_words(words);
    if (map < 0) debug("loadmap_gmap: bad map number " + str(map));
    else loadrecord_file(words, lump_path_anycase(lumpbase + ".map"), map_record_words(), map, true);
}

void finish_gmap_load() {
    if (gmap[gmapLayersBelowWalkabouts] == 0) gmap[gmapLayersBelowWalkabouts] = 2;
    load_layer_tilesets(tilesets, gmap, true);
    refresh_map_slice_tilesets();
    apply_map_edge_tile();
}

void apply_map_edge_tile() {
    const int32_t edge = gmap_word(gmapEdgeMode);
    if (edge == 0 || edge == 1) set_outside_tile(-1);
    else if (edge == 2) set_outside_tile(gmap_word(gmapEdgeTile));
}

void size_gmap() { size_map_words(gmap); }

void loadmap_gmap(int32_t map) {
    read_gmap_record(map, gmap);
    lump_reloading[reloadGmap].changed = false;
    lump_reloading[reloadGmap].dirty = false;
    finish_gmap_load();
}

void loadmap_npcl(int32_t map) {
    const std::string path = maplumpname(map, "l");
    LoadNPCLocationsLegacy(path, npc);
    lump_reloading[reloadNPCLocations].hash = lump_hash(path);
    lump_reloading[reloadNPCLocations].changed = false;
    update_npc_visibility();
}

void loadmap_npcd(int32_t map) {
    const std::string path = maplumpname(map, "n");
    LoadNPCDefinitions(path, npcdefs);
    loaded_from_lump(reloadNPCDefinitions, path);
    update_npc_visibility();
    reloadnpc();
}

void tilemap_loaded() {
    if (maptiles.empty()) {
        // The loader always gives a layer; should it not, the map is one blank one.
        maptiles.resize(1);
        CreateTilemap(maptiles[0], kTilemapMinWide, kTilemapMinHigh, 0);
    }
    mapsize = {maptiles[0].wide, maptiles[0].high};
    refresh_map_slice();
    wrap_or_clamp_position(trail.catx[0], trail.caty[0], kMapTileSize);
}

void loadmap_tilemap(int32_t map) {
    const std::string path = maplumpname(map, "t");
    // LoadTilemaps gives a blank 16 x 10 map for a missing lump and logs
    // that it could not open it; say which map lost its tiles.
    if (!can_read_file(path)) debug("loadmap_tilemap: map " + str(map) + " has no tile layers (" + path + ")");
    LoadTilemaps(maptiles, path);
    loaded_from_lump(reloadMaptiles, path);
    tilemap_loaded();
}

void loadmap_passmap(int32_t map) {
    const std::string path = maplumpname(map, "p");
    LoadTilemap(passmap, path);
    loaded_from_lump(reloadPassmap, path);
}

void loadmap_foemap(int32_t map) {
    const std::string path = maplumpname(map, "e");
    LoadTilemap(foemap, path);
    loaded_from_lump(reloadFoemap, path);
}

void loadmap_zonemap(int32_t map) {
    const std::string path = maplumpname(map, "z");
    loaded_from_lump(reloadZonemap, path);
    if (!file_exists(path)) {
        CreateZoneMap(zonemap, mapsize.x, mapsize.y);
        return;
    }
    // Deleted first: a document LoadZoneMap cannot use leaves the map as it
    // was, and the last map's zones must not stay.
    DeleteZoneMap(zonemap);
    LoadZoneMap(zonemap, path);
    if (zonemap.wide != mapsize.x || zonemap.high != mapsize.y) {
        // Zone queries take tile coordinates inside the map.
        debug("loadmap_zonemap: " + path + " is size " + str(zonemap.wide) + "*" + str(zonemap.high) +
              ", while the map is size " + str(mapsize.x) + "*" + str(mapsize.y) + "; the map has no zones");
        CreateZoneMap(zonemap, mapsize.x, mapsize.y);
    }
}

void loadmap_parts(int32_t map, int32_t parts) {
    if (parts & mapstateGmap) loadmap_gmap(map);
    if (parts & mapstateNPCLocations) loadmap_npcl(map);
    if (parts & mapstateNPCDefinitions) loadmap_npcd(map);
    if (parts & mapstateTiles) loadmap_tilemap(map);
    if (parts & mapstatePassmap) loadmap_passmap(map);
    if (parts & mapstateZonemap) loadmap_zonemap(map);
}

void init_current_map(CurrentMap& map) {
    map.id = gen[genStartMap];
    map.lastmap = -1;
    map.same = 0;
    map.name.clear();
}

void init_hero_walkabouts() {
    init_current_map(curmap);
    last_battle_won = 0;
    song_before_battle = -1;
    reset_random_battle_countdown();
    mouse_enabled = 0;
    // A walkabout left from the game before would stay in the hero layer,
    // drawn where it last stood.
    for (HeroWalker& w : herowalk) {
        DeleteSlice(&w.sl);
        w.sl = create_walkabout_slices(hero_layer());
    }
}

void load_map_doors(int32_t map) {
    if (gen[genVersion] < 2) return;
    LoadDoors(lump_path_anycase(lumpbase + ".dox"), doors, map);
}

// maploading.h - loading the parts of a map from the game's lumps into the
// current map's state (field/currentmap.h), and the state a new or loaded
// game starts from
//
// Each loader records the lump's hash in its live-preview entry and clears
// the entry's marks, so that the live preview can tell later whether the
// editor or a script changed the part.
#pragma once
#include <cstdint>
#include <string>

#include "field/currentmap.h"

// Record map of lumpbase + ".map" into gmap (a record the lump lacks reads
// as zeros); word 31 stored 0 reads 2; the layer tilesets and the edge tile
// follow it.
void loadmap_gmap(int32_t map);
// The old "l" lump into npc, the "n" lump into npcdefs.
void loadmap_npcl(int32_t map);
void loadmap_npcd(int32_t map);
// The "t" lump into maptiles; mapsize from layer 0; the leader is kept
// inside the map.
void loadmap_tilemap(int32_t map);
void loadmap_passmap(int32_t map);
void loadmap_foemap(int32_t map);
// The "z" lump into zonemap. A missing lump, or one of another size than
// mapsize, gives an empty zone map of mapsize (the latter logged).
void loadmap_zonemap(int32_t map);
// The loaders of the parts set (MapStatePart bits), in bit order.
void loadmap_parts(int32_t map, int32_t parts);

// The start map, no map left yet.
void init_current_map(CurrentMap& map);
// Whenever the game state is reset for a new or loaded game: the current
// map, the battle and encounter state, and the four walkers' walkabouts.
void init_hero_walkabouts();

// Map's 100 doors from lumpbase + ".dox"; a game older than data format 2
// keeps whatever doors holds.
void load_map_doors(int32_t map);

// Map's record of lumpbase + ".map" as stored (a record the lump lacks reads
// as zeros), into words sized as gmap is.
void read_gmap_record(int32_t map, IntArray& words);
// The lump's hash for the live preview, which alone compares it, and only
// while the editor spawned us: otherwise reading the lump a second time is
// work for nothing. 0 for a missing lump (its loader says so).
uint32_t lump_hash(const std::string& path);

// What a load of the general map data and of the tile layers does after
// reading, shared by the loads from the map-state files.
// gmap sized for a ".map" record of either layout, every word 0.
void size_gmap();
// Word 31 stored 0 reads 2; the layer tilesets; the edge tile.
void finish_gmap_load();
// What the map draws beyond its edge, from gmap's edge mode: wrapping maps
// and crop maps wrap (a crop map never shows beyond its edge), edge-tile
// maps show gmap's edge tile; another mode leaves it.
void apply_map_edge_tile();
// mapsize from layer 0, the map slice, the leader kept inside the map.
void tilemap_loaded();

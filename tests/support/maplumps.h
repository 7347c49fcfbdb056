// maplumps.h - map lumps built byte by byte for tests, independent of the
// program's own writers: tile layers ("t", "p", "e"), NPC definitions ("n"),
// old NPC locations ("l"), door links ("d"), records of ".map" and ".dox",
// and tilesets (".til").
// The write_ routines put a lump where maplumpname (or lumpbase) finds it
// for the game being played, maps from 100 included, and answer its path.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Little-endian 16-bit word.
std::string le_word(int value);

// A tilemap file: 7 zero bytes, width and height words, then tiles (every
// layer's bytes one after another, taken as given).
std::string tilemap_bytes(int wide, int high, const std::string& tiles);
// layers layers of wide x high tiles, each byte a function of its layer and
// index, different from layer to layer.
std::string tile_pattern(int wide, int high, int layers, int seed = 0);
std::string write_map_tilemap(int map, const std::string& letter, int wide, int high, const std::string& tiles);

// A tilesets lump of count 320 x 200 pictures in the planar page layout
// (plane p holds the columns x = p mod 4): tile k of tileset t (16 tiles a
// row) is filled with colour (k + t) mod 256, so tileset 0's tile k is colour k.
std::string tileset_lump_bytes(int count);
std::string write_tilesets(int count);
// Walkabout set 0 and box border set 0, their default palettes and a
// 16-colour palette lump of one: what a map frame draws its walkabouts and
// boxes with, so that it draws without complaint.
void write_field_sprites();

// An NPC definitions lump: 7 zero bytes, then one record_bytes record per
// definition holding its words (cut or zero-padded to the record).
std::string npc_definitions_bytes(const std::vector<std::vector<int>>& defs, int record_bytes);
std::string write_map_npc_definitions(int map, const std::vector<std::vector<int>>& defs, int record_bytes);

// One used slot of the old locations lump, values as stored (x and y in
// tiles, y one more than the row).
struct LegacyNPCLocation {
    int index, x, y, id, dir, frame;
};
// 7 header bytes (an array-file header), then the five columns of 300 words.
std::string npc_locations_legacy_bytes(const std::vector<LegacyNPCLocation>& used);
std::string write_map_npc_locations_legacy(int map, const std::vector<LegacyNPCLocation>& used);

struct TestDoorLink {
    int index, source, dest, destmap, tag1, tag2;
};
// 7 header bytes (an array-file header of 2000 data bytes), then the five
// columns of 200 words; links not given have source -1, the rest 0.
std::string door_links_bytes(const std::vector<TestDoorLink>& links);
std::string write_map_door_links(int map, const std::vector<TestDoorLink>& links);

// Record map of lumpbase + ".map": words (zero-padded) in a record of
// record_bytes, the lump zero-filled before it when shorter.
std::string write_map_record(int map, const std::vector<int>& words, int record_bytes);

struct TestDoor {
    int index, x, y, bits;
};
// Record map (600 bytes) of lumpbase + ".dox": the doors given, the others
// 0; the lump keeps its other bytes and grows with zeros to reach it.
std::string write_dox_record(int map, const std::vector<TestDoor>& doors);

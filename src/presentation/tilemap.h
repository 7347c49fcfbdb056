// tilemap.h - the records map drawing works on: one tile layer, and the
// tileset a layer draws with together with its two animation patterns
#pragma once
#include <cstdint>
#include <vector>

struct Frame;

// One layer of a map: tile (x, y) is byte y * wide + x. The wall map and the
// foe map are TileMaps too. Empty data: the layer is not loaded. Game data
// loads and saves them with the map's lumps (gamedata/tilemaps.h).
struct TileMap {
    int32_t wide = 0;
    int32_t high = 0;
    std::vector<uint8_t> data;
    int32_t layer = 0;  // 0 for the first layer
};

// A tile-animation pattern: map tiles 160..207 draw with pattern 0 and
// 208..255 with pattern 1.
struct TileAnimPattern {
    int32_t starttile = 0;   // added to the running offset
    int32_t disabletag = 0;  // while this tag holds, the pattern does not run
    int32_t op[9] = {};
    int32_t arg[9] = {};
};

// The running state of one pattern.
struct TileAnimState {
    int32_t cycle = 0;  // tiles now added (one row is 16)
    int32_t pt = 0;     // the current operation, 0..8
    int32_t skip = 0;   // ticks still to wait
};

// The tileset of a map layer: its number, its tile strip (tileset_load) and
// both patterns with their running states.
struct TilesetCacheEntry {
    int32_t num = -1;
    Frame* spr = nullptr;
    TileAnimState anim[2];
    TileAnimPattern tastuf[2];
};

// benchtilesets.h - the two tilesets the map benchmarks draw with, a tile
// animation for each, and the layers of tiles they draw
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>

#include "field/currentmap.h"
#include "field/tilesetcache.h"
#include "gamedata/tileanims.h"
#include "gamedata/tilemaps.h"

// Two tilesets in the planar page layout, every tile of its own colours.
inline std::string bench_tileset_lump() {
    std::string bytes(size_t(64000) * 2, '\0');
    for (int t = 0; t < 2; ++t)
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                bytes[size_t(t) * 64000 + size_t(x % 4) * 16000 + size_t(y) * 80 + size_t(x / 4)] =
                    char((x / 20 + 16 * (y / 20) + x % 7 + t) & 0xFF);
    return bytes;
}

// Both tilesets animate: one pattern steps right, the other down.
inline void animate_bench_tilesets() {
    for (int t = 0; t < 2; ++t) {
        TileAnimPattern p[2];
        p[0].op[0] = tileanimRight;
        p[0].arg[0] = 1;
        p[0].op[1] = tileanimWait;
        p[0].arg[1] = 2;
        p[1].op[0] = tileanimDown;
        p[1].arg[0] = 1;
        p[1].op[1] = tileanimWait;
        p[1].arg[1] = 3;
        save_tile_animations(t, p);
    }
}


// The map's general data and its tile layers: layer 0 full of tiles, the
// others sparse with animated tiles, every other layer on the second tileset.
inline void make_bench_layers(int32_t wide, int32_t high, int32_t layers) {
    gmap.redim(0, gmapAvoidZone);
    std::fill(gmap.items.begin(), gmap.items.end(), 0);
    gmap[gmapLayerVisible] = 0x7F;
    gmap[gmapLayersBelowWalkabouts] = 3;
    gmap[gmapFootOffset] = 2;
    for (int32_t l = 1; l < layers; l += 2) gmap[layer_tileset_gmap_index(l)] = 1 + 1;
    CreateTilemaps(maptiles, wide, high, layers);
    for (int32_t l = 0; l < layers; ++l)
        for (size_t i = 0; i < maptiles[size_t(l)].data.size(); ++i)
            maptiles[size_t(l)].data[i] =
                uint8_t(l == 0 ? 1 + (i * 7) % 159 : (i + size_t(l)) % 5 == 0 ? 160 + i % 90 : 0);
}

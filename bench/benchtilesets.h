// benchtilesets.h - the two tilesets the map benchmarks draw with, and a
// tile animation for each
#pragma once
#include <string>

#include "gamedata/tileanims.h"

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

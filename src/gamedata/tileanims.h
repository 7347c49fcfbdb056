// tileanims.h - the two tile-animation patterns (TileAnimPattern, in the
// presentation layer's tilemap.h) of each tileset: one 80-byte record of the
// ".tap" lump per tileset, pattern 0 then pattern 1, each the first tile,
// the disabling tag, nine operations and their nine arguments
#pragma once
#include <cstdint>

#include "presentation/tilemap.h"

// Operations of a pattern's steps, run by the Field's animator.
enum TileAnimOp : int {
    tileanimEnd = 0,    // back to the first step, offset 0
    tileanimUp = 1,     // offset - 16 * argument
    tileanimDown = 2,   // offset + 16 * argument
    tileanimRight = 3,  // offset + argument
    tileanimLeft = 4,   // offset - argument
    tileanimWait = 5,   // argument ticks
    tileanimIfTag = 6,  // go on only while tag argument holds, else back to the start with offset 0
};

// Record t of ".tap"; what cannot be read gives zeroed patterns (a negative
// tileset is logged).
void load_tile_animations(int tileset, TileAnimPattern (&patterns)[2]);
// Writes record t (the lump is created when missing); a negative tileset is
// logged and nothing is written.
void save_tile_animations(int tileset, const TileAnimPattern (&patterns)[2]);

// walkerorders.h - the orders scripts give the map's walkers, caravan heroes
// and NPCs alike: a walk in a direction, a facing, a walk frame, and whether
// a wall stops a step
//
// Arguments come straight from scripts, so every product is taken in 32-bit
// wrapping arithmetic, as the stored positions are.
#pragma once
#include <cstdint>

// distance tiles in pixels, wrapping.
int32_t tiles_to_pixels(int32_t tiles);

// Direction 0 up, 1 right, 2 down, 3 left: facing := direction and the one
// component of the walk it names := the distance in pixels (a positive xgo
// walks left, a positive ygo up; a negative distance the other way). Any
// other direction changes nothing and answers false.
bool order_walk(int32_t& facing, int32_t& xgo, int32_t& ygo, int32_t direction, int32_t distance);

// The facing a script's direction gives: its absolute value mod 4.
int32_t script_facing(int32_t direction);
// The walk-animation counter of a frame clamped to 0..1.
int32_t script_walk_counter(int32_t frame);

// Whether a wall of the wall map stops a step of one tile from tile (tx, ty)
// in the direction, vehicles left out. Another direction is never stopped.
bool wall_blocks_step(int32_t tx, int32_t ty, int32_t direction);

// walkercollision.h - a walker's steps (a hero's or an NPC's): starting one
// and walking it, what stops it at its start (the walls of the wall map,
// another walker heading for the same tile), and whether two walkers stand
// close together
//
// xgo and ygo are the pixels still to walk: a positive xgo walks left, a
// positive ygo up. Walls and walkers are only tested while a whole step is
// still ahead, so a walker between tiles is never stopped.
#pragma once
#include <cstdint>

// Wall bits of a wall-map tile.
constexpr int32_t kWallUp = 1;
constexpr int32_t kWallRight = 2;
constexpr int32_t kWallDown = 4;
constexpr int32_t kWallLeft = 8;
constexpr int32_t kWallAllSides = 15;
constexpr int32_t kHarmTileBit = 64;

// One step of a tile in direction d (0 up, 1 right, 2 down, 3 left) set
// into xgo or ygo; another direction sets nothing and answers false.
bool start_tile_step(int32_t& xgo, int32_t& ygo, int32_t d);
// One tick of a step on one axis: pos and go move by the speed, but never
// past the end of the step, so a speed that does not divide it still
// arrives.
void walk_step_axis(int32_t& go, int32_t& pos, int32_t speed);

// A non-zero multiple of 20: a whole step still to walk.
bool is_full_tile_step(int32_t offset);

// The wall-map byte of tile (x, y); on a wrapping map the tile is wrapped
// first. A tile outside the map (or outside a wall map smaller than it)
// reads as walled on all sides.
int32_t passmap_tile(int32_t x, int32_t y);

// Cancels each direction of xgo/ygo that a wall stops at tile (x, y): the
// tile's own bit on that side or the neighbour's on the facing side. While
// riding, a direction no wall stops is stopped by the vehicle's blocked-by
// rule for the tile it leads to. True when anything was stopped.
bool check_wall_collision(int32_t x, int32_t y, int32_t& xgo, int32_t& ygo, bool riding);

// Whether two walkers head for the same tile (each xgo/ygo cut to one step);
// on a wrapping map tiles a whole map apart count as the same.
bool walkers_collide(int32_t x1, int32_t y1, int32_t xgo1, int32_t ygo1, int32_t x2, int32_t y2, int32_t xgo2,
                     int32_t ygo2);

// Within distance pixels on both axes; on a wrapping map measured the
// shorter way around.
bool walkers_near(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t distance);

// tilelookup.h - the tile a map position lies on, and the wall and foe-map
// values of a tile of the current map, read without ever leaving the map's
// data: on a wrapping map (gmap word 5 = 1) the tile is wrapped first; any
// other map reads as walled on all sides and free of encounters outside
#pragma once
#include <cstdint>

constexpr int32_t kWalledAllSides = 15;  // wall bits up, right, down and left

// Wall-map bits of a tile.
constexpr int32_t kWallHarmTile = 64;

// The tile column (row) of a map pixel coordinate, rounding down, so that a
// position left of (above) the map lies on a tile outside it.
int32_t tile_of_pixel(int32_t pixel);

// passmap's bits of tile (tx, ty); kWalledAllSides outside the map.
int32_t wall_bits_at(int32_t tx, int32_t ty);
// foemap's formation set of tile (tx, ty); 0 outside the map.
int32_t foemap_at(int32_t tx, int32_t ty);

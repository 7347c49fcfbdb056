// tilemapdraw.h - tile access with bounds checks, the tile lookup rule
// (wrapping, the edge tile, empty tiles, the overhead split), drawing a
// layer onto a page or Frame, and the scaled overview picture of a map
#pragma once
#include <cstdint>
#include <vector>

#include "presentation/tilemap.h"

struct Frame;

constexpr int32_t kTileSize = 20;       // pixels a side
constexpr int32_t kTilesetTiles = 160;  // tiles in a strip, 20 x 3200 pixels

// The tile byte; outside the map logs and gives 0 (or stores nothing).
int32_t readblock(const TileMap& map, int32_t x, int32_t y);
void writeblock(TileMap& map, int32_t x, int32_t y, int32_t value);

// -1: maps wrap around at their edges; else the tile shown outside the map.
void set_outside_tile(int32_t tile);
int32_t outside_tile();
// The offsets of animation patterns 0 and 1 (drawmap sets them from its tileset).
void set_anim_offsets(int32_t offset0, int32_t offset1);
// Animated tiles 160..255 become the real tile they show now; others stay.
int32_t animate_tile(int32_t tile);

// Overhead modes: 0 every tile, 1 only tiles without the wall map's
// overhead bit (7), 2 only tiles with it.
// The tile to draw at map position (x, y), or -1 for none.
int32_t maptile_at(const TileMap& map, int32_t x, int32_t y, int32_t mode = 0, const TileMap* wall = nullptr);

// Draws the layer with map pixel (x, y) at the top-left of the band of the
// page from row firstrow, rowcount rows high (-1: to the bottom).
void drawmap(const TileMap& map, int32_t x, int32_t y, const TilesetCacheEntry* tileset, int32_t page,
             bool transparent = false, int32_t mode = 0, const TileMap* wall = nullptr, int32_t firstrow = 0,
             int32_t rowcount = -1);
void drawmap_frame(const TileMap& map, int32_t x, int32_t y, const Frame* strip, Frame* dest, bool transparent = false,
                   int32_t mode = 0, const TileMap* wall = nullptr, bool noanim = false);

// A new Frame of the whole map at zoom pixels a tile, each pixel sampled at
// random from the part of the tile it covers, the highest layer with a
// nonzero pixel winning. tilesets holds one entry (or null) per layer.
// zoom -1 picks the largest that fits the visible page (1 to 20) and hands
// it back.
Frame* minimap_frame(const std::vector<TileMap>& layers, const TilesetCacheEntry* const* tilesets, int32_t& zoom);
Frame* minimap_frame_one(const TileMap& map, const TilesetCacheEntry* tileset, int32_t& zoom);

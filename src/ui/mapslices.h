// mapslices.h - Map slices: one tile layer of the current map, drawn with
// its top-left corner at the slice's position
#pragma once
#include <cstdint>

struct Slice;
struct TileMap;
struct TilesetCacheEntry;

struct MapSliceData {
    int32_t transparent = 0;  // truth value: colour 0 of the tiles is transparent
    int32_t overlay = 0;      // drawmap's overhead mode: 0 all, 1 not overhead, 2 only overhead
    // None of these is owned: the field keeps the map's layers and tilesets.
    const TilesetCacheEntry* tileset = nullptr;
    const TileMap* tiles = nullptr;
    const TileMap* pass = nullptr;  // the wall map, whose overhead bits the overhead modes read
};

// ChangeMapSlice's keep_tiles: the tile map and the wall map stay as they are.
constexpr bool kKeepMapTiles = true;

// A Map slice with a copy of dat.
Slice* NewMapSlice(Slice* parent, const MapSliceData& dat = {});
// The slice's record; null for a null slice (logged) or another type.
MapSliceData* GetMapSliceData(Slice* sl);
// Unless keep_tiles: shows tiles with the wall map pass, and takes the map's
// size in pixels (0 x 0 for none). transparent of -1 or more is stored as a
// truth value; an overlay of 0, 1 or 2 is stored.
void ChangeMapSlice(Slice* sl, const TileMap* tiles, const TileMap* pass, int32_t transparent = -2,
                    int32_t overlay = -1, bool keep_tiles = false);
void ChangeMapSliceTileset(Slice* sl, const TilesetCacheEntry* tileset);

// tilesetcache.h - the tileset each layer of the current map draws with,
// its two tile-animation patterns and their running state, and the
// animation's step once per drawn frame
//
// The map slices point at these entries (ui/mapslices.h), so an entry is
// only freed or replaced together with refresh_map_slice_tilesets.
#pragma once
#include <array>
#include <cstdint>

#include "foundation/boundedarray.h"
#include "presentation/tilemap.h"

constexpr int kTilesetLayers = 8;  // one entry per map layer 0..7

// Null, or the layer's own entry; two layers showing one tileset have two
// entries that share the picture (through the sprite cache).
using TilesetCache = std::array<TilesetCacheEntry*, kTilesetLayers>;
extern TilesetCache tilesets;

// The gmap word holding the layer's tileset + 1 (0: the map's default,
// gmap word 0): 22 + layer for layers 0-2, 23 + layer for 3-7.
int32_t layer_tileset_gmap_index(int32_t layer);

// Every layer from its gmap word, sharing the animation of a lower layer
// showing the same tileset; reset then restarts every animation.
void load_layer_tilesets(TilesetCache& cache, const IntArray& map, bool reset);
// The layer's entry shows tileset (made afresh when it showed another or
// none); its animation restarts, or with share takes that of the lowest
// other layer showing the same tileset. A tileset the game lacks leaves an
// entry without picture, which draws nothing.
void load_layer_tileset(TilesetCache& cache, int32_t layer, int32_t tileset, bool share);
void share_tile_animation_state(TilesetCache& cache, int32_t layer);
// The patterns of every entry read again (the editor changed them), the
// animations restarted.
void reload_tile_animations(TilesetCache& cache);
// Lets go of the picture and frees the entry; entry becomes null.
void free_tileset_cache_entry(TilesetCacheEntry*& entry);
void free_tileset_cache(TilesetCache& cache);

// One tick of every entry's animation (each entry once).
void animate_tilesets(TilesetCache& cache);
// One tick of both patterns.
void step_tile_animation(TileAnimState (&states)[2], const TileAnimPattern (&patterns)[2]);

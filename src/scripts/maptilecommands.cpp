// maptilecommands.cpp
#include "scripts/maptilecommands.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "field/currentmap.h"
#include "field/mapview.h"
#include "field/tilesetcache.h"
#include "foundation/gamestate.h"
#include "foundation/numbers.h"
#include "presentation/tilemapdraw.h"
#include "scripts/commandtable.h"
#include "scripts/scriptstate.h"

namespace {

// Script commands that read and write the current map's tiles and passability, swap the tilesets
// of its layers, and query or shift tile animation. The handlers take their operands from
// script_args, with arg_or filling in optional ones, and check or clamp them before touching the
// map. Tile and passability writes mark their lump dirty, while tileset changes load the layers
// first and refresh the map slices last. A refused argument ends a handler without setting
// script_command_result.
constexpr int32_t kFirstAnimatedTile = 160;  // 160..207 pattern 0, 208..255 pattern 1
constexpr int32_t kPatternTiles = 48;
constexpr int32_t kMapTiles = 256;           // tile values a layer holds
constexpr int32_t kTileAnimPatterns = 2;

// The argument, or the default when the node leaves it out.
int32_t arg_or(int i, int32_t fallback) { return command_arg_count() > i ? script_args[size_t(i)] : fallback; }

bool valid_layer(int32_t layer) { return layer >= 0 && layer < int32_t(maptiles.size()); }

// Coordinates held to the map; a map not yet loaded counts as one tile.
int32_t clamp_x(int32_t x) { return limit_int(x, 0, std::max(mapsize.x, 1) - 1); }
// On a map 20 tiles high, y 25 becomes 19 and -3 becomes 0, so a command aimed outside the map
// acts on its edge tile.
int32_t clamp_y(int32_t y) { return limit_int(y, 0, std::max(mapsize.y, 1) - 1); }

void read_map_block() {
    const int32_t layer = arg_or(2, 0);
    if (!valid_layer(layer)) return;
    script_command_result = readblock(maptiles[size_t(layer)], clamp_x(script_args[0]), clamp_y(script_args[1]));
}

void write_map_block() {
    const int32_t tile = script_args[2];
    const int32_t layer = arg_or(3, 0);
    // A tile outside 0..255 is refused, unlike the coordinates, which are clamped.
    if (!valid_layer(layer) || tile < 0 || tile >= kMapTiles) return;
    writeblock(maptiles[size_t(layer)], clamp_x(script_args[0]), clamp_y(script_args[1]), tile);
    lump_reloading[reloadMaptiles].dirty = true;
}

void read_pass_block() { script_command_result = readblock(passmap, clamp_x(script_args[0]), clamp_y(script_args[1])); }

void write_pass_block() {
    // The value is clamped, not refused: 300 is stored as 255 and -1 as 0.
    writeblock(passmap, clamp_x(script_args[0]), clamp_y(script_args[1]), limit_int(script_args[2], 0, 255));
    lump_reloading[reloadPassmap].dirty = true;
}

// A tileset for now: the map data keeps naming the old one.
void load_tileset() {
    const int32_t tileset = script_args[0];
    const int32_t layer = arg_or(1, -1);
    if (tileset > gen[genMaxTile]) return;
    if (layer < 0) {
        if (tileset < 0) {
            // With tileset and layer both negative, the layers are loaded again from gmap, which
            // load_tileset never changes.
            load_layer_tilesets(tilesets, gmap, false);
        } else {
            // The layers that show the map's default tileset.
            for (int32_t l = 0; l < kTilesetLayers; ++l)
                if (gmap_word(layer_tileset_gmap_index(l)) == 0) load_layer_tileset(tilesets, l, tileset, true);
        }
    } else if (valid_layer(layer) && tileset >= 0) {
        load_layer_tileset(tilesets, layer, tileset, true);
    } else {
        // Nothing was loaded, as with a negative tileset for a single layer, so the refresh is
        // skipped.
        return;
    }
    refresh_map_slice_tilesets();
}

// The tileset in the map data, so that it stays.
void change_tileset() {
    const int32_t tileset = script_args[0];
    const int32_t layer = arg_or(1, -1);
    if (tileset > gen[genMaxTile]) return;
    if (layer < 0) {
        // The default is stored as it is; a negative tileset leaves it alone, yet the layers are
        // still reloaded below.
        if (tileset >= 0 && gmap.ubound() >= gmapTileset) gmap[gmapTileset] = tileset;
    } else if (valid_layer(layer)) {
        const int32_t word = layer_tileset_gmap_index(layer);
        // A layer's word holds the tileset plus one, because 0 means the map's default: tileset 5
        // is stored as 6, 0 as 1, and a negative number as 0. The 64-bit sum cannot overflow.
        if (word >= 0 && word <= gmap.ubound()) gmap[word] = int32_t(std::max<int64_t>(0, int64_t(tileset) + 1));
    }
    load_layer_tilesets(tilesets, gmap, false);
    refresh_map_slice_tilesets();
}

void layer_tileset() {
    const int32_t layer = script_args[0];
    if (!valid_layer(layer) || layer >= kTilesetLayers) return;
    const TilesetCacheEntry* entry = tilesets[size_t(layer)];
    // A valid layer with no tileset entry reports -1.
    script_command_result = entry ? entry->num : -1;
}

// The layer's running state of the pattern, null for a pattern or layer
// that has none.
TileAnimState* animation(int32_t pattern, int32_t layer) {
    if (pattern < 0 || pattern >= kTileAnimPatterns || !valid_layer(layer) || layer >= kTilesetLayers) return nullptr;
    TilesetCacheEntry* entry = tilesets[size_t(layer)];
    // Points into the entry itself, so the setter's write needs no copying back.
    return entry ? &entry->anim[pattern] : nullptr;
}

void set_tile_animation_offset() {
    // The remainder keeps the offset's sign.
    if (TileAnimState* st = animation(script_args[0], arg_or(2, 0))) st->cycle = script_args[1] % kTilesetTiles;
}

void get_tile_animation_offset() {
    if (const TileAnimState* st = animation(script_args[0], arg_or(1, 0))) script_command_result = st->cycle;
}

// The tile an animated tile shows at the start of its pattern.
void animation_start_tile() {
    const int32_t tile = script_args[0];
    const int32_t layer = arg_or(1, 0);
    // Tiles below 160 are returned unchanged before the layer is checked, so a bad layer doesn't
    // matter for them.
    if (tile < kFirstAnimatedTile) {
        script_command_result = tile;
        return;
    }
    if (tile >= kMapTiles || !valid_layer(layer) || layer >= kTilesetLayers) return;
    const TilesetCacheEntry* entry = tilesets[size_t(layer)];
    if (!entry) return;
    const int32_t pattern = (tile - kFirstAnimatedTile) / kPatternTiles;
    // Tile 210 lies 50 past 160: 50 / 48 picks pattern 1, and the remainder 2 is added to that
    // pattern's starttile.
    script_command_result = entry->tastuf[pattern].starttile + (tile - kFirstAnimatedTile) % kPatternTiles;
}

const ScriptCommandEntry kCommands[] = {
    {97, read_map_block, 3, "readmapblock"},
    {98, write_map_block, 4, "writemapblock"},
    {99, read_pass_block, 2, "readpassblock"},
    {100, write_pass_block, 3, "writepassblock"},
    {144, load_tileset, 2, "loadtileset"},
    {253, set_tile_animation_offset, 3, "settileanimationoffset"},
    {254, get_tile_animation_offset, 2, "gettileanimationoffset"},
    {255, animation_start_tile, 2, "animationstarttile"},
    {305, change_tileset, 2, "changetileset"},
    {306, layer_tileset, 1, "layertileset"},
};

}  // namespace

void register_map_tile_commands() { register_command_family(kCommands); }

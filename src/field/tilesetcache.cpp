// tilesetcache.cpp
#include "field/tilesetcache.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "field/tags.h"
#include "foundation/debuglog.h"
#include "gamedata/tileanims.h"
#include "gamedata/tilemaps.h"
#include "presentation/frame.h"
#include "presentation/spritecache.h"

// Loading picks a tileset for each layer of a map, fetches its picture and two animation patterns
// into an entry, and gives that entry its own running state. After that, the per-tick step runs
// each pattern as a small program whose result is a tile offset kept in the state. Loading and
// stepping meet only in the cache entries, so a layer must be loaded before it can animate.
TilesetCache tilesets = {};

namespace {

constexpr int kPatternOps = 9;
// Bounds the work of one tick: a pattern without a wait, or one with the end op first, would
// otherwise loop forever.
constexpr int kOpsPerTick = 10;
constexpr int32_t kTilesPerRow = 16;

bool layer_in_range(int32_t layer, const char* caller) {
    if (layer >= 0 && layer < kTilesetLayers) return true;
    debug(std::string(caller) + ": invalid map layer " + std::to_string(layer));
    return false;
}

void restart(TilesetCacheEntry& entry) {
    entry.anim[0] = TileAnimState{};
    entry.anim[1] = TileAnimState{};
}

// The offset moves without bound while a pattern runs for hours; it wraps
// as 32-bit arithmetic does instead of overflowing.
int32_t offset_by(int32_t cycle, int64_t delta) { return int32_t(uint32_t(cycle) + uint32_t(delta)); }

// Running past the last op goes back to the first but keeps the offset, unlike the end op, so a
// pattern that fills all nine ops can keep drifting.
void advance(TileAnimState& st) { st.pt = st.pt >= kPatternOps - 1 ? 0 : st.pt + 1; }

// Runs ops until a wait or the per-tick limit stops it. While the disable tag holds, the whole
// state freezes, a wait in progress included.
void step_pattern(TileAnimState& st, const TileAnimPattern& pat) {
    if (istag(pat.disabletag, 0)) return;
    st.skip = std::max(st.skip - 1, 0);
    // The position indexes the pattern's arrays below, so a bad one starts over.
    if (st.pt < 0 || st.pt >= kPatternOps) st.pt = 0;
    for (int n = 0; n < kOpsPerTick && st.skip <= 0; ++n) {
        const int32_t arg = pat.arg[st.pt];
        switch (pat.op[st.pt]) {
            // Ending does not end the tick: the first op runs at once. With right 1, wait 2, right
            // 1, wait 2, end, the offset goes 1, 1, 2, 2 and then 1 again, never resting at 0.
            case tileanimEnd:
                // Already at the start: nothing to restart, so the offset stays.
                if (st.pt != 0) st.cycle = 0;
                st.pt = 0;
                break;
            // A failed test restarts the pattern, and clears the offset even when it is the first
            // op.
            case tileanimIfTag:
                if (istag(arg, 0)) {
                    advance(st);
                } else {
                    st.pt = 0;
                    st.cycle = 0;
                }
                break;
            case tileanimUp:
                st.cycle = offset_by(st.cycle, -int64_t(kTilesPerRow) * arg);
                advance(st);
                break;
            case tileanimDown:
                st.cycle = offset_by(st.cycle, int64_t(kTilesPerRow) * arg);
                advance(st);
                break;
            case tileanimRight:
                st.cycle = offset_by(st.cycle, arg);
                advance(st);
                break;
            case tileanimLeft:
                st.cycle = offset_by(st.cycle, -int64_t(arg));
                advance(st);
                break;
            case tileanimWait:
                // A wait of 3 resumes on the third tick after this one, as the count drops before
                // it is tested; 0 or less does not pause at all.
                st.skip = arg;
                advance(st);
                break;
            default:
                advance(st);
                break;
        }
    }
}

}  // namespace

int32_t layer_tileset_gmap_index(int32_t layer) {
    if (layer < 0 || layer >= kTilesetLayers) return -1;
    return layer < 3 ? gmapLayer0Tileset + layer : gmapLayer3Tileset + (layer - 3);
}

void load_layer_tilesets(TilesetCache& cache, const IntArray& map, bool reset) {
    // Words outside the array read as 0, so a short map falls back to the default tileset.
    auto word = [&](int w) { return w >= map.lbound() && w <= map.ubound() ? map[w] : 0; };
    for (int32_t layer = 0; layer < kTilesetLayers; ++layer) {
        const int32_t stored = word(layer_tileset_gmap_index(layer));
        // A saved map state holds whole integers: the lowest has no tileset below it.
        const int32_t tileset = stored == 0 ? word(gmapTileset) : stored == INT32_MIN ? INT32_MIN : stored - 1;
        load_layer_tileset(cache, layer, tileset, true);
    }
    if (!reset) return;
    for (TilesetCacheEntry* entry : cache)
        if (entry) restart(*entry);
}

void load_layer_tileset(TilesetCache& cache, int32_t layer, int32_t tileset, bool share) {
    if (!layer_in_range(layer, "load_layer_tileset")) return;
    TilesetCacheEntry*& entry = cache[size_t(layer)];
    // An entry already showing this tileset keeps its address, picture and patterns; changed
    // patterns therefore need reload_tile_animations.
    if (!entry || entry->num != tileset) {
        free_tileset_cache_entry(entry);
        entry = new TilesetCacheEntry{};
        entry->num = tileset;
        entry->spr = tileset_load(tileset);
        if (!entry->spr)
            debug("load_layer_tileset: map layer " + std::to_string(layer) + " shows tileset " +
                  std::to_string(tileset) + ", which the game does not have; the layer is not drawn");
        load_tile_animations(tileset, entry->tastuf);
    }
    // Must come before sharing, which leaves the state alone when no other layer matches.
    restart(*entry);
    if (share) share_tile_animation_state(cache, layer);
}

void share_tile_animation_state(TilesetCache& cache, int32_t layer) {
    if (!layer_in_range(layer, "share_tile_animation_state")) return;
    TilesetCacheEntry* entry = cache[size_t(layer)];
    if (!entry) return;
    for (int32_t i = 0; i < kTilesetLayers; ++i) {
        const TilesetCacheEntry* other = cache[size_t(i)];
        if (i == layer || !other || other->num != entry->num) continue;
        // Copied, not linked: the two layers stay in step because both are then advanced once per
        // tick with the same patterns.
        entry->anim[0] = other->anim[0];
        entry->anim[1] = other->anim[1];
        return;
    }
}

void reload_tile_animations(TilesetCache& cache) {
    for (TilesetCacheEntry* entry : cache) {
        if (!entry) continue;
        load_tile_animations(entry->num, entry->tastuf);
        restart(*entry);
    }
}

void free_tileset_cache_entry(TilesetCacheEntry*& entry) {
    if (!entry) return;
    frame_unload(&entry->spr);
    delete entry;
    entry = nullptr;
}

void free_tileset_cache(TilesetCache& cache) {
    for (TilesetCacheEntry*& entry : cache) free_tileset_cache_entry(entry);
}

void animate_tilesets(TilesetCache& cache) {
    for (size_t i = 0; i < cache.size(); ++i) {
        TilesetCacheEntry* entry = cache[i];
        // Skips a pointer already met in a lower slot, which would otherwise animate at double
        // speed.
        if (!entry || std::find(cache.begin(), cache.begin() + std::ptrdiff_t(i), entry) != cache.begin() + std::ptrdiff_t(i))
            continue;
        step_tile_animation(entry->anim, entry->tastuf);
    }
}

void step_tile_animation(TileAnimState (&states)[2], const TileAnimPattern (&patterns)[2]) {
    for (int i = 0; i < 2; ++i) step_pattern(states[i], patterns[i]);
}

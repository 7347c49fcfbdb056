// spritecache.h - sprite types, sprite files and the cache that every sprite
// and tileset load goes through
//
// A cached Frame array carries one reference held by the cache. When its
// last other holder lets go it moves to the B list, which keeps at most 256
// cost units of such Frames (one unit per 4096 pixels, plus one) and evicts
// from its tail; loading the same key again takes it back without reading.
#pragma once
#include <cstdint>
#include <string>

#include "foundation/boundedarray.h"
#include "foundation/dlist.h"
#include "foundation/hashtable.h"

struct Frame;
struct Palette16;

struct SpriteTypeInfo {
    std::string name;
    int32_t width;
    int32_t height;
    int32_t frames;      // frames per sprite set
    int32_t countword;   // gen word telling how many sets there are; -1 none
    int32_t countadjust; // added to that word for the highest record number
};
// Indices -1 ("Experimental") to 10 ("Pixel array").
extern BoundedArray<SpriteTypeInfo> sprite_types;
constexpr int32_t kBackdropSpriteType = 9;
void init_sprite_types();

constexpr int32_t kSpriteKeyTypeStep = 1000000;  // key = type * this + record
constexpr int32_t kTilesetKeyBase = 100000000;   // key = this + tileset number
constexpr int32_t kSpriteCacheBLimit = 256;      // cost units on the B list

struct SpriteCacheEntry {
    DListItem blist;     // B-list links
    int32_t key;
    HashedItem hashed;   // link in sprcache
    Frame* frame;        // the cached array (element 0)
    int32_t cost;        // w * h * arraylen / 4096 + 1
    bool inB;
};

extern ChainedHashTable sprcache;
extern DoubleList sprcacheB;
extern int32_t sprcacheB_used;  // cost units on the B list

// Makes the empty cache (256 buckets); the graphics start-up calls it. Any
// cache routine makes it when it is not there yet.
void sprite_cache_init();
// An invalid Frame was found: its entry leaves the cache, the Frame stays.
void sprite_cache_forget(SpriteCacheEntry* entry);

// The sprite set's Frames with a reference for the caller; null on failure.
Frame* frame_load(int32_t type, int32_t record);
// One record of a sprite file as a new, uncached Frame array.
Frame* frame_load_uncached(const std::string& path, int32_t record, int32_t frames, int32_t w, int32_t h);
// Tileset n (a 20 x 3200 strip of 160 tiles) through the cache; null on failure.
Frame* tileset_load(int32_t n);
// A new 20 x 3200 strip of the 16 x 10 tiles of a 320 x 200 picture.
Frame* page_to_tileset(const Frame* page);

Frame* sprite_fetch_cached(int32_t key);
void sprite_add_cache(int32_t key, Frame* f);
void sprite_to_cacheB(SpriteCacheEntry* entry);
void sprite_from_cacheB(SpriteCacheEntry* entry);
bool sprite_cacheB_trim(int32_t cost);
void sprite_uncache(SpriteCacheEntry* entry);
void sprite_purge_cache_range(int32_t lo, int32_t hi, const std::string& prefix, bool force);
// Reloads the cached Frames of keys lo..hi from their files in place, so
// every holder sees the new pixels through the pointer it has.
void sprite_update_cache(int32_t lo, int32_t hi);
void sprite_update_cache_pt(int32_t type);
void sprite_update_cache_tilesets();
void sprite_empty_cache();
// Empties the cache and frees its table (shut-down); the next use makes it again.
void sprite_cache_free();
void tileset_empty_cache();
void sprite_debug_cache();

// A sprite set and its 16-colour palette, held together.
struct SpriteAndPal {
    Frame* sprite = nullptr;
    Palette16* pal = nullptr;
};
// Unloads what the holder held, then loads set record of the type with
// palette pal (-1: the set's default); a backdrop (type 9) has no palette.
void load_sprite_and_pal(SpriteAndPal& holder, int32_t type, int32_t record, int32_t pal = -1);
void unload_sprite_and_pal(SpriteAndPal& holder);

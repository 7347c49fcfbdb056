// palette16.h - 16-colour palettes: the record through which 4-bit sprites
// are drawn, the shared cache of loaded palettes, and the default palette
// of each sprite set
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/boundedarray.h"

// col[i] is the master-palette colour of pixel value i.
struct Palette16 {
    uint8_t col[16];
    int32_t refcount;  // NOREFC for scratch palettes, FREEDREFC once freed
};

// One slot of the palette cache. An empty key marks a free slot; a slot
// whose palette has no references left may be taken for another key.
struct PaletteCacheEntry {
    std::string key;  // file-name part of the palette file + "#" + number
    Palette16* pal;
};

// The game's palette lump (lumpbase + ".pal"); number -1 asks for the
// sprite set's default palette. Logs "failed to load palette n" when a
// palette n >= 0 cannot be had.
Palette16* palette16_load(int32_t num, int32_t sprtype = 0, int32_t sprset = 0);
// The shared palette with one more reference, or null.
Palette16* palette16_load_file(const std::string& path, int32_t num, int32_t sprtype = 0, int32_t sprset = 0);
// Drops a reference (a scratch palette is freed); *p becomes null.
void palette16_unload(Palette16** p);
Palette16* palette16_new();  // zeroed, not reference-counted, not cached
void palette16_free(Palette16** p);

PaletteCacheEntry* palette16_find_cached(const std::string& key);  // null: none
void palette16_add_cacheentry(const std::string& key, Palette16* pal, int32_t start = 0);
// Re-reads a cached palette into its own record, so every holder sees the
// new colours; when the palette cannot be read afresh it keeps its colours.
void palette16_reload(const std::string& path, int32_t num);
void palette16_empty_cache();  // frees every cached palette; the slots stay
// Back to the start-up cache: slots 0..50, all free (palettes freed).
void palette16_init_cache();
int32_t palette16_cache_highest();  // highest slot index of the cache

// Default palettes, one "defpal" + type + ".bin" per sprite type in workingdir.
int32_t read_default_pal(int32_t sprtype, int32_t sprset);  // -1 when the file is missing
int32_t decode_default_pal(int32_t num, int32_t sprtype, int32_t sprset);
// The default palettes of sets 0..highest from the defpal file; false (the
// array unchanged) when the file is missing. Guessing them from the game's
// records is game data's (gamedata/defaultpals.h).
bool read_default_pals(int32_t sprtype, IntArray& pals, int32_t highest);
void save_default_pals(int32_t sprtype, const IntArray& pals, int32_t highest);


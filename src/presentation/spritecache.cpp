// spritecache.cpp
#include "presentation/spritecache.h"

#include <cstddef>
#include <cstdlib>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "presentation/frame.h"
#include "presentation/palette16.h"
#include "presentation/planarpages.h"
#include "presentation/videopages.h"

// Loads sprite sets and tilesets and shares them by key through a reference-counted cache. A load
// first looks in sprcache; on a miss it reads the file, adds an entry and gives the caller the
// Frame. The cache holds one reference itself, so a refcount of 1 means nobody else uses the
// Frame; unused entries wait in sprcacheB, still findable, until a fetch takes them out or
// sprite_cacheB_trim evicts them from the tail. sprcacheB_used must equal the summed costs of that
// list. Updating drops unused entries and refills used ones in place.
BoundedArray<SpriteTypeInfo> sprite_types;
ChainedHashTable sprcache;
DoubleList sprcacheB;
int32_t sprcacheB_used = 0;

namespace {

constexpr uint32_t kCacheBuckets = 256;
constexpr int32_t kLastSpriteType = 10;
constexpr int32_t kTileSize = 20;
constexpr int32_t kTilesPerRow = 16;
constexpr int32_t kTileRows = 10;
constexpr int32_t kTilesetTileCount = kTilesPerRow * kTileRows;
constexpr int32_t kLastTilesetKey = kTilesetKeyBase + 32767;

bool cache_made = false;

void ensure_cache() {
    if (!cache_made) sprite_cache_init();
}

const SpriteTypeInfo& type_info(int32_t type) {
    // A table that is missing or has other bounds is rebuilt on the spot, so no earlier init call
    // is needed; changed values alone are kept.
    if (sprite_types.lbound() != -1 || sprite_types.ubound() != kLastSpriteType) init_sprite_types();
    return sprite_types[type];
}

std::string lump_path(const std::string& extension) { return lumpbase + extension; }

std::string pt_path(int32_t type) { return lump_path(".pt" + std::to_string(type)); }

// w * h / 2 rounded to the nearest integer, halves to even.
int64_t frame_bytes(int32_t w, int32_t h) {
    // 5 x 5 pixels make 12.5, rounded to 12; 3 x 5 make 7.5, rounded to 8. Record offsets in the
    // file depend on this, so another rounding would shift later records of odd-sized sets.
    const int64_t pixels = int64_t(w) * h;
    const int64_t half = pixels / 2;
    return pixels % 2 == 0 || half % 2 == 0 ? half : half + 1;
}

// A frame_is_valid failure: the entry goes, the (broken) Frame is not touched.
std::vector<SpriteCacheEntry*> entries_in_range(int32_t lo, int32_t hi) {
    // Collected in a list first, because callers delete entries and hash_iter would then step from
    // a freed one.
    std::vector<SpriteCacheEntry*> found;
    ensure_cache();
    uint32_t bucket = 0;
    void* current = nullptr;
    while (void* item = hash_iter(sprcache, bucket, current)) {
        auto* entry = static_cast<SpriteCacheEntry*>(item);
        if (entry->key >= lo && entry->key <= hi) found.push_back(entry);
    }
    return found;
}

std::string entry_line(const SpriteCacheEntry* entry) {
    return std::to_string(entry->key) + " cost=" + std::to_string(entry->cost) + " : " +
           frame_describe(entry->frame);
}

// Tileset n read afresh from the tileset file, not through the cache.
Frame* read_tileset(int32_t n) {
    Frame* page = loadmxs(lump_path(".til"), n, nullptr);
    if (!page) return nullptr;
    Frame* strip = page_to_tileset(page);
    frame_unload(&page);
    return strip;
}

// Puts fresh's pixels into the records of cached, whose holders keep their pointers.
void replace_pixels(SpriteCacheEntry* entry, Frame* fresh) {
    Frame* cached = entry->frame;
    const int32_t len = cached->arraylen;
    std::vector<int32_t> refcounts(static_cast<size_t>(len));
    std::vector<bool> masked(static_cast<size_t>(len));
    // Copying fresh's records below overwrites these fields, so they are noted first. The loops
    // need both Frames to have len records, which sprite_update_cache checks.
    for (int32_t i = 0; i < len; ++i) {
        refcounts[size_t(i)] = cached[i].refcount;
        masked[size_t(i)] = cached[i].mask != nullptr;
    }
    frame_freemem(cached);
    for (int32_t i = 0; i < len; ++i) cached[i] = fresh[i];
    std::free(fresh);  // the records only: their pixels now belong to cached
    cached->flags |= FRAME_CACHED;
    cached->cacheentry = entry;
    // Each record gets its old count back, or the holders' later unloads would not balance; masks
    // are made again from the new pixels where there was one.
    for (int32_t i = 0; i < len; ++i) {
        cached[i].refcount = refcounts[size_t(i)];
        if (masked[size_t(i)]) frame_add_mask(&cached[i]);
    }
}

}  // namespace

// Drops the entry without releasing the cache's reference: the Frame keeps its refcount and loses
// only its link and cached flag. sprite_uncache is the one that frees.
void sprite_cache_forget(SpriteCacheEntry* entry) {
    if (!entry) return;
    if (entry->inB) sprite_from_cacheB(entry);
    hash_remove(sprcache, entry);
    if (entry->frame) {
        entry->frame->cacheentry = nullptr;
        entry->frame->flags &= ~FRAME_CACHED;
    }
    delete entry;
}

void init_sprite_types() {
    sprite_types.redim(-1, kLastSpriteType);
    const SpriteTypeInfo table[] = {
        {"Experimental", 0, 0, 1, -1, 0},   {"Hero", 32, 40, 8, 26, 0},
        {"Small Enemy", 34, 34, 1, 27, 0},  {"Medium Enemy", 50, 50, 1, 28, 0},
        {"Large Enemy", 80, 80, 1, 29, 0},  {"Walkabout", 20, 20, 8, 30, 0},
        {"Weapon", 24, 24, 2, 31, 0},       {"Attack", 50, 50, 3, 32, 0},
        {"Box Border", 16, 16, 16, 83, 0},  {"Portrait", 50, 50, 1, 84, 0},
        {"Backdrop", 320, 200, 1, 100, -1}, {"Pixel array", 0, 0, 1, 0, 0},
    };
    // Type -1 sits in row 0, so type t comes from row t + 1: Hero, type 0, is the second row.
    for (int32_t i = -1; i <= kLastSpriteType; ++i) sprite_types[i] = table[i + 1];
}

void sprite_cache_init() {
    if (!cache_made) {
        hash_construct(sprcache, int32_t(offsetof(SpriteCacheEntry, hashed)), kCacheBuckets);
        dlist_construct(sprcacheB, int32_t(offsetof(SpriteCacheEntry, blist)));
        sprcacheB_used = 0;
        cache_made = true;
    }
}

Frame* frame_load(int32_t type, int32_t record) {
    // Records of a type take a million keys, so a record beyond that would
    // read as the next type's.
    if (type < 0 || type > kLastSpriteType || record < 0 || record >= kSpriteKeyTypeStep) {
        debug("frame_load: invalid ptno=" + std::to_string(type) + " and rec=" + std::to_string(record));
        return nullptr;
    }
    const int32_t key = type * kSpriteKeyTypeStep + record;
    if (Frame* f = sprite_fetch_cached(key)) return f;
    const SpriteTypeInfo& info = type_info(type);
    Frame* f = frame_load_uncached(pt_path(type), record, info.frames, info.width, info.height);
    if (f) sprite_add_cache(key, f);
    return f;
}

Frame* frame_load_uncached(const std::string& path, int32_t record, int32_t frames, int32_t w, int32_t h) {
    const std::string found = find_file_anycase(path);
    if (found.empty()) {
        debug("frame_load: can't read " + path);
        return nullptr;
    }
    if (record < 0) {
        debug("frame_load_uncached: invalid record " + std::to_string(record) + " of " + path);
        return nullptr;
    }
    File* file = open_file(found, ACCESS_READ);
    if (!file) {
        debug("sprites: could not open " + path);
        return nullptr;
    }
    Frame* f = frame_new(w, h, frames, false, false);
    if (!f) {
        close_file(file);
        return nullptr;
    }
    const int64_t framebytes = frame_bytes(w, h);
    const int64_t setsize = framebytes * frames;
    // Zeroed, so a record past the end of the file reads as colour 0; one
    // spare byte for the last nibble of an odd-sized frame.
    std::vector<uint8_t> bytes(size_t(setsize + 1), 0);
    // Hero sets have 8 frames of 640 bytes, 5120 in all, so record 2 starts at 10240.
    if (file_seek(file, int64_t(record) * setsize)) file_read(file, bytes.data(), setsize);
    close_file(file);
    for (int32_t j = 0; j < frames; ++j) {
        const uint8_t* src = bytes.data() + j * framebytes;
        Frame& fr = f[j];
        int64_t i = 0;
        // Pixels are stored column by column, two to a byte, high nibble first: a first byte of
        // 0x3A gives 3 at (0,0) and 10 at (0,1). i runs on across columns, so with an odd height a
        // column can begin in the middle of a byte.
        for (int32_t x = 0; x < w; ++x)
            for (int32_t y = 0; y < h; ++y, ++i) {
                const uint8_t b = src[i / 2];
                fr.image[int64_t(y) * fr.pitch + x] = i % 2 ? b & 15 : b >> 4;
            }
    }
    return f;
}

Frame* tileset_load(int32_t n) {
    if (n > INT32_MAX - kTilesetKeyBase) {
        debug("tileset_load: invalid tileset " + std::to_string(n));
        return nullptr;
    }
    const int32_t key = kTilesetKeyBase + n;
    if (Frame* f = sprite_fetch_cached(key)) return f;
    Frame* strip = read_tileset(n);
    if (strip) sprite_add_cache(key, strip);
    return strip;
}

// Rearranges the 16 x 10 grid of 20 x 20 tiles into one column, 20 wide and 3200 high. Tile 17
// comes from pixel (20,20) and lands at row 340. The loop bounds stop at the page's edge, so a
// smaller page is not read beyond it.
Frame* page_to_tileset(const Frame* page) {
    if (!page || !page->image) {
        debug("page_to_tileset null ptr");
        return nullptr;
    }
    Frame* strip = frame_new(kTileSize, kTileSize * kTilesetTileCount, 1, true, false);
    if (!strip) return nullptr;
    for (int32_t t = 0; t < kTilesetTileCount; ++t) {
        const int32_t left = kTileSize * (t % kTilesPerRow), top = kTileSize * (t / kTilesPerRow);
        for (int32_t y = 0; y < kTileSize && top + y < page->h; ++y)
            for (int32_t x = 0; x < kTileSize && left + x < page->w; ++x)
                strip->image[int64_t(kTileSize * t + y) * strip->pitch + x] =
                    page->image[int64_t(top + y) * page->pitch + left + x];
    }
    return strip;
}

Frame* sprite_fetch_cached(int32_t key) {
    ensure_cache();
    auto* entry = static_cast<SpriteCacheEntry*>(hash_find(sprcache, uint32_t(key)));
    if (!entry) return nullptr;
    // Leaving the list before the reference is handed out keeps a Frame in use from being evicted
    // by a later trim.
    if (entry->inB) sprite_from_cacheB(entry);
    return frame_reference(entry->frame);
}

void sprite_add_cache(int32_t key, Frame* f) {
    ensure_cache();
    if (!f) return;
    if (hash_find(sprcache, uint32_t(key))) {
        debug("sprite_add_cache: " + std::to_string(key) + " is already cached");
        return;
    }
    auto* entry = new SpriteCacheEntry{};
    entry->key = key;
    entry->hashed.hash = uint32_t(key);
    entry->frame = f;
    // Pixels of all frames in units of 4096, plus 1 so that no entry counts as free: a Hero set,
    // 32 x 40 x 8 = 10240, costs 3; a tileset strip of 64000 costs 16.
    entry->cost = int32_t(int64_t(f->w) * f->h * f->arraylen / 4096 + 1);
    entry->inB = false;
    hash_add(sprcache, entry);
    frame_reference(f);
    f->flags |= FRAME_CACHED;
    f->cacheentry = entry;
}

void sprite_to_cacheB(SpriteCacheEntry* entry) {
    if (!entry) return;
    if (entry->inB) {
        // One unload too many: linking it twice would break the list.
        debug("sprite_to_cacheB: " + std::to_string(entry->key) + " is already unreferenced");
        return;
    }
    // Room is made before linking, so the new entry cannot evict itself; one dearer than the whole
    // limit is dropped at once.
    if (!sprite_cacheB_trim(entry->cost)) {
        sprite_uncache(entry);
        return;
    }
    // Cheap entries go near the head, costly ones further on, so the tail
    // (evicted first) gathers what is costly to keep.
    int32_t counter = entry->cost;
    void* before = nullptr;
    for (void* item = sprcacheB.first; item; item = static_cast<SpriteCacheEntry*>(item)->blist.next) {
        // Walks until the costs passed reach the entry's own: cost 3 against a list of 1, 1, 5
        // counts 2, 1, -4 and lands before the 5, while cost 1 lands at the head. If the list runs
        // out first, before stays null.
        counter -= static_cast<SpriteCacheEntry*>(item)->cost;
        if (counter <= 0) {
            before = item;
            break;
        }
    }
    dlist_insert_before(sprcacheB, before, entry);
    entry->inB = true;
    sprcacheB_used += entry->cost;
}

void sprite_from_cacheB(SpriteCacheEntry* entry) {
    if (!entry || !entry->inB) return;
    dlist_remove(sprcacheB, entry);
    entry->inB = false;
    sprcacheB_used -= entry->cost;
}

// Evicts from the tail until cost fits beside what is listed. A cost above the limit empties the
// whole list and still gives false.
bool sprite_cacheB_trim(int32_t cost) {
    while (int64_t(cost) + sprcacheB_used > kSpriteCacheBLimit && sprcacheB.last)
        sprite_uncache(static_cast<SpriteCacheEntry*>(sprcacheB.last));
    return cost <= kSpriteCacheBLimit;
}

void sprite_uncache(SpriteCacheEntry* entry) {
    if (!entry) return;
    Frame* f = entry->frame;
    if (f && f->refcount != 1)
        debug("error: invalidly uncaching sprite " + std::to_string(entry->key) + " " + frame_describe(f));
    sprite_from_cacheB(entry);
    hash_remove(sprcache, entry);
    if (f) {
        // Cleared first, so that frame_free does not meet a link to an entry about to be deleted.
        f->cacheentry = nullptr;
        frame_free(f);
    }
    delete entry;
}

void sprite_purge_cache_range(int32_t lo, int32_t hi, const std::string& prefix, bool force) {
    for (SpriteCacheEntry* entry : entries_in_range(lo, hi)) {
        // An entry without a Frame counts as unused. One with more than the cache's own reference
        // is logged and stays unless force is set.
        const int32_t refs = entry->frame ? entry->frame->refcount : 1;
        if (refs == 1) {
            sprite_uncache(entry);
            continue;
        }
        debug("warning: " + prefix + std::to_string(entry->key) + " with " + std::to_string(refs) + " references");
        if (force) sprite_uncache(entry);
    }
}

// Brings a key range in line with the files. Unused entries are dropped; those in use keep their
// Frame records, so pointers held elsewhere stay good while the pixels change.
void sprite_update_cache(int32_t lo, int32_t hi) {
    for (SpriteCacheEntry* entry : entries_in_range(lo, hi)) {
        if (entry->frame->refcount == 1) {
            sprite_uncache(entry);  // read again on demand
            continue;
        }
        Frame* fresh;
        if (entry->key < kTilesetKeyBase) {
            const int32_t type = entry->key / kSpriteKeyTypeStep, record = entry->key % kSpriteKeyTypeStep;
            if (type < 0 || type > kLastSpriteType) {
                debug("sprite_update_cache: " + std::to_string(entry->key) + " is not a sprite set key");
                continue;
            }
            const SpriteTypeInfo& info = type_info(type);
            fresh = frame_load_uncached(pt_path(type), record, info.frames, info.width, info.height);
        } else {
            fresh = read_tileset(entry->key - kTilesetKeyBase);
        }
        if (!fresh) {
            // Holders are drawing these pixels: better the old ones than none.
            debug("sprite_update_cache: could not reload " + std::to_string(entry->key) + ", keeping its pixels");
            continue;
        }
        if (fresh->arraylen != entry->frame->arraylen) {
            frame_free(fresh);
            fatal_error("sprite_update_cache: wrong number of frames!");
            continue;
        }
        replace_pixels(entry, fresh);
    }
}

void sprite_update_cache_pt(int32_t type) {
    sprite_update_cache(type * kSpriteKeyTypeStep, type * kSpriteKeyTypeStep + (kSpriteKeyTypeStep - 1));
}

void sprite_update_cache_tilesets() { sprite_update_cache(kTilesetKeyBase, kLastTilesetKey); }

void sprite_empty_cache() {
    // Entries still held survive this purge and show up in the count below; the waiting ones
    // should all be gone, which brings sprcacheB_used back to 0.
    sprite_purge_cache_range(INT32_MIN, INT32_MAX, "leaked sprite ", false);
    if (sprcacheB_used != 0 || sprcache.count != 0)
        debug("sprite_empty_cache: corruption: sprcacheB_used=" + std::to_string(sprcacheB_used) +
              " items=" + std::to_string(sprcache.count));
}

void sprite_cache_free() {
    // Without this test the purge would build the cache just to empty it.
    if (!cache_made) return;
    sprite_empty_cache();
    hash_destruct(sprcache);
    cache_made = false;
}

void tileset_empty_cache() {
    sprite_purge_cache_range(kTilesetKeyBase, 110000000, "could not purge tileset ", false);
}

void sprite_debug_cache() {
    ensure_cache();
    debug_info("==sprcache==");
    uint32_t bucket = 0;
    void* current = nullptr;
    while (void* item = hash_iter(sprcache, bucket, current))
        debug_info(entry_line(static_cast<SpriteCacheEntry*>(item)));
    debug_info("==sprcacheB== (used units = " + std::to_string(sprcacheB_used) + "/" +
               std::to_string(kSpriteCacheBLimit) + ")");
    // Waiting entries are in the hash table too, so these lines appear a second time.
    for (void* item = sprcacheB.first; item; item = static_cast<SpriteCacheEntry*>(item)->blist.next)
        debug_info(entry_line(static_cast<SpriteCacheEntry*>(item)));
}

void load_sprite_and_pal(SpriteAndPal& holder, int32_t type, int32_t record, int32_t pal) {
    // The old pair is released first, so a holder can be loaded again and again; its pointers must
    // be initialised before the first call.
    unload_sprite_and_pal(holder);
    if (type == kBackdropSpriteType) {
        // Backdrops come straight from the file: each load is a separate Frame outside the cache,
        // and holder.pal is not loaded.
        holder.sprite = loadmxs(lump_path(".mxs"), record, nullptr);
        return;
    }
    if (type < 0 || type > kBackdropSpriteType) {
        debug("load_sprite_and_pal: bad spritetype " + std::to_string(type) + " (index " + std::to_string(record) +
              " pal " + std::to_string(pal) + ")");
        return;
    }
    holder.sprite = frame_load(type, record);
    holder.pal = palette16_load(pal, type, record);
}

void unload_sprite_and_pal(SpriteAndPal& holder) {
    frame_unload(&holder.sprite);
    palette16_unload(&holder.pal);
}

// palette16.cpp
#include "presentation/palette16.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "presentation/frame.h"

namespace {

constexpr int32_t kStartHighest = 50;   // cache slots 0..50 at start-up
constexpr int kNewFormMagic = 4444;     // first word of the newer palette file
constexpr int64_t kNewFormHeader = 16;
constexpr int64_t kOldFormHeader = 7;   // the array-file header of the older form

// Growing the vector moves its entries, so a PaletteCacheEntry pointer must not be kept across
// palette16_add_cacheentry.
std::vector<PaletteCacheEntry> cache(kStartHighest + 1);

// Palette 3 of "game.pal" has the key "game.pal#3". The folder is not part of it, so files of the
// same name in two folders share their entries.
std::string cache_key(const std::string& path, int32_t num) {
    return std::string(file_name_part_c(path.c_str())) + "#" + std::to_string(num);
}

std::string defpal_path(int32_t sprtype) {
    return join_path(workingdir, "defpal" + std::to_string(sprtype) + ".bin");
}

// The whole defpal file of a sprite type as signed words; false when missing.
bool read_defpal_words(int32_t sprtype, std::vector<int32_t>& words) {
    // Every box and sprite with a default palette reads its word here, so the
    // name as given is tried before the folder is searched for another case.
    const std::string given = defpal_path(sprtype);
    std::string bytes;
    if (!read_file_bytes(given, bytes)) {
        const std::string path = find_file_anycase(given);
        if (path.empty() || path == given || !read_file_bytes(path, bytes)) return false;
    }
    words.clear();
    // Words are stored low byte first and are signed: FF FF reads as -1. An odd byte at the end is
    // ignored.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        words.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    return true;
}

// Makes sure that 0..highest can be indexed. An array that already covers the range keeps its
// bounds, and a lower bound below 0 is kept.
void cover(IntArray& pals, int32_t highest) {
    if (pals.lbound() > 0 || pals.ubound() < highest) pals.redim(std::min(pals.lbound(), 0), highest);
}

}  // namespace

Palette16* palette16_new() {
    Palette16* p = new Palette16{};
    // NOREFC marks a scratch palette: palette16_unload frees it outright, and the cache refuses
    // it.
    p->refcount = NOREFC;
    return p;
}

void palette16_free(Palette16** p) {
    if (!*p) return;
    (*p)->refcount = FREEDREFC;
    delete *p;
    *p = nullptr;
}

void palette16_unload(Palette16** p) {
    if (!*p) return;
    // A counted palette is not freed here even when its count reaches 0. It stays in the cache,
    // ready for another load, until its slot is needed or the cache is emptied.
    if ((*p)->refcount == NOREFC)
        palette16_free(p);
    else
        --(*p)->refcount;
    *p = nullptr;
}

PaletteCacheEntry* palette16_find_cached(const std::string& key) {
    // An empty key marks a free slot, so searching for one would return an entry without a
    // palette.
    if (key.empty()) return nullptr;
    for (PaletteCacheEntry& e : cache)
        if (e.key == key) return &e;
    return nullptr;
}

void palette16_add_cacheentry(const std::string& key, Palette16* pal, int32_t start) {
    if (!pal) return;
    // Such a palette would be freed by its holder's palette16_unload while the cache still pointed
    // to it.
    if (pal->refcount == NOREFC) {
        debug("Tried to add a non-refcounted Palette16 to the palette cache!");
        return;
    }
    size_t from = start > 0 ? static_cast<size_t>(start) : 0;
    // The first free slot wins. Without one, the last slot found with an unreferenced palette is
    // taken over, and without that the cache grows and the loop runs once more over the new slots.
    for (;;) {
        PaletteCacheEntry* unreferenced = nullptr;
        for (size_t i = from; i < cache.size(); ++i) {
            PaletteCacheEntry& e = cache[i];
            if (e.key.empty()) {
                e = {key, pal};
                return;
            }
            if (e.pal && e.pal->refcount <= 0) unreferenced = &e;
        }
        if (unreferenced) {
            palette16_free(&unreferenced->pal);
            *unreferenced = {key, pal};
            return;
        }
        const size_t old_highest = cache.size() - 1;
        // From highest slot 50 this gives 50 * 1.3 + 5 = 70, so 71 entries. The second pass starts
        // at slot 51, which is new and free, so it ends there.
        const double grown = std::nearbyint(static_cast<double>(old_highest) * 1.3 + 5);
        cache.resize(static_cast<size_t>(grown) + 1);
        from = old_highest + 1;
    }
}

Palette16* palette16_load_file(const std::string& path, int32_t num, int32_t sprtype, int32_t sprset) {
    if (num < 0) num = read_default_pal(sprtype, sprset);
    if (num < 0) return nullptr;  // no default, or a default that is itself no palette
    // Built after a default has been turned into its real number, so asking for the default and
    // asking for that number share one record.
    const std::string key = cache_key(path, num);
    if (PaletteCacheEntry* e = palette16_find_cached(key)) {
        ++e->pal->refcount;
        return e->pal;
    }
    File* f = open_file(path, ACCESS_READ);
    if (!f) return nullptr;
    const int64_t length = file_length(f);
    uint8_t head[4] = {};
    const int64_t got = file_read(f, head, 4);
    // Palettes are 16 bytes each after the header: number 2 starts at 7 + 32 = 39 in the older
    // form and at 16 + 32 = 48 in the newer.
    int64_t offset = kOldFormHeader + 16 * int64_t(num);
    if (got >= 2 && (head[0] | head[1] << 8) == kNewFormMagic) {
        // The second word is the highest palette number in the file. If the file is too short to
        // hold it, -1 makes every number fail the test below.
        const int highest = got >= 4 ? (head[2] | head[3] << 8) : -1;
        if (highest < num) {
            close_file(f);
            return nullptr;
        }
        offset = kNewFormHeader + 16 * int64_t(num);
    }
    uint8_t colours[16];
    // The 16 bytes must lie wholly inside the file.
    const bool whole = length >= offset + 16 && file_seek(f, offset) && file_read(f, colours, 16) == 16;
    close_file(f);
    if (!whole) return nullptr;
    Palette16* p = new (std::nothrow) Palette16;
    if (!p) {
        debug("Could not create palette, no memory");
        return nullptr;
    }
    std::copy(colours, colours + 16, p->col);
    // This first reference belongs to the caller. It must be set before the palette is added,
    // because the cache looks at the count.
    p->refcount = 1;
    palette16_add_cacheentry(key, p, 0);
    return p;
}

Palette16* palette16_load(int32_t num, int32_t sprtype, int32_t sprset) {
    // The name as given first: a cached palette is then found without a
    // look at the folder. Only when that fails is another case searched for.
    const std::string path = lumpbase + ".pal";
    Palette16* p = palette16_load_file(path, num, sprtype, sprset);
    if (!p) {
        const std::string found = find_file_anycase(path);
        if (!found.empty() && found != path) p = palette16_load_file(found, num, sprtype, sprset);
    }
    // A missing default palette (num below 0) is not logged, as a sprite set may simply have none.
    if (!p && num >= 0) debug("failed to load palette " + std::to_string(num));
    return p;
}

void palette16_reload(const std::string& path, int32_t num) {
    PaletteCacheEntry* e = palette16_find_cached(cache_key(path, num));
    if (!e) return;
    // The slot is remembered by index because the load below may grow the cache and leave e
    // pointing to freed memory.
    const size_t slot = static_cast<size_t>(e - cache.data());
    Palette16* kept = e->pal;
    // The key is saved because the entry is emptied next. Without that, the load would find the
    // old palette in the cache and never read the file.
    const std::string key = e->key;
    *e = {std::string(), nullptr};
    Palette16* fresh = palette16_load_file(path, num, 0, 0);
    if (!fresh) {
        debug("failed to load palette " + std::to_string(num));
        cache[slot] = {key, kept};  // the slot is still free: nothing was added
        return;
    }
    // The colours go into the old record, so pointers held elsewhere stay valid and its reference
    // count is unchanged.
    std::copy(fresh->col, fresh->col + 16, kept->col);
    // The load put the new record into the first free slot, which need not be the old one. That
    // entry must point to the kept record before the new one is freed.
    for (PaletteCacheEntry& entry : cache)
        if (entry.pal == fresh) entry.pal = kept;
    palette16_free(&fresh);
}

void palette16_empty_cache() {
    // Frees palettes whatever their reference count, so pointers handed out earlier must not be
    // used or unloaded afterwards.
    for (PaletteCacheEntry& e : cache) {
        palette16_free(&e.pal);
        e.key.clear();
    }
}

void palette16_init_cache() {
    palette16_empty_cache();
    cache.assign(kStartHighest + 1, PaletteCacheEntry{});
}

int32_t palette16_cache_highest() { return static_cast<int32_t>(cache.size()) - 1; }

int32_t read_default_pal(int32_t sprtype, int32_t sprset) {
    std::vector<int32_t> words;
    if (!read_defpal_words(sprtype, words)) return -1;
    // A set past the end of the file has no default.
    if (sprset < 0 || static_cast<size_t>(sprset) >= words.size()) return -1;
    return words[static_cast<size_t>(sprset)];
}

int32_t decode_default_pal(int32_t num, int32_t sprtype, int32_t sprset) {
    // The answer can still be -1, when the set has no default or its stored word is -1. Numbers
    // below -1 become 0.
    if (num == -1) return read_default_pal(sprtype, sprset);
    if (num < -1) {
        debug("decode_default_pal: invalid palette " + std::to_string(num));
        return 0;
    }
    return num;
}

bool read_default_pals(int32_t sprtype, IntArray& pals, int32_t highest) {
    std::vector<int32_t> words;
    if (!read_defpal_words(sprtype, words)) return false;
    // Done after the read has succeeded, so that a missing file leaves the array's bounds alone
    // too.
    cover(pals, highest);
    for (int32_t i = 0; i <= highest; ++i)
        pals[i] = static_cast<size_t>(i) < words.size() ? words[static_cast<size_t>(i)] : 0;  // a short file reads 0
    return true;
}

void save_default_pals(int32_t sprtype, const IntArray& pals, int32_t highest) {
    // An existing file is rewritten under the name it has, so a different case does not lead to a
    // second file.
    const std::string existing = find_file_anycase(defpal_path(sprtype));
    const std::string path = existing.empty() ? defpal_path(sprtype) : existing;
    std::string bytes;
    for (int32_t i = 0; i <= highest; ++i) {
        // Sets outside the array's bounds are written as 0, so the file has a word for each set
        // from 0 to highest.
        const int32_t v = i >= pals.lbound() && i <= pals.ubound() ? pals[i] : 0;
        // Low byte first, as read_defpal_words expects: 300 is written as 2C 01 and -1 as FF FF.
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>((v >> 8) & 0xFF);
    }
    File* f = open_file(path, ACCESS_WRITE, FILE_CREATE);
    if (!f) {
        debug("save_default_pals: could not open " + path);
        return;
    }
    const int64_t written = file_write(f, bytes.data(), static_cast<int64_t>(bytes.size()));
    // The close is checked as well as the count, since buffered data may fail to reach the disk
    // only then.
    if (close_file(f) != 0 || written != static_cast<int64_t>(bytes.size()))
        debug("save_default_pals: could not write " + path);
}


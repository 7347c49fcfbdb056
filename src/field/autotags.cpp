// autotags.cpp
#include "field/autotags.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "gamedata/binsize.h"
#include "gamedata/curves.h"
#include "gamedata/herodefs.h"
#include "gamedata/lumpnames.h"
#include "field/inventorytable.h"
#include "field/party.h"
#include "field/tags.h"

namespace {

// Keeps in memory the tags that hero and item definitions name, and sets those tags from the
// current party, inventory and equipment. load_auto_tag_cache has to run before the updates, which
// read only the cache and never the definitions. Each update first turns off the tags its cache
// names and then turns on those that hold now, in two separate passes, because several heroes or
// items may name the same tag. The two query functions search the same caches to tell which tags
// are set this way.
constexpr int kItemTagsWord = 74;   // have, in inventory, is equipped, equipped by an active hero
constexpr int kReadChunkBytes = 1 << 18;  // records are read this many bytes at a time

std::array<HeroTags, kLastAutoTagHero + 1> hero_cache{};
std::array<ItemTags, kLastAutoTagItem + 1> item_cache{};

// The four tags in their order.
std::array<int32_t, 4> four_of(const HeroTags& h) { return {h.have_hero, h.is_alive, h.is_leader, h.is_active}; }
std::array<int32_t, 4> four_of(const ItemTags& i) {
    return {i.have, i.in_inventory, i.is_equipped, i.equipped_by_active};
}

// Every tag the item cache names, so that turning all 128,004 of them off
// is one pass over the tag words.
TagMask item_tag_mask;

// Comes out as -1 for a negative genMaxHero, and loops up to it then do nothing.
int last_cached_hero() { return std::clamp(gen[genMaxHero], -1, kLastAutoTagHero); }

void build_item_tag_mask() {
    tag_mask_reset(item_tag_mask);
    for (const ItemTags& t : item_cache)
        for (int32_t tag : four_of(t)) tag_mask_add(item_tag_mask, tag);
}

// The low byte comes first and the word is signed: bytes FE FF give -2.
int16_t word_at(const unsigned char* record, int w) { return int16_t(uint16_t(record[2 * w] | record[2 * w + 1] << 8)); }

// Items 0..last from the ".itm" lump, whole records only; a record that is
// missing or too short to hold the tags leaves them 0, as loaditemdata does.
void load_item_tags(int last) {
    const int record_bytes = getbinsize(binITM);
    // The four tags are words 74 to 77, so a record needs at least 2 * 78 = 156 bytes.
    if (last < 0 || record_bytes < 2 * (kItemTagsWord + 4)) return;
    const std::string path = lump_path_anycase(lumpbase + ".itm");
    File* f = open_file(path, ACCESS_READ);
    if (!f) {
        debug("load_auto_tag_cache: cannot read " + path);
        return;
    }
    // At least one record a chunk, even if a record is larger than the chunk size; the buffer
    // grows to fit it.
    const int per_chunk = std::max(1, kReadChunkBytes / record_bytes);
    std::vector<unsigned char> chunk(size_t(per_chunk) * size_t(record_bytes));
    for (int first = 0; first <= last; first += per_chunk) {
        const int wanted = std::min(per_chunk, last - first + 1);
        const int64_t got = file_read(f, chunk.data(), int64_t(wanted) * record_bytes);
        // Division drops a record cut off by the end of the file: 500 bytes of 200-byte records
        // count as 2.
        const int whole = got > 0 ? int(got / record_bytes) : 0;
        for (int i = 0; i < whole; ++i) {
            const unsigned char* r = chunk.data() + size_t(i) * size_t(record_bytes);
            item_cache[size_t(first + i)] = {word_at(r, kItemTagsWord), word_at(r, kItemTagsWord + 1),
                                             word_at(r, kItemTagsWord + 2), word_at(r, kItemTagsWord + 3)};
        }
        // A short read means the lump has ended; the items after it keep the zeros filled in
        // before loading.
        if (whole < wanted) break;
    }
    close_file(f);
}

// The sign is ignored, so a cached -50 is a use of tag 50. The widening to 64 bits lets even the
// lowest 32-bit value have a magnitude.
bool uses_tag(int32_t cached, int64_t magnitude) { return cached != 0 && std::llabs(int64_t(cached)) == magnitude; }

}  // namespace

const std::array<HeroTags, kLastAutoTagHero + 1>& herotags = hero_cache;
const std::array<ItemTags, kLastAutoTagItem + 1>& itemtags = item_cache;

void load_auto_tag_cache() {
    // Emptied first, so that heroes that fail to load, or lie beyond the last one, keep no tags
    // from an earlier load.
    hero_cache.fill(HeroTags{});
    for (int id = 0; id <= last_cached_hero(); ++id) {
        HeroDef def;
        if (!loadherodata(def, id)) continue;
        hero_cache[size_t(id)] = {def.have_tag, def.alive_tag, def.leader_tag, def.active_tag};
    }
    item_cache.fill(ItemTags{});
    load_item_tags(std::min(gen[genMaxItem], kLastAutoTagItem));
    // Must follow the item load, since the mask is built from item_cache.
    build_item_tag_mask();
}

// The mask is rebuilt along with the caches, or update_item_tags would go on turning off tags that
// no item names any more. The tags themselves are left as they are.
void clear_auto_tag_cache() {
    hero_cache.fill(HeroTags{});
    item_cache.fill(ItemTags{});
    build_item_tag_mask();
}

void update_hero_tags() {
    const int32_t leader = hero_at_rank(0);
    // All turned off before any is turned on: if heroes 0 and 3 both name tag 50 and only hero 0
    // is in the party, clearing hero by hero could undo what hero 0 had set.
    for (int id = 0; id <= last_cached_hero(); ++id) {
        for (int32_t tag : four_of(hero_cache[size_t(id)])) set_tag(tag, 0);
    }
    for (int slot = 0; slot <= kLastPartySlot; ++slot) {
        const int64_t id = int64_t(hero[size_t(slot)]) - 1;
        // A save or a script may hold a hero the cache has no tags for.
        if (id < 0 || id > kLastAutoTagHero) continue;
        const HeroTags& t = hero_cache[size_t(id)];
        set_tag(t.have_hero, -1);
        if (herostate[size_t(slot)].cur[0] > 0) set_tag(t.is_alive, -1);
        if (id == leader) set_tag(t.is_leader, -1);
        if (slot < kActiveSlots) set_tag(t.is_active, -1);
    }
}

void update_item_tags() {
    // The mask is made for one tag limit, so a changed limit calls for a new one before it is
    // used.
    if (item_tag_mask.max_tag != max_tag()) build_item_tag_mask();
    clear_masked_tags(item_tag_mask);
    for (int slot = 0; slot <= last_inventory_slot(); ++slot) {
        const InventorySlot& held = inventory[size_t(slot)];
        // Inventory ids count from 0, with used marking a filled slot, while eqstuff below holds
        // the id plus one and 0 for nothing.
        const int32_t id = held.id;
        if (!held.used || id < 0 || id > kLastAutoTagItem) continue;
        const ItemTags& t = item_cache[size_t(id)];
        set_tag(t.have, -1);
        set_tag(t.in_inventory, -1);
    }
    for (int slot = 0; slot <= kLastPartySlot; ++slot) {
        for (int32_t held : eqstuff[size_t(slot)]) {
            const int64_t id = int64_t(held) - 1;
            if (id < 0 || id > kLastAutoTagItem) continue;
            const ItemTags& t = item_cache[size_t(id)];
            // Set here as well as for the inventory, so an item that is only worn still counts as
            // had.
            set_tag(t.have, -1);
            set_tag(t.is_equipped, -1);
            if (slot < kActiveSlots) set_tag(t.equipped_by_active, -1);
        }
    }
}

bool tag_is_automatic(int32_t t) {
    const int64_t magnitude = std::llabs(int64_t(t));
    // 0, 1 and -1 are never reported, even if a definition names them.
    if (magnitude <= 1) return false;
    auto named = [&](const std::array<int32_t, 4>& four) {
        return std::any_of(four.begin(), four.end(), [&](int32_t tag) { return uses_tag(tag, magnitude); });
    };
    return std::any_of(hero_cache.begin(), hero_cache.end(), [&](const HeroTags& h) { return named(four_of(h)); }) ||
           std::any_of(item_cache.begin(), item_cache.end(), [&](const ItemTags& i) { return named(four_of(i)); });
}

// Gives one line for each use, heroes before items, such as "Hero 2 is alive tag", with ids
// counted from 0; the text is empty if nothing names the tag.
std::string auto_tag_description(int32_t t) {
    const int64_t magnitude = std::llabs(int64_t(t));
    std::string out;
    if (magnitude <= 1) return out;
    static const char* const kHeroUses[4] = {" in party tag", " is alive tag", " is leader tag", " in active party tag"};
    static const char* const kItemUses[4] = {" have tag", " in inventory tag", " is equipped tag",
                                             " equipped by active hero tag"};
    // uses must be in the order of four_of, since the index k picks both the tag and its wording.
    auto lines = [&](const char* who, int id, const std::array<int32_t, 4>& four, const char* const* uses) {
        for (size_t k = 0; k < 4; ++k)
            if (uses_tag(four[k], magnitude)) out += std::string(who) + " " + std::to_string(id) + uses[k] + "\n";
    };
    for (int id = 0; id <= kLastAutoTagHero; ++id) lines("Hero", id, four_of(hero_cache[size_t(id)]), kHeroUses);
    for (int id = 0; id <= kLastAutoTagItem; ++id) lines("Item", id, four_of(item_cache[size_t(id)]), kItemUses);
    return out;
}

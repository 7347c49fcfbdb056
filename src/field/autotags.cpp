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
#include "field/party.h"
#include "field/standins.h"
#include "field/tags.h"

namespace {

constexpr int kItemTagsWord = 74;   // have, in inventory, is equipped, equipped by an active hero
constexpr int kReadChunkBytes = 1 << 18;  // records are read this many bytes at a time

std::array<HeroTags, kLastAutoTagHero + 1> hero_cache{};
std::array<ItemTags, kLastAutoTagItem + 1> item_cache{};

// Every tag the item cache names, so that step 1 of update_item_tags (all
// 128,004 of them off) is a pass over the tag words.
TagMask item_tag_mask;

int last_cached_hero() { return std::clamp(gen[genMaxHero], -1, kLastAutoTagHero); }

void build_item_tag_mask() {
    tag_mask_reset(item_tag_mask);
    for (const ItemTags& t : item_cache) {
        tag_mask_add(item_tag_mask, t.have);
        tag_mask_add(item_tag_mask, t.in_inventory);
        tag_mask_add(item_tag_mask, t.is_equipped);
        tag_mask_add(item_tag_mask, t.equipped_by_active);
    }
}

int16_t word_at(const unsigned char* record, int w) { return int16_t(uint16_t(record[2 * w] | record[2 * w + 1] << 8)); }

// Items 0..last from the ".itm" lump, whole records only; a record that is
// missing or too short to hold the tags leaves them 0, as loaditemdata does.
void load_item_tags(int last) {
    const int record_bytes = getbinsize(binITM);
    if (last < 0 || record_bytes < 2 * (kItemTagsWord + 4)) return;
    const std::string path = lump_path_anycase(lumpbase + ".itm");
    File* f = open_file(path, ACCESS_READ);
    if (!f) {
        debug("load_auto_tag_cache: cannot read " + path);
        return;
    }
    const int per_chunk = std::max(1, kReadChunkBytes / record_bytes);
    std::vector<unsigned char> chunk(size_t(per_chunk) * size_t(record_bytes));
    for (int first = 0; first <= last; first += per_chunk) {
        const int wanted = std::min(per_chunk, last - first + 1);
        const int64_t got = file_read(f, chunk.data(), int64_t(wanted) * record_bytes);
        const int whole = got > 0 ? int(got / record_bytes) : 0;
        for (int i = 0; i < whole; ++i) {
            const unsigned char* r = chunk.data() + size_t(i) * size_t(record_bytes);
            item_cache[size_t(first + i)] = {word_at(r, kItemTagsWord), word_at(r, kItemTagsWord + 1),
                                             word_at(r, kItemTagsWord + 2), word_at(r, kItemTagsWord + 3)};
        }
        if (whole < wanted) break;
    }
    close_file(f);
}

bool uses_tag(int32_t cached, int64_t magnitude) { return cached != 0 && std::llabs(int64_t(cached)) == magnitude; }

}  // namespace

const std::array<HeroTags, kLastAutoTagHero + 1>& herotags = hero_cache;
const std::array<ItemTags, kLastAutoTagItem + 1>& itemtags = item_cache;

void load_auto_tag_cache() {
    hero_cache.fill(HeroTags{});
    for (int id = 0; id <= last_cached_hero(); ++id) {
        HeroDef def;
        if (!loadherodata(def, id)) continue;
        hero_cache[size_t(id)] = {def.have_tag, def.alive_tag, def.leader_tag, def.active_tag};
    }
    item_cache.fill(ItemTags{});
    load_item_tags(std::min(gen[genMaxItem], kLastAutoTagItem));
    build_item_tag_mask();
}

void clear_auto_tag_cache() {
    hero_cache.fill(HeroTags{});
    item_cache.fill(ItemTags{});
    build_item_tag_mask();
}

void update_hero_tags() {
    const int32_t leader = hero_at_rank(0);
    for (int id = 0; id <= last_cached_hero(); ++id) {
        const HeroTags& t = hero_cache[size_t(id)];
        set_tag(t.have_hero, 0);
        set_tag(t.is_alive, 0);
        set_tag(t.is_leader, 0);
        set_tag(t.is_active, 0);
    }
    for (int slot = 0; slot <= kLastPartySlot; ++slot) {
        const int32_t id = hero[size_t(slot)] - 1;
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
    if (item_tag_mask.max_tag != max_tag()) build_item_tag_mask();
    clear_masked_tags(item_tag_mask);
    for (int32_t id : standin_inventory_items) {
        if (id < 0 || id > kLastAutoTagItem) continue;
        const ItemTags& t = item_cache[size_t(id)];
        set_tag(t.have, -1);
        set_tag(t.in_inventory, -1);
    }
    for (int slot = 0; slot <= kLastPartySlot; ++slot) {
        for (int32_t held : eqstuff[size_t(slot)]) {
            const int32_t id = held - 1;
            if (id < 0 || id > kLastAutoTagItem) continue;
            const ItemTags& t = item_cache[size_t(id)];
            set_tag(t.have, -1);
            set_tag(t.is_equipped, -1);
            if (slot < kActiveSlots) set_tag(t.equipped_by_active, -1);
        }
    }
}

bool tag_is_automatic(int32_t t) {
    const int64_t magnitude = std::llabs(int64_t(t));
    if (magnitude <= 1) return false;
    for (const HeroTags& h : hero_cache)
        if (uses_tag(h.have_hero, magnitude) || uses_tag(h.is_alive, magnitude) || uses_tag(h.is_leader, magnitude) ||
            uses_tag(h.is_active, magnitude))
            return true;
    for (const ItemTags& i : item_cache)
        if (uses_tag(i.have, magnitude) || uses_tag(i.in_inventory, magnitude) || uses_tag(i.is_equipped, magnitude) ||
            uses_tag(i.equipped_by_active, magnitude))
            return true;
    return false;
}

std::string auto_tag_description(int32_t t) {
    const int64_t magnitude = std::llabs(int64_t(t));
    std::string out;
    if (magnitude <= 1) return out;
    auto line = [&](int32_t cached, const std::string& who, int id, const char* what) {
        if (uses_tag(cached, magnitude)) out += who + " " + std::to_string(id) + what + "\n";
    };
    for (int id = 0; id <= kLastAutoTagHero; ++id) {
        const HeroTags& h = hero_cache[size_t(id)];
        line(h.have_hero, "Hero", id, " in party tag");
        line(h.is_alive, "Hero", id, " is alive tag");
        line(h.is_leader, "Hero", id, " is leader tag");
        line(h.is_active, "Hero", id, " in active party tag");
    }
    for (int id = 0; id <= kLastAutoTagItem; ++id) {
        const ItemTags& i = item_cache[size_t(id)];
        line(i.have, "Item", id, " have tag");
        line(i.in_inventory, "Item", id, " in inventory tag");
        line(i.is_equipped, "Item", id, " is equipped tag");
        line(i.equipped_by_active, "Item", id, " equipped by active hero tag");
    }
    return out;
}

// autotags.h - the tags the player keeps in step with the party and the
// inventory: each hero definition and each item names four tags, which
// update_hero_tags and update_item_tags turn on and off from the state
//
// A tag several heroes or items name ends as the OR of their states; tag
// numbers 0 and 1 are never written.
#pragma once
#include <array>
#include <cstdint>
#include <string>

constexpr int kLastAutoTagHero = 59;     // hero definitions 0..59 have automatic tags
constexpr int kLastAutoTagItem = 32000;  // items 0..32000

struct HeroTags {
    int32_t have_hero = 0;  // on while the hero is in the party
    int32_t is_alive = 0;   // ... with HP above 0
    int32_t is_leader = 0;  // ... leading the caravan
    int32_t is_active = 0;  // ... in slots 0-3
};

struct ItemTags {
    int32_t have = 0;                // in the inventory or equipped by anyone
    int32_t in_inventory = 0;
    int32_t is_equipped = 0;         // by any hero of the party
    int32_t equipped_by_active = 0;  // by a hero in slots 0-3
};

// The caches, as load_auto_tag_cache filled them (entries it did not load are 0).
extern const std::array<HeroTags, kLastAutoTagHero + 1>& herotags;
extern const std::array<ItemTags, kLastAutoTagItem + 1>& itemtags;

// Heroes 0..min(gen(genMaxHero), 59) from their definitions, items
// 0..gen(genMaxItem) (at most 32000) from words 74-77 of their ".itm"
// records, read in one pass over the lump.
void load_auto_tag_cache();
// Both caches empty, as before a game is loaded.
void clear_auto_tag_cache();
// Every cached tag off, then on as the party and the inventory say.
void update_hero_tags();
void update_item_tags();

// |t| > 1 and some cached hero or item names |t| among its four tags.
bool tag_is_automatic(int32_t t);
// One line per use of tag |t| ("Hero 3 in party tag", "Item 7 have tag",
// ...), each ended by a line feed; empty for |t| <= 1.
std::string auto_tag_description(int32_t t);

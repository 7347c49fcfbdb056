// herodefs.h - hero definitions, the templates party members are made from:
// records of the ".dt0" lump, over which the tree form "heroes.reld" may lie
// (herotree.h)
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "foundation/boundedarray.h"

struct File;

constexpr int kHeroStats = 12;
constexpr int kHeroSpellLists = 4;
constexpr int kHeroSpellSlots = 24;
constexpr int kMaxElements = 64;
constexpr int kHeroNameChars = 16;      // in ".dt0"
constexpr int kHeroListNameChars = 10;

// Hero bits (a 48-bit set in three words).
constexpr int heroRenameOnAdd = 24;
constexpr int heroRenameOnStatus = 25;
constexpr int heroHideEmptyLists = 26;

struct HeroSpell {
    int32_t attack = 0;   // attack + 1, 0 an empty slot
    int32_t learned = 0;  // 0 learned from an item, else the level + 1 it is learned at
};

struct HandPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// A default-constructed definition is a cleared one (ClearHeroDef).
struct HeroDef {
    std::string name;
    int32_t sprite = 0;             // battle sprite set
    int32_t sprite_pal = -1;        // -1 the default palette
    int32_t walk_sprite = 0;
    int32_t walk_sprite_pal = -1;
    int32_t portrait = 0;
    int32_t portrait_pal = -1;
    int32_t def_level = 0;          // level the hero joins at; -1 none given
    int32_t def_weapon = 0;
    std::array<int32_t, kHeroStats> stats_at_zero{};
    std::array<int32_t, kHeroStats> stats_at_max{};
    std::array<std::array<HeroSpell, kHeroSpellSlots>, kHeroSpellLists> spell_lists{};
    std::array<float, kMaxElements> elementals = filled_elementals();
    IntArray bits = IntArray(0, 2);  // the 48 hero bits, for readbit and setbit
    std::array<std::string, kHeroSpellLists> list_name;
    std::array<int32_t, kHeroSpellLists> list_type{};  // 0 normal, 1 uses level-MP, 2 random
    int32_t have_tag = 0;    // tags kept on while the hero is in the party, alive, leading, active
    int32_t alive_tag = 0;
    int32_t leader_tag = 0;
    int32_t active_tag = 0;
    int32_t max_name_len = 0;  // 0: no limit given
    std::array<HandPoint, 2> hand_pos{};  // weapon hand points of attack frames A and B

    static constexpr std::array<float, kMaxElements> filled_elementals() {
        std::array<float, kMaxElements> e{};
        e.fill(1.0f);
        return e;
    }
};

// Every field 0, the three palettes -1, every elemental 1.0.
void ClearHeroDef(HeroDef& hero);

// Hero n: from "heroes.reld" when it holds the hero, then the ".dt0" record
// over it, which decides every field it holds. What cannot be read is logged
// and leaves the definition as it was. True when either form held the hero.
bool loadherodata(HeroDef& hero, int n);
// Writes the ".dt0" record n, then hero n's node of "heroes.reld".
void saveherodata(const HeroDef& hero, int n);

// Reads record n of the ".dt0" file at path over the definition, field by
// field (nothing is cleared first). A number outside 0..gen(genMaxHero) is
// logged; an unreadable record changes nothing. True when the record was read.
bool load_hero_from_old_dt0(const std::string& path, HeroDef& hero, int n);
// Writes record n in place, no further than the stored record size.
void save_hero_as_old_dt0(const std::string& path, const HeroDef& hero, int n);

// The x (y false) or y of hand point frame (0 A, 1 B) of hero n, read
// straight from the ".dt0" lump; 0 when it cannot be read.
int32_t read_hero_hand_point(int n, int frame, bool y);

// 12 (at zero, at max) word pairs, or 12 words, at the file's current
// position; the word forms read and write nothing for a null array.
void read_stat_pairs(File* f, std::array<int32_t, kHeroStats>& at_zero, std::array<int32_t, kHeroStats>& at_max);
void write_stat_pairs(File* f, const std::array<int32_t, kHeroStats>& at_zero,
                      const std::array<int32_t, kHeroStats>& at_max);
void read_stat_words(File* f, std::array<int32_t, kHeroStats>* stats);
void write_stat_words(File* f, const std::array<int32_t, kHeroStats>* stats);

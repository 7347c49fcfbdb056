// enemies.h - enemy definitions: records of the ".dt1" lump, or of its
// working copy "dt1.tmp" in the temporary folder, which scripts may change
// during play, decoded into an EnemyDef
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "foundation/boundedarray.h"
#include "gamedata/herodefs.h"

constexpr int kEnemyNameChars = 16;
constexpr int kEnemyAttacks = 5;  // per attack list

struct EnemySteal {
    int32_t thievability = 0;  // < 0 nothing to steal, 0 once, > 0 always
    int32_t item = 0;
    int32_t item_rate = 0;
    int32_t rare_item = 0;
    int32_t rare_item_rate = 0;
};

struct EnemyReward {
    int32_t gold = 0;
    int32_t exper = 0;
    int32_t item = 0;
    int32_t item_rate = 0;
    int32_t rare_item = 0;
    int32_t rare_item_rate = 0;
};

// Enemies added to the battle; each is an enemy + 1, 0 none.
struct EnemySpawn {
    int32_t how_many = 0;
    int32_t on_death = 0;
    int32_t non_elemental_death = 0;
    int32_t when_alone = 0;
    int32_t non_elemental_hit = 0;  // hit by an attack of no element
    std::array<int32_t, kMaxElements> elemental_hit{};
};

// A default-constructed definition is a cleared one (ClearEnemyDef). The raw
// word each field comes from is in its comment.
struct EnemyDef {
    std::string name;        // length at 0, characters from 1, at most 16
    EnemySteal steal;        // 17..21
    EnemyReward reward;      // 56..61
    int32_t dissolve = 0;        // 22: fade type + 1, 0 the default
    int32_t dissolve_length = 0; // 23
    int32_t death_sound = 0;     // 24: sound + 1, -1 none
    int32_t cursor_offset_x = 0; // 25
    int32_t cursor_offset_y = 0; // 26
    int32_t pic = 0;             // 53
    int32_t pal = -1;            // 54
    int32_t size = 0;            // 55: 0 small, 1 medium, 2 large
    std::array<int32_t, kHeroStats> stat{};  // 62..73
    std::array<float, kMaxElements> elementals = HeroDef::filled_elementals();
    EnemySpawn spawn;            // 91; 79..82; element i at 83 + i below 8, else 175 + i
    std::array<int32_t, kEnemyAttacks> regular_ai{};      // 92..96: attack + 1
    std::array<int32_t, kEnemyAttacks> desperation_ai{};  // 97..101
    std::array<int32_t, kEnemyAttacks> alone_ai{};        // 102..106
    std::array<int32_t, kMaxElements> elem_counter_attack{};  // element i at 107 + i below 8, else 119 + i
    std::array<int32_t, kHeroStats> stat_counter_attack{};    // 115..126
    int32_t death_attack = 0;    // 367: attack + 1
    // Bits 54..64 counted from word 74.
    bool harmed_by_cure = false;
    bool mp_idle = false;          // loses its turn when short of MP
    bool is_boss = false;
    bool unescapable = false;      // prevents running away
    bool die_without_boss = false;
    bool flee_instead_of_die = false;
    bool enemy_untargetable = false;
    bool hero_untargetable = false;
    bool death_unneeded = false;   // not needed for victory
    bool never_flinch = false;
    bool ignore_for_alone = false;
};

// Every field 0, the palette -1, every elemental 1.0.
void ClearEnemyDef(EnemyDef& enemy);
// The raw record made binsize_ubound(binDT1) + 1 words long: zeroes, word 54
// -1, every element's multiplier 1.0.
void clear_enemy_record(IntArray& raw);

// "dt1.tmp" in the temporary folder (working_copy), else the game's ".dt1".
std::string enemy_file(bool working_copy);

// Record n of "dt1.tmp" in the temporary folder (working_copy) or of ".dt1",
// with the stored record size, into a zeroed raw record of
// binsize_ubound(binDT1) + 1 words. A negative n is logged and reads
// nothing. True when the record was read.
bool load_enemy_record(IntArray& raw, int n, bool working_copy);
void save_enemy_record(const IntArray& raw, int n, bool working_copy);
// Decodes the raw record over the definition. Only the game's element
// count of the elementals and of the per-element lists is read; the rest
// keep their values. True when the record was read.
bool load_enemy_data(EnemyDef& enemy, int n, bool working_copy);
// Encodes the definition over the stored record and writes it back, so that
// the words a definition does not hold (the old elemental bits among them)
// stay as they were. Per-element entries beyond the element count are
// written as 0, their multipliers as 1.0.
void save_enemy_data(const EnemyDef& enemy, int n, bool working_copy);

// party.h - the party: 41 slots, 0-3 the active party (the heroes that
// walk in the caravan and fight), 4-40 the reserve; every per-hero value
// lives in arrays indexed by slot
//
// hero(s) = 0 means slot s is empty and everything else of it is
// meaningless. The caravan is the occupied active slots in slot order:
// caravan rank r is the r-th of them.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "foundation/boundedarray.h"
#include "gamedata/herodefs.h"

constexpr int kPartySlots = 41;  // 0..40
constexpr int kLastPartySlot = 40;
constexpr int kActiveSlots = 4;  // 0..3
constexpr int kEquipSlots = 5;   // 0 the weapon, 1..4 armour
constexpr int kBattleMenuSlots = 6;
constexpr int kLevelMPSlots = 8;
constexpr int kLearnMaskWords = 6;   // per slot: 96 bits, list * 24 + position
constexpr int32_t kBattleMenuItemsEntry = -10;  // bmenu: the items entry; -1..-4 spell lists 1..4

struct PicPal {
    int32_t pic = 0;
    int32_t pal = 0;
};

// One slot's hero; words 0..103 of its saved form in this order.
struct HeroState {
    std::array<int32_t, kHeroStats> cur{};  // 0 HP, 1 MP, ...
    std::array<int32_t, kHeroStats> max{};
    int32_t lev = 0;
    int32_t lev_gain = 0;  // levels gained in the last battle
    int32_t exp = 0;
    int32_t exp_next = 0;  // still needed for the next level
    PicPal wep;
    PicPal in_battle;
    int32_t def_wep = 0;  // default weapon item id + 1
    PicPal walkabout;
    int32_t rename_on_status = 0;  // -1: the status screen offers renaming
    std::array<float, kMaxElements> elements = HeroDef::filled_elementals();  // damage multipliers
    std::array<HandPoint, 2> hand{};  // where the weapon is held in two battle frames
};

extern std::array<int32_t, kPartySlots> hero;  // hero id + 1; 0 empty
extern std::array<std::string, kPartySlots> names;
extern std::array<HeroState, kPartySlots> herostate;
extern std::array<std::array<int32_t, kEquipSlots>, kPartySlots> eqstuff;  // item id + 1; 0 none
// Attack id + 1 (the weapon's first), -1..-4 a spell list, -10 items, 0 empty.
extern std::array<std::array<int32_t, kBattleMenuSlots>, kPartySlots> bmenu;
// Learned spells per list: attack id + 1, 0 empty.
extern std::array<std::array<std::array<int32_t, kHeroSpellSlots>, kHeroSpellLists>, kPartySlots> spell;
extern std::array<std::array<int32_t, kLevelMPSlots>, kPartySlots> lmp;  // level MP per spell level
extern IntArray hmask;      // 0..2: bit s set while slot s is locked
extern IntArray learnmask;  // 6 words per slot from slot * 6: spells learned in the last battle

extern int32_t gold;  // the party's money
constexpr int32_t kMaxGold = 2000000000;  // what adding money stops at

// Puts hero definition who - 1 into slot at level (below 0: the
// definition's; when that is negative too, the party's average).
void addhero(int32_t who, int32_t slot, int32_t level);
// Exchanges everything of two slots, then refresh_party_and_tags.
void swap_party_slots(int32_t a, int32_t b);
// Deals level + 1 points over the eight level-MP entries of the slot.
void setup_level_mp(int32_t slot, int32_t level);
// The average level of the occupied active slots, to the nearest integer
// (halves to the even one); 0 when none.
int32_t average_party_level();
// After every party change: the automatic tags, the caravan's sprites and
// what depends on tags.
void refresh_party_and_tags();
// Every hero of the active party back to full HP and MP, its level MP
// dealt again; with gen(101) bit 4 a dead hero stays dead. Then
// refresh_party_and_tags.
void heal_present_heroes();
// When no active slot is occupied: the first hero of the party moves into
// the first empty active slot. Nothing when the party is empty or no
// active slot is free.
void fill_active_party();

// The party changes text boxes and scripts ask for, of hero who (hero id +
// 1), each answering what it did. They refresh nothing but what their
// swaps do: the caller refreshes the tags.
enum class PartyChange { done, not_in_party, no_room, only_hero };
// Empties who's first slot (0..40), unless the party has no other hero
// (only_hero); an active party left empty gets the first hero of the reserve.
PartyChange remove_party_hero(int32_t who);
// who's last slot (searching 40 down to 0, so that a hero already active is
// found last) into the first empty active slot.
PartyChange swap_in_party_hero(int32_t who);
// who's first slot (0..40) into the highest empty reserve slot (40 down to
// 4); an active party left empty gets the first hero of the reserve.
PartyChange swap_out_party_hero(int32_t who);

// The first slot from first towards last (inclusive, step +1 or -1) whose
// hero is who (hero id + 1; 0 an empty slot, -1 any hero); -1 if none.
int32_t find_hero_in_slots(int32_t who, int32_t first, int32_t last, int32_t step);
int32_t count_party_heroes(int32_t last);  // occupied slots 0..last
// Heroes shown in the caravan: all active ones when gen(101) bit 1 says so, else 1.
int32_t caterpillar_length();
int32_t nth_hero_slot(int32_t n);  // slot of the n-th hero (from 0) of the party, -1 if fewer
// Occupied slots before slot; -1 for a slot below -1 or above 40.
int32_t slot_rank(int32_t slot);
// Hero id of the n-th hero of the party when it stands in an active slot, else -1.
int32_t hero_at_rank(int32_t n);
// Caravan rank of hero id (the later one when it is there twice); -1 when not active.
int32_t rank_in_caterpillar(int32_t hero_id);
// Direction 0 up, 1 right, 2 down, 3 left; another direction changes nothing.
void move_by_direction(int32_t& x, int32_t& y, int32_t direction, int32_t distance);

// Free slots for a hero joining: 41 minus the occupied slots; the first
// empty active slot (0-3); the first empty reserve slot (4-40); the first
// free slot, active ones first. The slots are -1 when there is none.
int32_t free_party_slot_count();
int32_t first_free_active_slot();
int32_t first_free_reserve_slot();
int32_t first_free_party_slot();

// Every slot empty and cleared.
void clear_party();

constexpr int kStatHP = 0;  // index of HP in HeroState's cur and max
// No hero of the active party is alive (HP above 0, or a maximum HP below 1,
// which cannot die); also true for an empty active party.
bool party_wiped_out();

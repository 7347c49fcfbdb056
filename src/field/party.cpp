// party.cpp
#include "field/party.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/bitsets.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "gamedata/curves.h"
#include "gamedata/items.h"
#include "field/autotags.h"
#include "field/fieldhooks.h"
#include "field/menustack.h"
#include "field/npcvisibility.h"
#include "field/walkabouts.h"

// Keeps the party in parallel arrays indexed by slot, active slots first and the reserve after
// them, and does the adding, moving, counting and healing of heroes. A hero value of 0 marks a
// slot empty; otherwise it is the hero's record number plus one. Moves between slots go through
// swap_party_slots, which carries every per-slot array along, and changes that can affect tags end
// in refresh_party_and_tags. A new per-slot array therefore needs handling in addhero,
// swap_party_slots and clear_party.
std::array<int32_t, kPartySlots> hero{};
std::array<std::string, kPartySlots> names{};
std::array<HeroState, kPartySlots> herostate{};
std::array<std::array<int32_t, kEquipSlots>, kPartySlots> eqstuff{};
std::array<std::array<int32_t, kBattleMenuSlots>, kPartySlots> bmenu{};
std::array<std::array<std::array<int32_t, kHeroSpellSlots>, kHeroSpellLists>, kPartySlots> spell{};
std::array<std::array<int32_t, kLevelMPSlots>, kPartySlots> lmp{};
IntArray hmask(0, 2);
IntArray learnmask(0, kPartySlots * kLearnMaskWords - 1);
int32_t gold = 0;

namespace {

constexpr int kDeadStayDeadBit = 4;  // gen(101): healing passes over a dead hero

// Item record words addhero reads.
constexpr int kItemWeaponAttackWord = 48;  // the weapon's attack + 1
constexpr int kLevelMPCycle = 36;          // points of one full round of the deal: 1 + 2 + ... + 8

bool valid_slot(int32_t slot) { return slot >= 0 && slot <= kLastPartySlot; }

size_t at(int32_t slot) { return size_t(slot); }

int32_t saturate(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The mask is one flat array with kLearnMaskWords words per slot, so a slot's words start at slot
// times that size.
void clear_learnmask(int32_t slot) {
    for (int w = 0; w < kLearnMaskWords; ++w) learnmask[slot * kLearnMaskWords + w] = 0;
}

}  // namespace

// Overwrites the slot with a fresh hero, whoever was there. Both failure checks come before the
// first write, so a bad slot or hero number leaves the party as it was.
void addhero(int32_t who, int32_t slot, int32_t level) {
    if (!valid_slot(slot)) {
        debug("addhero: invalid slot " + std::to_string(slot));
        return;
    }
    HeroDef def;
    if (who < 1 || !loadherodata(def, who - 1)) {
        debug("addhero: no hero " + std::to_string(int64_t(who) - 1));
        return;
    }
    ItemRecord weapon;
    loaditemdata(weapon, def.def_weapon);

    if (level < 0) level = def.def_level;
    // A negative level in the definition as well means the party's average. It is taken before
    // hero[s] is set, so the newcomer does not count towards it.
    if (level < 0) level = average_party_level();

    const size_t s = at(slot);
    hero[s] = who;
    eqstuff[s].fill(0);
    // Equipment is stored as item number plus one, leaving 0 for nothing worn: weapon 0 is stored
    // as 1.
    eqstuff[s][0] = saturate(int64_t(def.def_weapon) + 1);

    HeroState& st = herostate[s];
    for (int i = 0; i < kHeroStats; ++i) {
        const size_t k = size_t(i);
        st.cur[k] = saturate(int64_t(stat_at_level(level, def.stats_at_zero[k], def.stats_at_max[k])) +
                             weapon[kItemStatBonusWord + i]);
        st.max[k] = st.cur[k];
    }
    st.wep = {weapon[kItemWeaponPictureWord], weapon[kItemWeaponPictureWord + 1]};

    bmenu[s].fill(0);
    // The first entry is the weapon's attack, already stored plus one; a weapon without one falls
    // back to 1.
    bmenu[s][0] = std::max(weapon[kItemWeaponAttackWord], 1);
    size_t entry = 1;
    // Only named spell lists get an entry, packed without gaps: list 0 is stored as -1 and list 2
    // as -3. The items entry follows the last of them.
    for (int list = 0; list < kHeroSpellLists; ++list)
        if (!def.list_name[size_t(list)].empty()) bmenu[s][entry++] = -(list + 1);
    bmenu[s][entry] = kBattleMenuItemsEntry;

    // Spells known from the start: learn level (stored + 1) 1..level + 1;
    // a stored 0 means the spell is learned some other way.
    for (size_t list = 0; list < size_t(kHeroSpellLists); ++list)
        for (size_t e = 0; e < size_t(kHeroSpellSlots); ++e) {
            const HeroSpell& sp = def.spell_lists[list][e];
            // At level 3 a stored 4 is known and a stored 5 is not yet; widening keeps level + 1
            // from overflowing.
            const bool known = sp.attack > 0 && sp.learned >= 1 && int64_t(sp.learned) <= int64_t(level) + 1;
            spell[s][list][e] = known ? sp.attack : 0;
        }

    // The count comes from the game's data, so it is clamped before it serves as an array bound.
    const int elements = std::clamp(gen[genNumElements], 0, kMaxElements);
    for (int i = 0; i < elements; ++i) st.elements[size_t(i)] = def.elementals[size_t(i)];

    st.rename_on_status = bit_is_set(def.bits, 0, heroRenameOnStatus);
    setup_level_mp(slot, level);
    st.lev = level;
    st.lev_gain = 0;
    st.exp = 0;
    // The top level is not raised by one, as that would overflow.
    st.exp_next = exp_to_next_level(level == INT32_MAX ? level : level + 1);
    clear_learnmask(slot);
    setbit(hmask, 0, slot, 0);
    st.in_battle = {def.sprite, def.sprite_pal};
    st.walkabout = {def.walk_sprite, def.walk_sprite_pal};
    st.def_wep = eqstuff[s][0];
    st.hand = def.hand_pos;
    names[s] = def.name;
    // The default name is already in place when the renaming starts.
    if (readbit(def.bits, 0, heroRenameOnAdd)) rename_hero(slot, false);
    refresh_party_and_tags();
}

// Empty slots may be swapped too, which is how a hero is moved into a free one.
void swap_party_slots(int32_t a, int32_t b) {
    if (!valid_slot(a) || !valid_slot(b)) {
        debug("swap_party_slots: invalid slot " + std::to_string(valid_slot(a) ? b : a));
        return;
    }
    // Both bits are read before either is written, or the second slot would get its own bit back.
    const int lock_a = readbit(hmask, 0, a), lock_b = readbit(hmask, 0, b);
    setbit(hmask, 0, a, lock_b);
    setbit(hmask, 0, b, lock_a);
    std::swap(hero[at(a)], hero[at(b)]);
    std::swap(bmenu[at(a)], bmenu[at(b)]);
    std::swap(spell[at(a)], spell[at(b)]);
    std::swap(herostate[at(a)], herostate[at(b)]);
    std::swap(lmp[at(a)], lmp[at(b)]);
    for (int w = 0; w < kLearnMaskWords; ++w)
        std::swap(learnmask[a * kLearnMaskWords + w], learnmask[b * kLearnMaskWords + w]);
    std::swap(names[at(a)], names[at(b)]);
    std::swap(eqstuff[at(a)], eqstuff[at(b)]);
    refresh_party_and_tags();
}

// Rebuilds the slot's level MP from nothing out of level + 1 points. Level 9 has 10 points, dealt
// in rounds of 1, 2, 3 and 4, giving 4, 3, 2, 1 and then zeros.
void setup_level_mp(int32_t slot, int32_t level) {
    if (!valid_slot(slot)) {
        debug("setup_level_mp: invalid slot " + std::to_string(slot));
        return;
    }
    std::array<int32_t, kLevelMPSlots>& mp = lmp[at(slot)];
    mp.fill(0);
    const int64_t points = int64_t(level) + 1;
    if (points <= 0) return;
    // The deal gives entry j one point in each of the rounds j..7 (round k
    // reaches entries 0..k), then starts over: whole cycles in one step, so
    // a huge level does not deal point by point.
    const int64_t cycles = points / kLevelMPCycle;
    // Level 40 has 41 points: one cycle gives 8, 7, 6 down to 1, and the 5 left over raise the
    // first two entries to 11 and 9.
    for (int j = 0; j < kLevelMPSlots; ++j) mp[size_t(j)] = int32_t(cycles * (kLevelMPSlots - j));
    int64_t left = points % kLevelMPCycle;
    // Fewer than 36 points remain, so the rounds end before k could pass the last entry.
    for (int k = 0; left > 0; ++k)
        for (int j = 0; j <= k && left > 0; ++j, --left) ++mp[size_t(j)];
}

int32_t average_party_level() {
    int64_t sum = 0;
    int64_t count = 0;
    for (int s = 0; s < kActiveSlots; ++s)
        if (hero[at(s)] > 0) {
            sum += herostate[at(s)].lev;
            ++count;
        }
    if (count == 0) return 0;
    // Nearest integer, halves to the even one, in whole numbers.
    int64_t q = sum / count, r = sum % count;
    // Division truncates towards zero, so a negative sum is moved to the floor with a remainder of
    // 0 or more: -3 over 2 becomes q -2, r 1.
    if (r < 0) {
        --q;
        r += count;
    }
    // Levels 4 and 5 leave q 4 with a half and stay at 4; levels 5 and 6 go from 5 up to 6.
    if (2 * r > count || (2 * r == count && (q & 1) != 0)) ++q;
    return int32_t(q);
}

// Hero and item tags are set first, because the last call reads tags to decide NPC visibility and
// menu items.
void refresh_party_and_tags() {
    update_hero_tags();
    update_item_tags();
    refresh_caravan_sprites();
    update_tag_dependents(true);
}

// The callers here run this only when no active slot holds a hero, so the first hero found comes
// from the reserve.
void fill_active_party() {
    const int32_t first = find_hero_in_slots(-1, 0, kLastPartySlot, 1);
    const int32_t empty = find_hero_in_slots(0, 0, kActiveSlots - 1, 1);
    if (first < 0 || empty < 0) return;
    swap_party_slots(first, empty);
}

namespace {

bool active_party_empty() { return find_hero_in_slots(-1, 0, kActiveSlots - 1, 1) < 0; }

}  // namespace

PartyChange remove_party_hero(int32_t who) {
    // Tested before the search, so with one hero left the answer is only_hero even when who is
    // someone else.
    if (count_party_heroes(kLastPartySlot) <= 1) return PartyChange::only_hero;
    const int32_t slot = find_hero_in_slots(who, 0, kLastPartySlot, 1);
    if (slot < 0) return PartyChange::not_in_party;
    // Only the hero number is cleared; the slot's other data stays, but 0 already makes it count
    // as empty.
    hero[at(slot)] = 0;
    if (active_party_empty()) fill_active_party();
    return PartyChange::done;
}

PartyChange swap_in_party_hero(int32_t who) {
    // Searching from the last slot down finds a copy in the reserve before one in the active
    // slots.
    const int32_t from = find_hero_in_slots(who, kLastPartySlot, 0, -1);
    if (from < 0) return PartyChange::not_in_party;
    const int32_t to = first_free_active_slot();
    if (to < 0) return PartyChange::no_room;
    swap_party_slots(from, to);
    return PartyChange::done;
}

PartyChange swap_out_party_hero(int32_t who) {
    const int32_t from = find_hero_in_slots(who, 0, kLastPartySlot, 1);
    if (from < 0) return PartyChange::not_in_party;
    // The last free reserve slot is taken, not the first.
    const int32_t to = find_hero_in_slots(0, kLastPartySlot, kActiveSlots, -1);
    if (to < 0) return PartyChange::no_room;
    swap_party_slots(from, to);
    // If the last active hero left, the first hero in slot order moves up. A hero alone in the
    // party therefore comes straight back.
    if (active_party_empty()) fill_active_party();
    return PartyChange::done;
}

// Both ends are included, and who may be 0 for an empty slot or -1 for any hero. The 64-bit
// counter cannot overflow when last is an extreme value.
int32_t find_hero_in_slots(int32_t who, int32_t first, int32_t last, int32_t step) {
    if (step != 1 && step != -1) return -1;
    for (int64_t s = first; step > 0 ? s <= last : s >= last; s += step) {
        if (s < 0 || s > kLastPartySlot) {
            // Slots before the valid range are skipped and those past it end the search: from -3
            // with step 1 the first slot looked at is 0.
            if ((step > 0 && s > kLastPartySlot) || (step < 0 && s < 0)) break;
            continue;
        }
        const int32_t h = hero[size_t(s)];
        if (who == -1 ? h > 0 : h == who) return int32_t(s);
    }
    return -1;
}

int32_t count_party_heroes(int32_t last) {
    int32_t n = 0;
    for (int s = 0; s <= std::min(last, kLastPartySlot); ++s)
        if (hero[at(s)] > 0) ++n;
    return n;
}

// Without the caterpillar bit the length is 1, however many heroes are active.
int32_t caterpillar_length() { return readbit(gen, genBits, 1) ? count_party_heroes(kActiveSlots - 1) : 1; }

int32_t nth_hero_slot(int32_t n) {
    if (n < 0) return -1;
    // n is counted down only at filled slots: with heroes in slots 0, 2 and 5, n 1 gives slot 2.
    for (int s = 0; s <= kLastPartySlot; ++s)
        if (hero[at(s)] > 0 && n-- == 0) return s;
    return -1;
}

// The rank is the number of heroes in earlier slots, so an empty slot gets the rank a hero there
// would have; -1 and 0 both give 0.
int32_t slot_rank(int32_t slot) {
    if (slot < -1 || slot > kLastPartySlot) return -1;
    return slot <= 0 ? 0 : count_party_heroes(slot - 1);
}

int32_t hero_at_rank(int32_t n) {
    const int32_t s = nth_hero_slot(n);
    // A rank that falls in the reserve gives -1, like a missing one; the result is the record
    // number, one less than the stored value.
    return s >= 0 && s < kActiveSlots ? hero[at(s)] - 1 : -1;
}

int32_t rank_in_caterpillar(int32_t hero_id) {
    int32_t found = -1;
    int32_t rank = 0;
    for (int s = 0; s < kActiveSlots; ++s) {
        if (hero[at(s)] <= 0) continue;
        // The scan goes on after a match, so of several copies the last one's rank is returned.
        if (hero[at(s)] - 1 == hero_id) found = rank;
        ++rank;
    }
    return found;
}

void move_by_direction(int32_t& x, int32_t& y, int32_t direction, int32_t distance) {
    // Map coordinates wrap like the 32-bit integers they are.
    auto add = [](int32_t v, int64_t d) { return int32_t(uint32_t(v) + uint32_t(d)); };
    switch (direction) {
        case 0: y = add(y, -int64_t(distance)); break;
        case 1: x = add(x, distance); break;
        case 2: y = add(y, distance); break;
        case 3: x = add(x, -int64_t(distance)); break;
        default: break;
    }
}

int32_t free_party_slot_count() { return kPartySlots - count_party_heroes(kLastPartySlot); }

int32_t first_free_active_slot() { return find_hero_in_slots(0, 0, kActiveSlots - 1, 1); }

int32_t first_free_reserve_slot() {
    if (free_party_slot_count() <= 0) return -1;
    return find_hero_in_slots(0, kActiveSlots, kLastPartySlot, 1);
}

int32_t first_free_party_slot() {
    if (free_party_slot_count() <= 0) return -1;
    const int32_t active = first_free_active_slot();
    return active >= 0 ? active : first_free_reserve_slot();
}

// Gold is kept, and no tags are refreshed here.
void clear_party() {
    hero.fill(0);
    names.fill("");
    herostate.fill(HeroState{});
    for (auto& e : eqstuff) e.fill(0);
    for (auto& m : bmenu) m.fill(0);
    for (auto& lists : spell)
        for (auto& list : lists) list.fill(0);
    for (auto& mp : lmp) mp.fill(0);
    hmask = IntArray(0, 2);
    learnmask = IntArray(0, kPartySlots * kLearnMaskWords - 1);
}

void heal_present_heroes() {
    for (int s = 0; s < kActiveSlots; ++s) {
        if (hero[at(s)] <= 0) continue;
        HeroState& st = herostate[at(s)];
        // With the bit set a hero at 0 is passed over entirely, level MP included; without it
        // healing also revives.
        if (st.cur[0] <= 0 && readbit(gen, genBits, kDeadStayDeadBit)) continue;
        st.cur[0] = st.max[0];
        st.cur[1] = st.max[1];
        setup_level_mp(s, st.lev);
    }
    refresh_party_and_tags();
}

// The reserve does not count, and an active party without heroes is wiped out. A hero whose
// maximum HP is below 1 counts as standing even at 0.
bool party_wiped_out() {
    for (int s = 0; s < kActiveSlots; ++s) {
        const HeroState& h = herostate[at(s)];
        if (hero[at(s)] > 0 && (h.cur[kStatHP] > 0 || h.max[kStatHP] < 1)) return false;
    }
    return true;
}

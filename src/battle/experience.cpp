// experience.cpp
#include "battle/experience.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "foundation/bitsets.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "gamedata/curves.h"
#include "gamedata/herodefs.h"
#include "gamedata/items.h"
#include "field/party.h"

namespace {

// Turns experience into levels, and levels into stats and spells, for the heroes in the party
// slots. give_exp leaves the number of levels gained in lev_gain, and learn_level_spells must run
// after it, since lev and lev_gain tell it which stretch of the stat curves to add.
// set_hero_total_exp runs both in that order. They work in place on the shared herostate, spell
// and learnmask tables.
constexpr int kLearnBitsPerSlot = kLearnMaskWords * 16;  // 96: list * 24 + entry

bool valid_slot(const char* who, int32_t slot) {
    if (slot >= 0 && slot <= kLastPartySlot) return true;
    debug(std::string(who) + ": invalid slot " + std::to_string(slot));
    return false;
}

int32_t saturate(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

int level_arg(int64_t level) { return int(std::clamp<int64_t>(level, INT32_MIN, INT32_MAX)); }

void clear_learnmask(int32_t slot) {
    for (int w = 0; w < kLearnMaskWords; ++w) learnmask[slot * kLearnMaskWords + w] = 0;
}

// The slot's hero definition; false (nothing logged) for an empty slot.
bool load_slot_hero(int32_t slot, HeroDef& def) {
    // hero holds the definition number plus one, so 0 is an empty slot.
    const int32_t who = hero[size_t(slot)];
    return who >= 1 && loadherodata(def, who - 1);
}

}  // namespace

bool can_gain_level(int32_t slot) {
    if (slot < 0 || slot > kLastPartySlot || hero[size_t(slot)] <= 0) return false;
    return herostate[size_t(slot)].lev < current_level_cap();
}

void give_exp(int32_t slot, int32_t amount) {
    if (!valid_slot("give_exp", slot)) return;
    HeroState& st = herostate[size_t(slot)];
    // Reset before the early return, so that a hero at the cap does not keep the gain of an
    // earlier call and have its stats raised again.
    st.lev_gain = 0;
    if (!can_gain_level(slot)) return;
    const int32_t cap = current_level_cap();
    st.exp = saturate(int64_t(st.exp) + amount);
    // Each pass raises the level, and the cap ends the loop.
    while (st.exp >= st.exp_next) {
        // With exp 50 and exp_next 30 the first pass leaves 20, which is then weighed against the
        // price of the following level.
        st.exp = saturate(int64_t(st.exp) - st.exp_next);
        ++st.lev;
        ++st.lev_gain;
        st.exp_next = exp_to_next_level(level_arg(int64_t(st.lev) + 1));
        if (st.lev >= cap) {
            st.exp = 0;
            break;
        }
    }
}

int32_t hero_total_exp(int32_t slot) {
    if (!valid_slot("hero_total_exp", slot)) return 0;
    const HeroState& st = herostate[size_t(slot)];
    return saturate(int64_t(total_exp_to_level(st.lev)) + st.exp);
}

void set_hero_total_exp(int32_t slot, int32_t total, bool forget) {
    if (!valid_slot("set_hero_total_exp", slot) || hero[size_t(slot)] <= 0) return;
    HeroState& st = herostate[size_t(slot)];
    const int32_t old_level = st.lev;
    const int32_t below = total_exp_to_level(st.lev);
    const bool restarted = total < below;
    if (restarted) {
        st.lev = 0;
        st.exp_next = exp_to_next_level(1);
    } else {
        total -= below;
    }
    // total is now only what lies beyond the level kept, or beyond level 0, so exp starts at 0 and
    // give_exp adds it once.
    st.exp = 0;
    give_exp(slot, total);
    // The levels gained count from the old level, so that the stats follow
    // the hero down instead of adding a second climb from level 0 to what
    // the old level already gave.
    if (restarted) st.lev_gain = saturate(int64_t(st.lev_gain) - old_level);
    learn_level_spells(slot, forget);
    if (restarted) clear_learnmask(slot);
}

void learn_level_spells(int32_t slot, bool forget) {
    if (!valid_slot("learn_level_spells", slot)) return;
    clear_learnmask(slot);
    HeroState& st = herostate[size_t(slot)];
    if (st.lev_gain == 0) return;
    HeroDef def;
    if (!load_slot_hero(slot, def)) return;

    std::vector<ItemRecord> equipped;
    if (readbit(gen, genBits, genbitLevelUpEquipBonus))
        for (int32_t item : eqstuff[size_t(slot)])
            if (item > 0) loaditemdata(equipped.emplace_back(), item - 1);

    // After a drop from level 10 to 4, lev_gain is -6 and from_level is 4 + 6 = 10, so the
    // differences below come out as losses.
    const int from_level = level_arg(int64_t(st.lev) - st.lev_gain);
    for (int i = 0; i < kHeroStats; ++i) {
        const size_t k = size_t(i);
        // Only the difference between two curve points is added, so other changes to max survive:
        // a max of 25 on a curve going from 20 to 26 becomes 31, before bonuses and the cap.
        int64_t top = int64_t(st.max[k]) + stat_at_level(st.lev, def.stats_at_zero[k], def.stats_at_max[k]) -
                      stat_at_level(from_level, def.stats_at_zero[k], def.stats_at_max[k]);
        for (const ItemRecord& item : equipped) top += int64_t(st.lev_gain) * item[kItemStatBonusWord + i];
        if (gen[genStatCap + i] > 0) top = std::min<int64_t>(top, gen[genStatCap + i]);
        st.max[k] = saturate(top);
    }

    if (!readbit(gen, genBits, genbitKeepHPOnLevelUp)) st.cur[0] = st.max[0];
    if (!readbit(gen, genBits, genbitKeepMPOnLevelUp)) {
        st.cur[1] = st.max[1];
        setup_level_mp(slot, st.lev);
    }
    for (size_t k = 2; k < size_t(kHeroStats); ++k) st.cur[k] = st.max[k];

    rebuild_spell_lists(slot, forget);
}

void rebuild_spell_lists(int32_t slot, bool forget) {
    if (!valid_slot("rebuild_spell_lists", slot)) return;
    clear_learnmask(slot);
    HeroDef def;
    if (!load_slot_hero(slot, def)) return;
    const int64_t lev = herostate[size_t(slot)].lev;
    for (int list = 0; list < kHeroSpellLists; ++list)
        for (int entry = 0; entry < kHeroSpellSlots; ++entry) {
            const HeroSpell& sp = def.spell_lists[size_t(list)][size_t(entry)];
            int32_t& known = spell[size_t(slot)][size_t(list)][size_t(entry)];
            // learned is the level plus one: 1 teaches at level 0, and 0 means not taught by
            // level.
            const int64_t learn_level = int64_t(sp.learned) - 1;
            // An entry already filled is neither replaced nor marked, and forgetting empties it
            // only if it still holds this list's own spell.
            if (known == 0 && sp.attack > 0 && sp.learned > 0 && lev >= learn_level) {
                known = sp.attack;
                // Slot 2, list 1, entry 3 is bit 2 * 96 + 24 + 3 = 219.
                setbit(learnmask, 0, slot * kLearnBitsPerSlot + list * kHeroSpellSlots + entry, 1);
            } else if (forget && known == sp.attack && lev < learn_level) {
                known = 0;
            }
        }
}

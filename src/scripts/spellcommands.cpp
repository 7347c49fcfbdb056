// spellcommands.cpp
#include "scripts/spellcommands.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "field/party.h"
#include "foundation/bitsets.h"
#include "foundation/numbers.h"
#include "gamedata/herodefs.h"
#include "scripts/commandtable.h"
#include "scripts/scriptargchecks.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptstate.h"

namespace {

constexpr int kLearnBits = kHeroSpellLists * kHeroSpellSlots;  // learnmask bits per slot

int32_t arg(int i) { return script_args[size_t(i)]; }

size_t clamped_slot(int32_t slot) { return size_t(limit_int(slot, 0, kLastPartySlot)); }
bool party_slot(int32_t slot) { return slot >= 0 && slot <= kLastPartySlot; }

// The spell-list entry of the n-th spell (from 0) the slot learned at the
// last level-up, in list order; null when it learned fewer. count is how
// many it learned.
const int32_t* nth_learned_spell(int32_t slot, int32_t n, int32_t& count) {
    count = 0;
    for (int b = 0; b < kLearnBits; ++b) {
        if (!readbit(learnmask, slot * kLearnMaskWords, b)) continue;
        if (count == n) return &spell[size_t(slot)][size_t(b / kHeroSpellSlots)][size_t(b % kHeroSpellSlots)];
        ++count;
    }
    return nullptr;
}

// n = -1 gives how many; n past the last gives nothing. spellslearnt gives
// attack ids, readlearnedspell the entries as they are.
void learned_spell(int32_t slot, int32_t n, int32_t offset) {
    int32_t count = 0;
    if (const int32_t* entry = nth_learned_spell(slot, n, count))
        script_command_result = *entry - offset;
    else if (n == -1)
        script_command_result = count;
}

void spells_learnt() {
    if (party_slot(arg(0))) learned_spell(arg(0), arg(1), 1);
}

void read_learned_spell() {
    if (valid_hero_party_slot(arg(0), 0)) learned_spell(arg(0), arg(1), 0);
}

bool spell_entry(int32_t slot, int32_t list, int32_t position) {
    return party_slot(slot) && list >= 0 && list < kHeroSpellLists && position >= 0 && position < kHeroSpellSlots;
}

void read_spell() {
    if (spell_entry(arg(0), arg(1), arg(2))) script_command_result = spell[size_t(arg(0))][size_t(arg(1))][size_t(arg(2))];
}

void write_spell() {
    if (spell_entry(arg(0), arg(1), arg(2)) && arg(3) >= 0) spell[size_t(arg(0))][size_t(arg(1))][size_t(arg(2))] = arg(3);
}

// Every entry holding the spell is emptied; 1 when one held it (an empty
// entry is not a forgotten spell).
void forget_spell() {
    const int32_t attack = arg(1);
    bool forgot = false;
    for (auto& list : spell[clamped_slot(arg(0))])
        for (int32_t& entry : list)
            if (entry == attack && entry != 0) {
                entry = 0;
                forgot = true;
            }
    script_command_result = forgot ? 1 : 0;
}

void knows_spell() {
    const int32_t attack = arg(1);
    if (attack <= 0) return;
    for (const auto& list : spell[clamped_slot(arg(0))])
        for (int32_t entry : list)
            if (entry == attack) {
                script_command_result = 1;
                return;
            }
}

// An empty entry of the hero's lists whose definition teaches this attack
// with this learn condition.
void can_learn_spell() {
    const size_t slot = clamped_slot(arg(0));
    const int32_t attack = arg(1), learn = arg(2);
    if (hero[slot] <= 0) {
        scripterr("can learn spell: fail on empty party slot " + std::to_string(slot), 4);
        return;
    }
    if (attack <= 0) return;
    HeroDef def;
    if (!loadherodata(def, hero[slot] - 1)) return;
    for (size_t list = 0; list < size_t(kHeroSpellLists); ++list)
        for (size_t e = 0; e < size_t(kHeroSpellSlots); ++e) {
            const HeroSpell& taught = def.spell_lists[list][e];
            if (spell[slot][list][e] == 0 && taught.attack == attack && taught.learned == learn) {
                script_command_result = 1;
                return;
            }
        }
}

const ScriptCommandEntry kCommands[] = {
    {128, forget_spell, 2, "forgetspell"},
    {129, read_spell, 3, "readspell"},
    {130, write_spell, 4, "writespell"},
    {131, knows_spell, 2, "knowsspell"},
    {132, can_learn_spell, 3, "canlearnspell"},
    {186, spells_learnt, 2, "spellslearnt"},
    {469, read_learned_spell, 2, "readlearnedspell"},
};

}  // namespace

void register_spell_commands() { register_command_family(kCommands); }

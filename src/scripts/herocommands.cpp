// herocommands.cpp
#include "scripts/herocommands.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "field/autotags.h"
#include "field/menustack.h"
#include "field/party.h"
#include "field/walkabouts.h"
#include "foundation/gamestate.h"
#include "foundation/numbers.h"
#include "gamedata/curves.h"
#include "gamedata/herodefs.h"
#include "scripts/commandtable.h"
#include "scripts/scriptargchecks.h"
#include "scripts/scriptstate.h"

namespace {

constexpr int32_t kLastStatWord = 13;     // the 12 stats, level (gained), weapon picture (palette)
constexpr int32_t kLevelStat = 12;
constexpr int32_t kLastRemovableHero = 59;  // deletehero names heroes 0..59

int32_t arg(int i) { return script_args[size_t(i)]; }

size_t clamped_slot(int32_t slot) { return size_t(limit_int(slot, 0, kLastPartySlot)); }
bool party_slot(int32_t slot) { return slot >= 0 && slot <= kLastPartySlot; }

// Hero id as the party arrays hold it (id + 1), wrapping like the 32-bit
// value it is: the largest id names no hero.
int32_t stored_hero(int32_t id) { return int32_t(uint32_t(id) + 1u); }

// The HeroState word getherostat and setherostat reach for a stat clamped
// to 0..13: kind below 1 the current values (stats, level, weapon
// picture), else the maximums (stats, levels gained, weapon palette).
int32_t& stat_word(HeroState& st, int32_t stat, int32_t kind) {
    stat = limit_int(stat, 0, kLastStatWord);
    if (stat < kHeroStats) return kind < 1 ? st.cur[size_t(stat)] : st.max[size_t(stat)];
    if (stat == kLevelStat) return kind < 1 ? st.lev : st.lev_gain;
    return kind < 1 ? st.wep.pic : st.wep.pal;
}

void get_hero_stat() { script_command_result = stat_word(herostate[clamped_slot(arg(0))], arg(1), arg(2)); }

void set_hero_stat() {
    const int32_t stat = limit_int(arg(1), 0, kLastStatWord), kind = arg(3);
    stat_word(herostate[clamped_slot(arg(0))], stat, kind) = arg(2);
    if (stat == kStatHP && kind < 1) {
        update_hero_tags();
        update_tag_dependents(true);
    }
}

void add_hero() {
    const int32_t id = arg(0);
    if (id < 0 || id > gen[genMaxHero]) return;
    const int32_t slot = first_free_party_slot();
    if (slot >= 0) addhero(id + 1, slot, average_party_level());
    script_command_result = slot;
}

void delete_hero() {
    if (remove_party_hero(limit_int(arg(0), 0, kLastRemovableHero) + 1) == PartyChange::done) refresh_party_and_tags();
}

void swap_out_hero() { swap_out_party_hero(stored_hero(arg(0))); }
void swap_in_hero() { swap_in_party_hero(stored_hero(arg(0))); }

void swap_by_position() {
    swap_party_slots(int32_t(clamped_slot(arg(0))), int32_t(clamped_slot(arg(1))));
}

// The battle (kind 0) or walkabout look of a slot.
PicPal& look(int32_t slot, int32_t kind) {
    HeroState& st = herostate[size_t(slot)];
    return kind < 1 ? st.in_battle : st.walkabout;
}

void refresh_if_active(int32_t slot) {
    if (slot < kActiveSlots) refresh_caravan_sprites();
}

void set_hero_picture() {
    const int32_t slot = arg(0), kind = limit_int(arg(2), 0, 1);
    if (!party_slot(slot)) return;
    look(slot, kind).pic = limit_int(arg(1), 0, gen[kind == 0 ? genMaxHeroPic : genMaxNPCPic]);
    refresh_if_active(slot);
}

void set_hero_palette() {
    const int32_t slot = arg(0), kind = limit_int(arg(2), 0, 1);
    if (!party_slot(slot)) return;
    look(slot, kind).pal = limit_int(arg(1), -1, 32767);
    refresh_if_active(slot);
}

void get_hero_picture() { script_command_result = look(int32_t(clamped_slot(arg(0))), arg(1)).pic; }
void get_hero_palette() { script_command_result = look(int32_t(clamped_slot(arg(0))), arg(1)).pal; }

// The look of an active hero back to its definition's: the picture or the palette.
void reset_look(bool palette) {
    const int32_t slot = arg(0), kind = arg(1);
    if (!valid_occupied_party_slot(slot, kActiveSlots - 1, 5)) return;
    if (!check_range_arg(kind, 0, 1, "in or out of battle", "", true, 4)) return;
    HeroDef def;
    if (!loadherodata(def, hero[size_t(slot)] - 1)) return;
    PicPal& to = look(slot, kind);
    if (palette)
        to.pal = kind == 0 ? def.sprite_pal : def.walk_sprite_pal;
    else
        to.pic = kind == 0 ? def.sprite : def.walk_sprite;
    refresh_caravan_sprites();
}
void reset_hero_picture() { reset_look(false); }
void reset_hero_palette() { reset_look(true); }

void hero_levelled() { script_command_result = herostate[clamped_slot(arg(0))].lev_gain; }

void experience_to_level() { script_command_result = total_exp_to_level(arg(0)); }

void experience_to_next_level() {
    if (!party_slot(arg(0))) return;
    const HeroState& st = herostate[size_t(arg(0))];
    script_command_result = int32_t(uint32_t(st.exp_next) - uint32_t(st.exp));
}

// The slot and element of the elemental commands, checked. A game's data
// may claim more elements than a hero keeps multipliers for.
float* elemental_multiplier() {
    const int32_t slot = arg(0), element = arg(1);
    if (!valid_occupied_party_slot(slot, kLastPartySlot, 5)) return nullptr;
    const int32_t elements = std::clamp(gen[genNumElements], 0, kMaxElements);
    if (!check_range_arg(element, 0, elements - 1, "element number", "", true, 4)) return nullptr;
    return &herostate[size_t(slot)].elements[size_t(element)];
}

void set_hero_elemental_damage() {
    if (float* m = elemental_multiplier()) *m = float(arg(2)) * 0.01f;
}

void get_hero_elemental_damage() {
    const float* m = elemental_multiplier();
    if (!m) return;
    // Nearest integer, halves to even; a multiplier beyond the 32-bit range
    // (or not a number, from damaged data) is held to it.
    const double r = std::nearbyint(double(*m) * 100.0);
    script_command_result = r >= 2147483647.0 ? INT32_MAX : r > -2147483648.0 ? int32_t(r) : INT32_MIN;
}

const ScriptCommandEntry kCommands[] = {
    {64, get_hero_stat, 3, "getherostat"},
    {66, add_hero, 1, "addhero"},
    {67, delete_hero, 1, "deletehero"},
    {68, swap_out_hero, 1, "swapouthero"},
    {69, swap_in_hero, 1, "swapinhero"},
    {83, set_hero_stat, 4, "setherostat"},
    {89, swap_by_position, 2, "swapbyposition"},
    {110, set_hero_picture, 3, "setheropicture"},
    {111, set_hero_palette, 3, "setheropalette"},
    {112, get_hero_picture, 2, "getheropicture"},
    {113, get_hero_palette, 2, "getheropalette"},
    {185, hero_levelled, 1, "herolevelled"},
    {270, experience_to_level, 1, "experiencetolevel"},
    {271, experience_to_next_level, 1, "experiencetonextlevel"},
    {449, reset_hero_picture, 2, "resetheropicture"},
    {450, reset_hero_palette, 2, "resetheropalette"},
    {497, set_hero_elemental_damage, 3, "setheroelementaldamage"},
    {498, get_hero_elemental_damage, 2, "getheroelementaldamage"},
};

}  // namespace

void register_hero_commands() { register_command_family(kCommands); }

// experience.h - experience, levels and the spells learned by level, for
// the heroes in the party slots (field/party.h): the victory screen, the
// menus and the script commands all give and set experience through these
//
// lev_gain and learnmask describe the last change only: give_exp resets
// lev_gain, and learn_level_spells records in learnmask the spells the
// levels gained taught (bit slot * 96 + list * 24 + entry).
#pragma once
#include <cstdint>

// Adds amount to the slot's experience and takes every level it pays for;
// reaching the level cap ends it there with exp 0. Nothing for an empty
// slot or a hero at the cap (lev_gain is 0 then).
void give_exp(int32_t slot, int32_t amount);
// The slot (0..40) holds a hero below current_level_cap().
bool can_gain_level(int32_t slot);
// The experience of every level reached, plus exp towards the next.
int32_t hero_total_exp(int32_t slot);
// Makes total the slot's whole experience: below what its current level
// took, the hero starts again from level 0 (lev_gain is then the change
// of level, which may be negative, and learnmask is left empty).
void set_hero_total_exp(int32_t slot, int32_t total, bool forget);
// After levels were gained (lev_gain != 0): the maximum stats follow the
// hero's curves (and, by gen option, the equipment's bonuses), current
// stats are refilled, then the spell lists are rebuilt.
void learn_level_spells(int32_t slot, bool forget);
// Fills the empty spell entries whose learn level the hero has reached,
// marking each in learnmask; with forget, empties the entries of spells
// whose learn level lies above the hero's.
void rebuild_spell_lists(int32_t slot, bool forget);

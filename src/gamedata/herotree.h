// herotree.h - hero definitions in tree form: "heroes.reld" in the working
// folder, root "heroes", one child "hero" per saved hero (its value the
// hero number)
#pragma once
#include <array>
#include <cstdint>

#include "gamedata/herodefs.h"

struct ReloadNode;

// Clears the definition, then reads a "hero" node (none: left cleared).
// Writes "Loaded hero from reload: " + the name to standard output.
void load_hero_from_reload(HeroDef& hero, ReloadNode* node);
// Replaces the node's children by the definition's nodes. The tree form
// keeps only hero bits 24..26.
void save_hero_to_reload(const HeroDef& hero, ReloadNode* node);

// Fills the array from the "stat" children of a "stats_at_zero" or
// "stats_at_max" node (none: unchanged).
void ReadStatsNode(ReloadNode* node, std::array<int32_t, kHeroStats>& stats);
// Appends node name with its 12 "stat" children.
void WriteStatsNode(ReloadNode* parent, const char* name, const std::array<int32_t, kHeroStats>& stats);
// Appends name with "pic" and, when it is 0 or more, "pal".
void write_pic_pal_node(ReloadNode* parent, const char* name, int32_t pic, int32_t pal);
// Appends name with "x" and "y".
void write_hand_point_node(ReloadNode* parent, const char* name, int32_t x, int32_t y);

// Hero n from the game's "heroes.reld" when it holds it; a missing or
// unreadable document is logged and leaves the definition as it was. True
// when the document held the hero.
bool load_hero_from_heroes_doc(HeroDef& hero, int n);
// Writes hero n into "heroes.reld" (made when missing or unreadable),
// replacing the hero's node when there is one.
void save_hero_to_heroes_doc(const HeroDef& hero, int n);

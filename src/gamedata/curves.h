// curves.h - experience and stat curves, and the limits that follow from
// the general data (gen)
#pragma once
#include <cstdint>

// Experience from level L - 1 to L: 0 for L <= 0, 30 for L = 1, then
// v * 1.2 + 5 rounded per level, capped at 1000000 at every step.
int32_t exp_to_next_level(int level);
// exp_to_next_level(1) + ... + exp_to_next_level(L); 0 for L <= 0.
int32_t total_exp_to_level(int level);
// The stat at a level, from its value at level 0 to its value at level 99
// (the curve goes on beyond); 0 for a negative level.
int32_t stat_at_level(int level, int32_t level0_value, int32_t top_value);
// A quadratic curve over 0..gen(genMaxLevel): curve 0.5 a straight line, 0.25 a pure square.
double stat_curve_at_level(double level, double low, double high, double curve);

int32_t current_level_cap();    // the smaller of the level cap and the maximum level
int32_t max_tag();              // 15999 when the game uses more than 1000 tags, else 999
int32_t last_inventory_slot();  // the last usable inventory slot, a whole row of three

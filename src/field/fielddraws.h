// fielddraws.h - the random draws of the field's movement rules (wandering
// and chasing NPCs, their turns at an obstacle): one routine, so that a
// test can put a script of draws in the generator's place
#pragma once
#include <cstdint>

// rand_below (foundation/randomgen.h) unless a routine is set here; a null
// routine means the generator again.
extern int32_t (*field_draw_below_routine)(int32_t n);

// A draw 0..n-1 (0 for n below 1) from the routine in force.
int32_t field_draw_below(int32_t n);

// encounters.h - random encounters: each completed step of the leader
// counts down random_battle_countdown (field/playstate.h) by the frequency
// of the formation set the foe map (or the ridden vehicle) names for the
// tile; at zero a formation of the set is fought, or handed to the map's
// "instead-of-battle" script
#pragma once
#include <cstdint>

// The slot cursor 0..19 that every formation set's draws walk; 0 at program
// start and never reset, so that successive encounters go through a set's
// formations in slot order with random skips.
extern int32_t formation_cursor;

// A formation of set (counted from 1), or -1 when all its slots are empty.
int32_t pick_formation(int32_t set);

// The leader has completed a step. Nothing while a fade-in is pending (the
// arrival through a door) or random enemies are suspended.
void encounter_step();

// The countdown drawn afresh: 40..159 steps.
void reset_random_battle_countdown();

// playstate.h - the flags by which the field's loop learns that play must
// stop or a saved game be loaded, and the game tick counter
#pragma once
#include <cstdint>

extern int32_t party_died;         // non-zero: the party has died (or a timer ended the game)
extern int32_t quit_request;       // 0 none; 1 game over; 2 "Exit" in a load menu a script opened
extern int32_t pending_load_slot;  // save slot + 1 to load at the end of this tick; 0 none
extern int32_t tick_count;         // game ticks, counted by the script tick; 0 when play starts

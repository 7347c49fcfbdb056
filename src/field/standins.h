// standins.h - stand-ins for field routines still to be written (the
// leader's position) and for what the start-up and the text boxes ask of
// the script engine, the save slots, the shops, the inn and the battle:
// each records its call in standin_calls, so that tests see what the code
// asked for
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/boundedarray.h"

// One entry per call, in order: the routine's name, then its arguments
// separated by blanks ("shop_menu 5").
extern std::vector<std::string> standin_calls;
void clear_standin_calls();

// The leader's position in map pixels (trail point 0).
int32_t leader_x();
int32_t leader_y();

// The save folder of the game.
void init_save_paths();
// No script running, the script cache's statistics cleared, the script
// state reset.
void reset_script_state();
// Releases the scripts' value stack at exit.
void free_script_stack();

// Runs shop id until the player leaves.
void shop_menu(int32_t shop);
// Asks for the price of a night over the background page; true when paid
// (the stand-in answers standin_inn_paid).
bool inn_screen(int32_t price, int32_t background_page);
extern bool standin_inn_paid;
// Fights the formation: 1 when won, 0 after a flight or the party's death
// (the stand-in answers standin_battle_won).
int32_t battle(int32_t formation);
extern int32_t standin_battle_won;
// What battle does after recording itself; empty: nothing.
extern void (*standin_battle_effect)();

// The debug keys' screens still to be written.
void debug_array_editor(IntArray& array, const std::string& name);

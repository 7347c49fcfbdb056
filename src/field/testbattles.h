// testbattles.h - the debug menu's list of the battles the leader's tile
// can lead to: its formation set and each of the set's formations, any of
// which is fought at once
#pragma once
#include <cstdint>

// The list's cursor when a battle was last chosen; kept for the run.
extern int32_t test_battle_choice;

// Runs the list until Esc, or Enter or Space (fighting the formation under
// the cursor, if any, and bringing the map back after it).
void test_battles_menu();

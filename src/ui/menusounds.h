// menusounds.h - the sounds every menu of the program plays: the game's
// accept, cancel and cursor effects, stored in the general data as id + 1
#pragma once
#include <cstdint>

// Stops, then plays sound effect n - 1; nothing for n <= 0 (none).
void play_menu_sound(int32_t n);
// The cursor sound (gen 175) when key a, key b, Page Up, Page Down, Home or
// End was newly pressed this tick.
void menu_cursor_sound(int keya, int keyb);

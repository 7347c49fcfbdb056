// gamereset.h - the end of play: every piece of play state back to what a
// new game starts from, and the clean-up when the game is left
#pragma once
#include <string>

// Clears caption (the loop passes show_value_text) and all play state.
void reset_game_state(std::string& caption);
// Frees what the game loaded; a preselected game ends the program here.
void cleanup_after_game();

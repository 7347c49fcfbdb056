// gamereset.h - the end of play: every piece of play state back to what a
// new game starts from, and the clean-up when the game is left
#pragma once
#include <string>

// Clears caption (the loop passes show_value_text) and all play state: the
// map, party, bag, tags, vehicle, text box, script strings, open menus, map
// state files, scripts, timers and the game's slices; gen is read again
// from the game (a missing ".gen" is fatal), the joystick word kept.
void reset_game_state(std::string& caption);
// Frees what the game loaded; a preselected game ends the program here,
// any other has its temporary files deleted and gamefile cleared.
void cleanup_after_game();

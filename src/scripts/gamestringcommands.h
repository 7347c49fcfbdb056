// gamestringcommands.h - the script commands that copy the game's texts into
// script strings: hero, item, map, attack and song names, attack captions,
// global strings, text-box lines, text slices and the text the player typed;
// and the switch for typed text
#pragma once

// Puts the family's commands into the command table.
void register_game_string_commands();

// gamechoice.h - choosing the game to play: from the command line, a game
// named like the program beside it, or the file browser; and the defaults
// every game starts from
#pragma once
#include <string>

// The default control keys and joystick thresholds (the button words stay).
void default_controls();

// Before each choice: the joysticks probed, the pages, the song, the
// controls, the joystick settings, the palette, UI colours and font back to
// their defaults, the window title and the mouse pointer.
void reset_for_game_choice();

// Makes a new temporary folder for the run (its path absolute, ending in
// "/") and marks it as this run's; "" when none can be made anywhere.
std::string make_run_temp_dir();

// Looks in folder for name + ".rpg", else for the game folder name +
// ".rpgdir"; on success sets gamefile (and, for a folder, workingdir and
// played_in_place) and game_preselected.
bool find_game_beside_program(const std::string& folder, const std::string& name);

// Fixes gamefile (absolute), workingdir, game_preselected, played_in_place
// and game_from_browser: the editor's game when spawned, else the first
// game of the command line, else one beside the program, else the file
// browser's choice. A cancelled browser ends the program (code 0). Unless
// spawned, "playing.tmp" in the temporary folder is made or emptied first.
void choose_game();

// The file browser's part, replaceable for tests: the chosen path, "" when
// cancelled. Null puts the file browser back.
using GameBrowser = std::string (*)();
void set_game_browser(GameBrowser browser);

// demogame.h - "demo", a small whole game of our own for the tests of the
// start-up: the complete preset with the long name "Demo Quest", as a game
// folder or packed into a lumped file
#pragma once
#include <string>

#include "support/testgame.h"

constexpr char kDemoLongName[] = "Demo Quest";

// Writes the game into folder (its lump-name prefix "demo"); leaves gen,
// workingdir and lumpbase pointing at it.
TestGame make_demo_game(const std::string& folder);
// Builds the game in scratch_folder and packs it into rpg_path; rpg_path.
std::string make_demo_rpg(const std::string& rpg_path, const std::string& scratch_folder);

// restartpoint.h - what every play of a game passes through: the title
// screen, the choice between a new game and a saved one, and putting a
// loaded save into the world
#pragma once
#include <cstdint>

// The title screen until a key: true to go on, false when cancelled.
bool show_title_screen();
// Puts save slot (0..32) into the world.
void resume_saved_game(int32_t slot);

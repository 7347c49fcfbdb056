// restartpoint.h - what every play of a game passes through: the title
// screen, the choice between a new game and a saved one, and putting a
// loaded save into the world
#pragma once
#include <cstdint>

constexpr int32_t kQuickSaveSlot = 32;  // F2 and F3; the "loadgame" script sees it as -1

// Plays the game from its start: the title and load menus (unless the
// game skips them or a new game was asked for), a new or loaded game, then
// the main loop; again after each end of play that does not leave the
// game. Returns when the game is left; the caller then cleans up after it.
void restart_point();
// One pass of the restart point up to the first tick: the play state
// every play starts from, the title and load menus, then a new game or the
// chosen save put into the world. False when the player left the game
// instead (the title cancelled, "Exit" in the load menu).
bool start_play();
// The title screen until a key: true to go on, false when cancelled.
bool show_title_screen();
// A new game: the first hero joins, the "newgame" script is queued and the
// first map prepared.
void start_new_game();
// Puts save slot (0..32) into the world.
void resume_saved_game(int32_t slot);

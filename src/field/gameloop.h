// gameloop.h - the field's main loop: one pass is one game tick (input, the
// open menus, scripts, timers, the player, the text box, the vehicle, the
// NPCs, the debug keys, a requested load, the party's death), then one map
// frame drawn, until play ends
#pragma once
#include <cstdint>

// How a game's loop ended: back to the restart point (the title and load
// menu again, or at once a new game), or the game is left.
enum class PlayEnd { restart, leave };

// The set-up before the first tick of a new or loaded game, then ticks
// until the leave test fires.
PlayEnd play_game();
// Draws one map-mode frame on dpage (also the live-preview menu's backdrop).
void draw_game_frame();
// The backdrop slice shows the text box's backdrop, else the script's, else
// nothing.
void update_backdrop_slice();
// Queues the map's "on-key" script when a key or button counts as pressed.
void trigger_onkey_script(int32_t script);

// gameloop.h - the field's main loop: one pass is one game tick (input, the
// open menus, scripts, timers, the player, the text box, the vehicle, the
// NPCs, the debug keys, a requested load, the party's death), then one map
// frame drawn, until play ends
#pragma once
#include <cstdint>

#include "presentation/mouse.h"

// How a game's loop ended: back to the restart point (the title and load
// menu again, or at once a new game), or the game is left.
enum class PlayEnd { restart, leave };

// The mouse as this tick's input read it.
extern MouseInfo mouse;

// The set-up before the first tick of a new or loaded game, then ticks
// until the leave test fires.
PlayEnd play_game();
// The set-up alone: automatic tags, a fade-in, no caption, the debug
// overlays and walking through walls off, the party's first step, fresh keys.
void begin_play();
// One tick. True when play ends, with end saying how (the play state has
// been reset then); false when the next tick follows.
bool game_tick(PlayEnd& end);
// Draws one map-mode frame on dpage (also the live-preview menu's backdrop).
void draw_game_frame();
// The backdrop slice shows the text box's backdrop, else the script's, else
// nothing.
void update_backdrop_slice();
// Queues the map's "on-key" script when a key or button counts as pressed.
void trigger_onkey_script(int32_t script);

// playstate.h - the flags by which the field's loop learns that play must
// stop or a saved game be loaded, the game tick counter, what the last
// battle left behind and the caption shown on arriving at a map
#pragma once
#include <cstdint>
#include <string>

extern int32_t party_died;         // non-zero: the party has died (or a timer ended the game)
extern int32_t quit_request;       // 0 none; 1 game over; 2 "Exit" in a load menu a script opened
extern int32_t pending_load_slot;  // save slot + 1 to load at the end of this tick; 0 none
extern int32_t lastsaveslot;       // the save slot + 1 saved or loaded last; 0 none
extern int32_t tick_count;         // game ticks, counted by the script tick; 0 when play starts
extern bool newgame_restart;       // a script asked for a new game when the loop ends
extern int32_t last_formation;     // the formation of the last battle, -1 none
// A script's request for typed text; passed to the key reader every tick
// (the value the script gave, not a truth value).
extern int32_t textinput_enabled;
// The tick length in ms: 55, changed by the debug keys within 10..160.
extern int32_t tickms;
// The script debugger's mode: bits 0-1 the display (0 off, 1 memory bars,
// 2 debugger screen, 3 single tick); value 8 steps nodes, 64 for-loop tests.
// The debug keys cycle the display.
extern int32_t script_debug_flags;

// What the loop does with the next drawn frame.
extern bool fadein_pending;    // fade in to the master palette once fadein_delay ticks have passed
extern int32_t fadein_delay;
extern bool harm_tile_flash;   // fill the next frame once with the map's harm-tile flash colour

// What the map's arrival and the battles leave for the loop and the scripts.
extern int32_t last_battle_won;          // -1 when the last battle was won, else 0
extern int32_t song_before_battle;       // the song that played when the battle began, -1 none
extern int32_t random_battle_countdown;  // steps left until a random encounter
extern int32_t mouse_enabled;            // a script asked for the mouse

// A caption drawn at the bottom left of every map frame (a script sets it,
// and the debug keys show the tick length in it).
extern std::string show_value_text;
// A caption the loop shows at the bottom of the map view while notify_ticks > 0.
extern std::string notify_text;
extern int32_t notify_ticks;

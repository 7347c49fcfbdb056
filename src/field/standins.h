// standins.h - stand-ins for field routines still to be written (text
// boxes, the quit prompt, the leader's position, the restart point of play)
// and for what the start-up asks of the script engine and the save slots:
// each records its call in standin_calls, so that tests see what the code
// asked for
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One entry per call, in order: the routine's name, then its arguments
// separated by blanks ("showtextbox 5").
extern std::vector<std::string> standin_calls;
void clear_standin_calls();

// What advance_textbox does after recording itself (the box's after-effects
// may open or close menus); empty: nothing.
extern void (*standin_advance_textbox_effect)();

void showtextbox(int32_t box);
void advance_textbox();
void quit_playing_prompt();
// The leader's position in map pixels (trail point 0).
int32_t leader_x();
int32_t leader_y();

// The save folder of the game.
void init_save_paths();
// The next frame shown fades in (the field's loop carries it out).
void request_fade_in(int32_t ticks);
// No script running, the script cache's statistics cleared, the script
// state reset.
void reset_script_state();
// Releases the scripts' value stack at exit.
void free_script_stack();
// The restart point of play: the title, the game and the title again,
// until the game is left. The stand-in leaves the game at once.
void restart_point();
// What restart_point does after recording itself; empty: nothing.
extern void (*standin_restart_point_effect)();

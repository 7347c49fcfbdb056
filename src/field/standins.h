// standins.h - stand-ins for field routines still to be written (NPC
// visibility, the caravan's sprites, text boxes, the quit prompt, the
// leader's position): each records its call in standin_calls, so that
// tests see what the code asked for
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

void refresh_caravan_sprites();
void showtextbox(int32_t box);
void advance_textbox();
void quit_playing_prompt();
// The leader's position in map pixels (trail point 0).
int32_t leader_x();
int32_t leader_y();

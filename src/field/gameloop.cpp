// gameloop.cpp
#include "field/gameloop.h"

PlayEnd play_game() { return PlayEnd::leave; }

void draw_game_frame() {}

void update_backdrop_slice() {}

void trigger_onkey_script(int32_t) {}

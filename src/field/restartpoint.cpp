// restartpoint.cpp
#include "field/restartpoint.h"

bool show_title_screen() { return false; }

void resume_saved_game(int32_t) {}

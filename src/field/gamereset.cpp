// gamereset.cpp
#include "field/gamereset.h"

void reset_game_state(std::string& caption) { caption.clear(); }

void cleanup_after_game() {}

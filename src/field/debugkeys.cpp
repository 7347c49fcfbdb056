// debugkeys.cpp
#include "field/debugkeys.h"

bool tag_debug_on = false;
bool npc_id_debug_on = false;

void handle_debug_keys() {}

void draw_tag_debug() {}

void draw_npc_id_overlay() {}

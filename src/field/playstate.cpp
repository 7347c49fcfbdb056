// playstate.cpp
#include "field/playstate.h"

// Holds plain shared state that one part of the field sets and another polls: an expired game-over
// timer or the quit prompt raises quit_request, and prepare_play clears it for the next play.
int32_t party_died = 0;
int32_t quit_request = 0;
int32_t pending_load_slot = 0;
int32_t lastsaveslot = 0;
int32_t tick_count = 0;
bool newgame_restart = false;
int32_t last_formation = -1;
int32_t textinput_enabled = 0;
int32_t tickms = 55;
int32_t script_debug_flags = 0;

bool fadein_pending = false;
int32_t fadein_delay = 0;
bool harm_tile_flash = false;

int32_t last_battle_won = 0;
int32_t song_before_battle = -1;
int32_t random_battle_countdown = 0;
int32_t mouse_enabled = 0;

std::string show_value_text;
std::string notify_text;
int32_t notify_ticks = 0;

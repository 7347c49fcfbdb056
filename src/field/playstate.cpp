// playstate.cpp
#include "field/playstate.h"

int32_t party_died = 0;
int32_t quit_request = 0;
int32_t pending_load_slot = 0;
int32_t tick_count = 0;

// fadein.h - the fade-in to the master palette that a map's arrival, a
// battle's end or a text box asks of the next frames; every loop that shows
// frames (the map, battles, shops, the title, slot menus) carries it out
#pragma once
#include <cstdint>

// The fade-in is due once ticks more frames have been shown.
void request_fade_in(int32_t ticks);
// Once per shown frame, after the page is shown: counts the delay down,
// then fades in and drops the keys pressed during the fade.
void fade_in_step();

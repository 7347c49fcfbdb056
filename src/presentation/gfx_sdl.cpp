// gfx_sdl.cpp - the SDL backend waits for the page zoom; until then its bind
// fails and the backend list goes on to the next one.
#include "presentation/gfx_sdl.h"

bool gfx_sdl_bind() { return false; }
int gfx_sdl_zoom() { return 2; }
bool gfx_sdl_smooth() { return false; }
void gfx_sdl_grab_fullscreen(bool) {}
bool gfx_sdl_windowed() { return true; }

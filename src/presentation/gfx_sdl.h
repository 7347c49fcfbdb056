// gfx_sdl.h - the SDL backend: the window, the 8-bit screen with integer
// zoom and optional smoothing, palette output, keyboard, typed text, mouse
// (with a virtual pointer while grabbed) and joysticks, over SDL 1.2.
#pragma once

struct SDL_Surface;

// The "sdl" backend's bind routine: fills every slot but gfx_printchar; true.
bool gfx_sdl_bind();

// Current settings, for the caller's information.
int gfx_sdl_zoom();
bool gfx_sdl_smooth();
bool gfx_sdl_windowed();
// Whether a grab with no rectangle takes the whole window.
void gfx_sdl_grab_fullscreen(bool on);
// Sets the backend's 256 colours on an 8-bit surface and reads them back:
// false when the surface's palette does not hold them, logged the first
// time after each gfx_init.
bool gfx_sdl_set_surface_colours(SDL_Surface* surface);

// gfx_fb.h - the frame-buffer backend, the fallback when no other window
// opens: the off-screen frame-buffer window (fbwindow.h) at zoom 1 to 4 with
// an optional letterbox border, depth 8 or 32, optional smoothing; keys and
// mouse buttons are sampled by the key-poll thread.
#pragma once

// The "fb" backend's bind routine: fills its slots (io_keybits and
// io_mousebits read the key-poll thread); true.
bool gfx_fb_bind();

// Back to the start state: options and flags at their defaults, not
// initialised, typed text and key states empty, window closed.
void gfx_fb_reset();

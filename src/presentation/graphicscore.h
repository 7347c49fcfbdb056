// graphicscore.h - between the drawing code and the backend table: showing
// a page at the window size, the output palette and its fades, the window
// title, the frames-per-second counter, and starting and stopping graphics
// (backend, backend lock, key-poll thread).
#pragma once
#include <string>

#include "presentation/masterpalettes.h"

// Start-up: the video pages, the backend (its window opened), the input
// state, the key-poll thread when the backend needs it, io_init.
void init_graphics();
// Shut-down: stops the poll thread, closes the backend, free_graphics.
void close_graphics();
// Releases every page, the font slots, the sprite cache and the value stack.
void free_graphics();

// Shows a page. A page of another size than the window (or a view onto a
// bigger page) is shown top-left on a window-sized image of colour 0.
void present_page(int page);

// The output palette: what the backend shows. setpal copies pal into it; the
// backend gets it at the next present or fade.
void setpal(const MasterPalette& pal);
const MasterPalette& output_palette();

// Fades the output palette in 32 steps of 17 ms, by at most 8 per channel
// and step, so that it ends exactly on the target.
void fadetocolor(int red, int green, int blue);
void fadetopalette(const MasterPalette& target);
void fade_in_and_mark();  // to masterpal; faded_in = true
void fade_out_and_mark(int red, int green, int blue);
extern bool faded_in;

void setwindowtitle(const std::string& title);  // remembered
void settemporarywindowtitle(const std::string& title);
const std::string& windowtitle();

// The window size in page pixels (320 x 200 at start).
int window_width();
int window_height();
// Replaces the page by a cleared one of the window size when the window
// size changed (after asking the backend for a new size); true when it did.
bool resizepage(int page);
void set_resizable(int min_width, int min_height);  // -1: 320 or 200
void set_window_size(int width, int height);
// Window 320 x 200, not resizable, every page resized.
void reset_resolution();
bool window_resizable();
// When on, every present asks the backend for a new window size.
extern bool live_resize;

// The frames-per-second counter: the text ("fps:18.2") and whether present_page draws it.
const std::string& fps_text();
extern bool show_fps;

// The backend lock: every backend call that may run while the key-poll
// thread runs takes it. Never hold it across drawing or waiting.
void lock_backend();
void unlock_backend();
struct BackendLock {
    BackendLock() { lock_backend(); }
    ~BackendLock() { unlock_backend(); }
    BackendLock(const BackendLock&) = delete;
    BackendLock& operator=(const BackendLock&) = delete;
};
bool key_poll_thread_running();

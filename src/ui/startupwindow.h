// startupwindow.h - the start-up error window: a plain 640 x 480 window
// showing a text as console text until a key is pressed, opened straight
// through SDL, for errors found before (or without) a graphics backend
//
// It opens only where it can be seen: not without a display, and not on
// SDL's dummy video driver, where a wait for a key would never end.
#pragma once
#include <string>

// The whole screen: opens the window, waits for one key (or the window being
// closed), closes it. Returns at once when there is nowhere to show it.
void startup_error_window(const std::string& text);

// Its steps. Opening draws the text and returns false (with nothing open)
// when there is no display to show it on.
bool startup_window_open(const std::string& text);
// Waits until a key is pressed or the window is closed.
void startup_window_wait_key();
void startup_window_close();

// The text as the window's lines: wrapped to 78 characters, at most 46 lines.
std::string startup_window_lines(const std::string& text);

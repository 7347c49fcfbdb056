// textinput.h - what the player typed during this tick, as 8-bit
// characters (indices into the game's 256-glyph fonts): from the backend's
// own text input, or from the key presses through built-in US layouts whose
// Alt layers reach the upper half of the font.
#pragma once
#include <string>

// Typed text only from the built-in layouts (a command-line option).
extern bool no_native_kbd;

// Builds this tick's text; refresh_keys calls it every tick except while replaying.
void update_inputtext();
// This tick's key presses through the built-in layouts.
std::string keys_to_text();
// This tick's text; logs an error when refresh_keys was not asked for text.
std::string getinputtext();

// The text as it stands, without the check (recording); and replay's setter.
const std::string& current_inputtext();
void set_inputtext(const std::string& text);

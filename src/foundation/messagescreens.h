// messagescreens.h - the message, notice and error screens.
//
// The screens are a table of operations. Until the graphics layer fills it
// they run in console form: the text goes to the terminal, and a key is
// waited for only when stdin is a terminal.
#pragma once
#include <string>

// Draws the text word-wrapped in a box centred on a video page.
void draw_centered_message(const std::string& text, int colour, int page);
// Shows the text in a centred box and waits for a key.
void show_message_wait(const std::string& text);
// Logs the text as information, then shows it with "Press any key...".
void show_notice(const std::string& text);
// Logs "error: " + text and shows the error screen. Fatal, or Escape on a
// non-fatal screen, ends the program with code 1; any other key returns.
// While a screen is showing, a further call returns at once, except that a
// fatal one is logged and ends the program with code 1.
void show_error_screen(const std::string& text, bool fatal);
void fatal_error(const std::string& text);
// For errors before the graphics layer runs (and the help and version
// texts): shows the text, waits for a key, ends the program with code 0.
[[noreturn]] void fatal_startup_error(const std::string& text);

// The whole text of the error screen: text, the advice for the kind of
// screen and the crash-report address.
std::string error_screen_message(const std::string& text, bool fatal);
bool error_screen_showing();

constexpr int kEscapeScancode = 1;

struct MessageScreenOps {
    void (*draw_centered_message)(const std::string& text, int colour, int page);
    void (*show_message_wait)(const std::string& text);
    // Shows the error screen's message and waits for a key: its scancode, or
    // 0 when no key was read.
    int (*error_screen)(const std::string& message, bool fatal);
    // Puts the game's palette and UI colours back after a non-fatal screen.
    void (*restore_game_look)();
    // Shows the text without a graphics backend and waits for one key.
    void (*startup_error_screen)(const std::string& text);
    // Console input: kEscapeScancode for Escape, 0 for any other key, -1
    // when stdin is not a terminal (nothing is waited for then).
    int (*read_console_key)();
};

// Null slots run the console form.
extern MessageScreenOps message_screen_ops;
void reset_message_screens();

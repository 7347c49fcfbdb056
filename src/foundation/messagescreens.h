// messagescreens.h - the message, notice and error screens.
//
// The screens are drawn by the layers above, through hooks. Until those are
// filled they run in console form: the text goes to the terminal, and a key
// is waited for only when stdin is a terminal.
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
// Before the graphics layer runs. The terminal that started the program
// keeps the text, so it is printed and the program ends without waiting;
// a run without a terminal shows it in the start-up window (when there is
// one) and waits for a key there.
// An error (a bad command line): logged, printed to stderr, ends with code 1.
[[noreturn]] void fatal_startup_error(const std::string& text);
// What was asked for (the help and version texts): stdout, ends with code 0.
[[noreturn]] void show_startup_text(const std::string& text);

// The whole text of the error screen: text, the advice for the kind of
// screen and the crash-report address.
std::string error_screen_message(const std::string& text, bool fatal);
bool error_screen_showing();

constexpr int kEscapeScancode = 1;

struct MessageScreenHooks {
    void (*draw_centered_message)(const std::string& text, int colour, int page);
    void (*show_message_wait)(const std::string& text);
    // Shows the error screen's message and waits for a key: its scancode, or
    // 0 when no key was read; kErrorScreenNotShown runs the console form.
    int (*error_screen)(const std::string& message, bool fatal);
    // Puts the game's palette and UI colours back after a non-fatal screen
    // (the screen itself shows the built-in default look).
    void (*restore_game_look)();
    // Shows the text in a window of its own, without a graphics backend, and
    // waits for one key; for runs that have no terminal.
    void (*startup_error_screen)(const std::string& text);
};

// What an error screen hook returns when it cannot show the screen (before
// the graphics layer runs): the console form is used instead.
constexpr int kErrorScreenNotShown = -1;

// Null slots run the console form.
extern MessageScreenHooks message_screen_hooks;
// Empties the slots and marks no screen showing.
void reset_message_screens();

// The console forms, which the drawn screens fall back on while there is
// nothing to draw them on. The message is printed to stdout; the waiting
// form then waits for a console key. The error screen prints its message to
// stderr and returns the console key (0 for none): a fatal one waits for no
// key, and shows the start-up window instead when no terminal started the
// program.
void console_message(const std::string& text);
void console_message_wait(const std::string& text);
int console_error_screen(const std::string& message, bool fatal);

// The console's key: kEscapeScancode for Escape, 0 for any other key, -1
// when stdin is not a terminal (nothing is waited for then). Tests put
// their own reader in; null restores the terminal.
using ConsoleKeyReader = int (*)();
void set_console_key_reader(ConsoleKeyReader reader);
// Whether a terminal started the program (stdin, stdout or stderr is one).
// Tests put their own answer in; null restores the real check.
using TerminalCheck = bool (*)();
void set_terminal_check(TerminalCheck check);

// keyboard.h - the key states every loop reads once per tick: the backend's
// keys with auto-repeat, the filtered Alt key, the quit pseudo-key and the
// global key chords; waiting for and testing keys; the key-poll thread for
// backends that only report which keys are down.
//
// A key-state word: bit 0 held, bit 1 new press (or auto-repeat, from
// keyval), bit 2 pressed this tick (never set by auto-repeat). So keyval > 0
// means held and keyval > 1 pressed or repeating.
#pragma once
#include <atomic>
#include <cstdint>

// Scancodes with a meaning of their own here (PC set-1 numbering, 0..127).
enum : int {
    kQuitKey = -1,  // the quit pseudo-key
    kScEsc = 1,
    kScOne = 2,    // digits 1..9 are 2..10
    kScZero = 11,
    kScMinus = 12,
    kScEquals = 13,  // and plus
    kScBackspace = 14,
    kScLeftBracket = 26,
    kScRightBracket = 27,
    kScEnter = 28,
    kScCtrl = 29,  // either Ctrl
    kScBackquote = 41,
    kScLeftShift = 42,
    kScRightShift = 54,
    kScAlt = 56,  // either Alt, unfiltered
    kScSpace = 57,
    kScCapsLock = 58,
    kScF1 = 59,  // help on every screen that has one
    kScF2 = 60,
    kScF3 = 61,
    kScF4 = 62,
    kScF5 = 63,
    kScF6 = 64,
    kScF7 = 65,
    kScF8 = 66,
    kScF9 = 67,
    kScF10 = 68,
    kScNumLock = 69,
    kScScrollLock = 70,
    kScHome = 71,
    kScUp = 72,
    kScPageUp = 73,
    kScNumpadMinus = 74,
    kScLeft = 75,
    kScRight = 77,
    kScNumpadPlus = 78,
    kScEnd = 79,
    kScDown = 80,
    kScPageDown = 81,
    kScInsert = 82,
    kScDelete = 83,
    kScF11 = 87,
    kScF12 = 88,
    kScShift = 97,  // either Shift
    kScLeftAlt = 98,
    kScRightAlt = 99,
    kScLeftCtrl = 100,
    kScRightCtrl = 101,
    kScFilteredAlt = 119,  // Alt, reporting its press when released alone
};
constexpr int kScancodes = 128;

// The per-tick update; text_input: whether this tick wants typed text.
void refresh_keys(bool text_input);
// The key's state this tick with auto-repeat applied (delay and interval in
// ms, 0 for the defaults); kQuitKey gives the quit pseudo-key unchanged.
int32_t keyval(int scancode, int repeat_delay = 0, int repeat_interval = 0);
void clearkey(int scancode);
void setkeyrepeat(int repeat_delay, int repeat_interval);
// The next refresh_keys ends the program.
void request_quit();
// The backend's close callback; safe from any thread.
void post_close_request();

// The first key from 1 to 127 pressed or repeating (the unfiltered Alt keys
// skipped); else, with check_joystick, 127 + the highest button of joystick 0
// that is down; else 0.
int anykeypressed(bool check_joystick);
// Runs ticks until a key (or, after three ticks, a joystick button) is pressed.
int waitforanykey();
// Whether a key or mouse button was pressed, straight from the backend,
// without running a tick; the key states are left alone.
bool interrupting_keypress();
bool enter_or_space();
bool copy_shortcut();   // Ctrl+Insert, Shift+Delete, Ctrl+C
bool paste_shortcut();  // Ctrl+V, Shift+Insert

// The default io_keybits of a backend served by the key-poll thread: the
// poll thread's keys, their new-press bits then cleared. Call under the
// backend lock.
void keybits_from_poll_thread(int32_t* keys);
// The key-poll thread: every 25 ms, the backend's keys and mouse buttons.
void key_poll_thread(std::atomic<bool>* stop);

// Milliseconds since the previous refresh_keys (0..255); replay sets it.
int key_tick_length();
void set_key_tick_length(int ms);
// This tick's key-state words of scancodes 0..127, for recording and replay.
int32_t* key_states();
// What the last refresh_keys asked for.
bool text_input_requested();

// Keys, held times, the poll thread's keys, the quit and close flags and the
// mouse click words back to their start; the tick clock starts now.
void clear_input_state();

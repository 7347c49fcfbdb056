// fbwindow.h - an off-screen frame-buffer window: one window with a directly
// addressable pixel buffer (one page), a 256-colour palette, a title, a
// pointer, key-down tests by scancode, a queue of window events, pending
// key codes and joysticks.
//
// Nothing reaches a display: the image last copied to the window is kept,
// and every input comes from the fbwin_inject_* routines (tests, or anything
// else that feeds the player). Each routine takes the window's own lock and
// never calls out, so a backend may call it from any thread while it holds
// its own lock, and a test may inject meanwhile.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class FbEventKind { key_press, key_repeat, key_release, focus_in, focus_out };

// A window event. Key events carry the scancode (PC set 1, 0..127; Alt and
// Ctrl are the combined 56 and 29) and the character typed, 0 for none.
struct FbEvent {
    FbEventKind kind;
    int scancode;
    int character;
};

constexpr int kFbCloseKeyCode = 27647;  // the pending key code of the window's close button
constexpr int kFbJoystickAxes = 8;
constexpr int kFbMaxJoysticks = 16;

// The frame buffer while locked. Rows are pitch bytes apart; a pixel is
// depth / 8 bytes. pixels is null when no window is open.
struct FbBuffer {
    uint8_t* pixels;
    int width, height, pitch, depth;
};

// ---- What a backend calls ----------------------------------------------------

// Opens (or reopens) the window. Sizes from 1 to 4096, depth 8, 24 or 32, and
// exactly one page; anything else leaves no window and returns false.
bool fbwin_open(int width, int height, int depth, int pages, bool fullscreen);
void fbwin_close();
bool fbwin_is_open();
// Between lock and unlock only the caller writes the buffer.
FbBuffer fbwin_lock();
void fbwin_unlock();
// Shows the buffer: its bytes become the window's image.
void fbwin_copy_to_window();
void fbwin_set_palette(int index, int red, int green, int blue);
void fbwin_set_title(const std::string& title);
bool fbwin_key_down(int scancode);
// Takes the oldest window event; false when none is queued.
bool fbwin_next_event(FbEvent* ev);
// Takes the oldest pending key code; 0 when none.
int fbwin_next_keycode();
// The pointer in window pixels; false while it is outside the window (or no
// window is open), leaving the outputs untouched.
bool fbwin_get_pointer(int* x, int* y, int* wheel, int* buttons);
void fbwin_set_pointer(int x, int y);  // kept inside the window
void fbwin_show_pointer(bool visible);
void fbwin_clip_pointer(bool clip);  // on: the pointer cannot leave the window
// Joystick n: buttons (bit 0 = button 1) and eight axes in -1..1; false
// unless a joystick n was attached.
bool fbwin_read_joystick(int n, int* buttons, float* axes);
std::string fbwin_driver_name();

// ---- Driving it ---------------------------------------------------------------

// No window, no queued events or codes, keys up, no joysticks, pointer
// outside and shown, empty title, black palette, counters at 0.
void fbwin_reset();
// Queues a key event; a press marks the key down and a release up.
void fbwin_inject_key(FbEventKind kind, int scancode, int character = 0);
// Marks a key down or up without any event.
void fbwin_set_key_down(int scancode, bool down);
void fbwin_inject_focus(bool gained);
void fbwin_inject_keycode(int code);
// Moves the pointer into the window (clamped to it) with the wheel and buttons.
void fbwin_inject_pointer(int x, int y, int wheel, int buttons);
void fbwin_pointer_leaves();
void fbwin_attach_joystick(int n, int buttons, const float* axes);
void fbwin_detach_joystick(int n);

// What the window shows and was told.
struct FbWindowInfo {
    bool open;
    int width, height, depth, pages;
    bool fullscreen;
    std::string title;
    bool pointer_visible;
    bool pointer_clipped;
    bool pointer_inside;
    int pointer_x, pointer_y;
    int opens;   // fbwin_open calls that opened a window
    int copies;  // images copied to the window
    bool locked;
};
FbWindowInfo fbwin_info();
// The last image copied to the window: height rows of pitch bytes.
std::vector<uint8_t> fbwin_last_image();
// A pixel of the last image: the palette index at depth 8, else 0xRRGGBB
// (and the top byte at depth 32); 0 outside the image.
uint32_t fbwin_last_pixel(int x, int y);
uint32_t fbwin_palette_entry(int index);  // 0xRRGGBB

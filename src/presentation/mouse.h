// mouse.h - the mouse as screens and scripts see it: position, clicks since
// the last read, dragging, the pointer's visibility, and confining the
// pointer to a rectangle that the player can leave with Scroll Lock.
#pragma once
#include <cstdint>

struct MouseInfo {
    int32_t x, y;        // page pixels
    int32_t clicks;      // buttons pressed since the previous read: bit 0 left, 1 right, 2 middle
    int32_t buttons;     // held now, including any clicked since the previous read
    int32_t wheel;       // as the backend reports it
    int32_t dragging;    // the button bit being dragged, 0 when none
    int32_t clickstart_x, clickstart_y;  // where the dragged button went down
};

bool have_mouse();
void hide_mouse_cursor();
// Shows the pointer and frees it, leaving the rectangle and the title as they are.
void show_mouse_cursor();
MouseInfo read_mouse();
void move_mouse(int x, int y);
// Confines the pointer; all four -1 free it. With the sdl and fb backends
// the window title tells the player how to get out.
void set_mouse_rect(int xmin, int xmax, int ymin, int ymax);

// The default io_mousebits of a backend served by the key-poll thread.
// Call under the backend lock.
void mousebits_from_poll_thread(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clicks);
// The key-poll thread's mouse reading: buttons newly down count as clicks
// until the next read. Call under the backend lock.
void mouse_poll_thread_buttons(int32_t buttons);
void clear_mouse_click_words();  // under the backend lock

// Whether a rectangle is set (also while the player has freed the pointer).
bool mouse_rect_active();
// Scroll Lock: frees the pointer until the next click in the window.
void release_mouse_rect_by_user();
// Drag and rectangle state back to the start.
void reset_mouse_state();

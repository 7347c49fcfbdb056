// mouse.cpp
#include "presentation/mouse.h"

#include <string>

#include "presentation/gfxbackend.h"
#include "presentation/graphicscore.h"

namespace {

constexpr char kFreeMouseHint[] = " (ScrlLock to free mouse)";

// Drag state carried from one read to the next: the held button's bit, and the position of the
// latest click, which becomes the drag's start if the button is still down at the next read.
int32_t drag_button = 0;
int32_t drag_start_x = 0, drag_start_y = 0;

// The rectangle last asked for under fb or sdl. The edges outlive a release, so that the next
// click can put the same rectangle back.
int rect_xmin = -1, rect_xmax = -1, rect_ymin = -1, rect_ymax = -1;
bool rect_active = false;
bool rect_released = false;

// Shared with the key-poll thread, under the backend lock.
int32_t poll_clicks = 0;
int32_t poll_last_buttons = 0;

void update_drag(const MouseInfo& m) {
    // A click on the dragged button also ends the drag: it was let go and pressed again between
    // two reads, so a new start must be recorded.
    if (drag_button && ((m.clicks & drag_button) || !(m.buttons & drag_button))) {
        drag_button = 0;
        drag_start_x = 0;
        drag_start_y = 0;
    }
    if (drag_button) return;
    // Tries bits 1, 2 and 4. A left press at (10, 20) first arrives as a click and just stores
    // that point; if the next read shows the button held with no new click, dragging becomes 1 and
    // still starts at (10, 20).
    for (int32_t bit = 1; bit <= 4; bit <<= 1) {
        if (m.clicks & bit) {
            drag_start_x = m.x;
            drag_start_y = m.y;
        } else if (m.buttons & bit) {
            drag_button = bit;
            break;
        }
    }
}

}  // namespace

bool have_mouse() { return true; }

void hide_mouse_cursor() { gfx_backend_slots.io_setmousevisibility(0); }

void show_mouse_cursor() {
    gfx_backend_slots.io_setmousevisibility(1);
    gfx_backend_slots.io_mouserect(-1, -1, -1, -1);
}

MouseInfo read_mouse() {
    MouseInfo m{};
    {
        BackendLock lock;
        gfx_backend_slots.io_mousebits(&m.x, &m.y, &m.wheel, &m.buttons, &m.clicks);
    }
    update_drag(m);
    // A click in the window takes back a pointer the player freed.
    if (m.clicks && rect_active && rect_released) set_mouse_rect(rect_xmin, rect_xmax, rect_ymin, rect_ymax);
    m.dragging = drag_button;
    m.clickstart_x = drag_start_x;
    m.clickstart_y = drag_start_y;
    return m;
}

void move_mouse(int x, int y) { gfx_backend_slots.io_setmouse(x, y); }

void set_mouse_rect(int xmin, int xmax, int ymin, int ymax) {
    if (gfxbackend == "fb" || gfxbackend == "sdl") {
        // The stored edges are left alone here, because release_mouse_rect_by_user needs them
        // afterwards.
        if (xmin == -1 && xmax == -1 && ymin == -1 && ymax == -1) {
            rect_active = false;
            settemporarywindowtitle(windowtitle());
        } else {
            rect_xmin = xmin;
            rect_xmax = xmax;
            rect_ymin = ymin;
            rect_ymax = ymax;
            rect_active = true;
            rect_released = false;
            settemporarywindowtitle(windowtitle() + kFreeMouseHint);
        }
    }
    BackendLock lock;
    gfx_backend_slots.io_mouserect(xmin, xmax, ymin, ymax);
}

void release_mouse_rect_by_user() {
    // This call clears rect_active, so both flags have to be set after it.
    set_mouse_rect(-1, -1, -1, -1);
    rect_active = true;
    rect_released = true;
}

bool mouse_rect_active() { return rect_active; }

void mousebits_from_poll_thread(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clicks) {
    gfx_backend_slots.io_getmouse(x, y, wheel, buttons);
    *clicks = (*buttons & ~poll_last_buttons) | poll_clicks;
    // Saved before the clicks are merged into *buttons, so the next comparison uses the real
    // state. A left press and release between reads leaves poll_clicks 1 and buttons 0, and is
    // reported as clicks 1, buttons 1.
    poll_last_buttons = *buttons;
    poll_clicks = 0;
    *buttons |= *clicks;
}

void mouse_poll_thread_buttons(int32_t buttons) {
    // Clicks pile up by OR until a read takes them, so a press shorter than the time between reads
    // is not lost.
    poll_clicks |= buttons & ~poll_last_buttons;
    poll_last_buttons = buttons;
}

void clear_mouse_click_words() {
    poll_clicks = 0;
    poll_last_buttons = 0;
}

void reset_mouse_state() {
    drag_button = 0;
    drag_start_x = drag_start_y = 0;
    rect_xmin = rect_xmax = rect_ymin = rect_ymax = -1;
    rect_active = rect_released = false;
}

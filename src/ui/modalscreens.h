// modalscreens.h - what every modal screen does round its own frame loop:
// the screen it interrupts kept on a spare page as the background of each
// frame, the key state refreshed on entry and exit, and the panels that
// slide up from below the screen and back down
#pragma once
#include <cstdint>

struct Slice;

struct ModalScreen {
    int32_t background = -1;           // the spare page holding the interrupted screen
    int32_t caller_vpage = 0, caller_dpage = 0;  // given back on closing
};

// Panels slide 20 pixels per 17 ms frame and ignore keys for 25 frames, so
// that a key still held from the screen below does not close them at once.
constexpr int32_t kPanelSlideStep = 20;
constexpr int kPanelTickMs = 17;
constexpr int kPanelQuietFrames = 25;

// Copies the shown page to a spare 320 x 200 page and refreshes the keys,
// so that the key that opened the screen is not seen again.
ModalScreen open_modal_screen();
// Refreshes the keys (the closing key stays with this screen), sets a short
// deadline for the tick of the caller's that this screen interrupted, gives
// the caller its page numbers back with the interrupted screen on the shown
// one, and frees the spare page.
void close_modal_screen(ModalScreen& screen);
// The interrupted screen onto a page, as the background of a frame.
void draw_modal_background(const ModalScreen& screen, int32_t page);

// Whether the backend says the window has lost the input focus.
bool window_lost_focus();

// One frame's step of a panel sliding up: its Y 20 pixels nearer 0.
void slide_panel_up(Slice* root);
// The panel sliding back down, 20 pixels per 17 ms frame until it is below
// the screen; draw_frame draws and shows each frame.
void slide_panel_down(Slice* root, void (*draw_frame)(void* context), void* context);

// modalscreens.cpp
#include "ui/modalscreens.h"

#include <algorithm>

#include "presentation/frametiming.h"
#include "presentation/gfxbackend.h"
#include "presentation/keyboard.h"
#include "presentation/videopages.h"
#include "ui/slices.h"

namespace {

constexpr int32_t kPageWidth = 320;
constexpr int32_t kPageHeight = 200;

}  // namespace

ModalScreen open_modal_screen() {
    ModalScreen screen;
    screen.caller_vpage = vpage;
    screen.caller_dpage = dpage;
    screen.background = allocatepage(kPageWidth, kPageHeight);
    copypage(vpage, screen.background);
    refresh_keys(false);
    return screen;
}

void close_modal_screen(ModalScreen& screen) {
    refresh_keys(false);
    // A caller opens its screen in the middle of a tick of its own, whose
    // dowait comes next; this screen's frames used up its deadline.
    setwait(kPanelTickMs);
    vpage = screen.caller_vpage;
    dpage = screen.caller_dpage;
    if (screen.background >= 0) {
        copypage(screen.background, vpage);
        freepage(screen.background);
    }
    screen.background = -1;
}

void draw_modal_background(const ModalScreen& screen, int32_t page) { copypage(screen.background, page); }

bool window_lost_focus() {
    WindowState* state = gfx_backend_slots.gfx_getwindowstate ? gfx_backend_slots.gfx_getwindowstate() : nullptr;
    return state && state->focused == 0;
}

void slide_panel_up(Slice* root) { root->Y = std::max(0, root->Y - kPanelSlideStep); }

void slide_panel_down(Slice* root, void (*draw_frame)(void* context), void* context) {
    // The last frame has the panel wholly below the screen: only the
    // interrupted screen shows.
    while (root->Y <= kPageHeight) {
        setwait(kPanelTickMs);
        root->Y += kPanelSlideStep;
        draw_frame(context);
        dowait();
    }
}

// messageboxes.cpp
#include "ui/messageboxes.h"

#include "foundation/messagescreens.h"
#include "foundation/textutil.h"
#include "presentation/frame.h"
#include "presentation/frametiming.h"
#include "presentation/gfxbackend.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/masterpalettes.h"
#include "presentation/presentationhooks.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"
#include "ui/boxes.h"

namespace {

constexpr int kMessageBoxStyle = 3;   // as centerbox counts styles
constexpr int kLineHeight = 10;
constexpr int kErrorScreenPage = 0;
constexpr int kKeyDelayMs = 200;      // a key already held is not taken as the answer

}  // namespace

bool message_screens_can_draw() { return current_backend() != nullptr && !vpages.empty() && vpages[0]; }

void draw_message_box(const std::string& text, int colour, int page) {
    if (!message_screens_can_draw()) {
        console_message(text);
        return;
    }
    const Frame* f = page_frame(page, "draw_centered_message");
    if (!f) return;
    StrArray lines;
    split_text(word_wrap(text, (f->w - 20) / 8), lines, "\n");
    const int n = lines.count();
    centerbox(f->w / 2, f->h / 2, f->w - 10, kLineHeight * n + 16, kMessageBoxStyle, page);
    for (int i = 0; i < n; ++i)
        print_outlined(lines[i], 10, f->h / 2 - 5 * n + kLineHeight * i, colour, page, true);
}

void show_message_box_wait(const std::string& text) {
    if (!message_screens_can_draw()) {
        console_message_wait(text);
        return;
    }
    if (!faded_in) setpal(masterpal);
    draw_message_box(text, ui_colour(kUiText), vpage);
    present_page(vpage);
    waitforanykey();
}

// The message says which keys do what; the caller acts on the key.
int show_error_box(const std::string& message, bool) {
    if (!message_screens_can_draw()) return kErrorScreenNotShown;
    // The game's own palette or colours may be what went wrong: the screen
    // uses the built-in ones, and the game's are put back afterwards.
    const MasterPalette shown_before = output_palette();
    MasterPalette look;
    load_default_master_palette(look);
    setpal(look);
    use_default_ui_colours();
    clearpage(kErrorScreenPage);
    draw_message_box(message, ui_colour(kUiText), kErrorScreenPage);
    present_page(kErrorScreenPage);
    setwait(kKeyDelayMs);
    dowait();
    const int key = waitforanykey();
    // With no game data to put the game's look back, the palette on screen
    // at least returns.
    if (!message_screen_hooks.restore_game_look) setpal(shown_before);
    return key;
}

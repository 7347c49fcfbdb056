// textpanel.cpp
#include "ui/textpanel.h"

#include <algorithm>

#include "foundation/boundedarray.h"
#include "presentation/graphicscore.h"
#include "presentation/presentationhooks.h"
#include "presentation/videopages.h"
#include "ui/boxes.h"
#include "ui/listmenus.h"
#include "ui/menustate.h"
#include "ui/rectslices.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"
#include "ui/textslices.h"
#include "ui/valueedit.h"

namespace {

// Builds, edits, scrolls and draws a panel of wrapped text. Opening nests a root, a margin
// container, a box and a text slice, and keeps a pointer to the text slice's data, which the other
// functions then share. Clamping wraps the text afresh to learn its line count, while the scroll
// bar uses the count last stored by a wrap.
constexpr int32_t kTrue = -1;
constexpr int32_t kPanelMargin = 4;
constexpr int32_t kPanelPadding = 8;
constexpr int32_t kCharWidth = 8;

void set_padding(Slice* sl, int32_t pad) {
    sl->PaddingTop = sl->PaddingLeft = sl->PaddingRight = sl->PaddingBottom = pad;
}

}  // namespace

void open_text_panel(TextPanel& panel, const std::string& text, int32_t box_style) {
    panel.screen = open_modal_screen();
    panel.root = NewSliceByType(slRoot);
    panel.root->Y = 200;  // below the screen, to slide up
    Slice* margin = NewSliceByType(slContainer, panel.root);
    margin->Fill = kTrue;
    set_padding(margin, kPanelMargin);
    panel.box = NewRectangleSlice(margin);
    panel.box->Fill = kTrue;
    set_padding(panel.box, kPanelPadding);
    ChangeRectangleSlice(panel.box, box_style);
    TextSliceData dat;
    dat.s = text;
    dat.wrap = kTrue;
    dat.line_limit = kTextPanelLines;
    panel.text = NewTextSlice(panel.box, dat);
    panel.text->Fill = kTrue;
    // Points into the text slice, so it is valid only until the root is deleted.
    panel.dat = GetTextSliceData(panel.text);
}

void text_panel_edit_look(TextPanel& panel) {
    panel.dat->show_insert = kTrue;
    ChangeRectangleSlice(panel.box, -2, ui_colour(kUiBackground), ui_colour(box_edge_word(0)), 0);
}

int32_t edit_text_panel(TextPanel& panel) {
    return edit_text(panel.dat->s, panel.dat->insert, kTextPanelMaxLength, kTextPanelLines,
                     std::max(1, panel.text->Width / kCharWidth));
}

int32_t text_panel_line_count(TextPanel& panel) {
    StrArray lines;
    // Called for its side effect of storing line_count; the lines themselves are dropped.
    WrapTextSlice(panel.text, lines);
    return panel.dat->line_count;
}

void text_panel_follow_cursor(TextPanel& panel, int32_t cursor_line) {
    int32_t& first = panel.dat->first_line;
    first = std::min(first, cursor_line - 1);
    first = std::max(first, cursor_line - kTextPanelLines + 2);
}

void text_panel_clamp(TextPanel& panel) {
    int32_t& first = panel.dat->first_line;
    // A text of 30 lines allows a first line up to 12; one of 18 or fewer stays at 0.
    first = std::clamp(first, 0, std::max(0, text_panel_line_count(panel) - kTextPanelLines));
}

void draw_text_scrollbar(const TextSliceData& dat, int32_t lines_shown, int32_t page) {
    MenuState bar;
    bar.first = 0;
    bar.last = dat.line_count - 1;
    bar.top = dat.first_line;
    bar.size = lines_shown - 1;  // the bar counts the lines the text shows
    draw_fullscreen_scrollbar(bar, 0, page);
}

void draw_text_panel(void* context) {
    TextPanel& panel = *static_cast<TextPanel*>(context);
    const int32_t page = vpage;
    draw_modal_background(panel.screen, page);
    DrawSlice(panel.root, page);
    // Drawn after the slices, whose drawing wraps the text and so refreshes line_count.
    draw_text_scrollbar(*panel.dat, kTextPanelLines, page);
    present_page(page);
}

void close_text_panel(TextPanel& panel) {
    // The slide calls draw_text_panel with this panel, so the slices and the kept screen must
    // still exist; both are released afterwards.
    slide_panel_down(panel.root, draw_text_panel, &panel);
    DeleteSlice(&panel.root);
    close_modal_screen(panel.screen);
}

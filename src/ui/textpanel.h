// textpanel.h - the panel of wrapped text that the help viewer and the text
// block editor slide up over the screen they interrupt: 18 lines in a box
// inside a 4-pixel margin, with a scroll bar over the whole screen
#pragma once
#include <cstdint>
#include <string>

#include "ui/modalscreens.h"

struct Slice;
struct TextSliceData;

constexpr int32_t kTextPanelLines = 18;
constexpr int32_t kTextPanelMaxLength = 32767;  // what the editor takes

struct TextPanel {
    ModalScreen screen;
    Slice* root = nullptr;
    Slice* box = nullptr;
    Slice* text = nullptr;
    TextSliceData* dat = nullptr;  // the text, its insertion point and first line
};

// Keeps the shown screen as the background and builds the panel below the
// screen, to slide up: the box in the box style around the text.
void open_text_panel(TextPanel& panel, const std::string& text, int32_t box_style);
// The editing look: a fill of the UI background in the edge of box style 0,
// and the insertion cursor shown.
void text_panel_edit_look(TextPanel& panel);
// One frame of editing the text with the keys; the wrapped line holding the
// insertion point.
int32_t edit_text_panel(TextPanel& panel);
// The lines of the text as the panel wraps it now.
int32_t text_panel_line_count(TextPanel& panel);
// The first line shown keeps one line of context round the cursor line.
void text_panel_follow_cursor(TextPanel& panel, int32_t cursor_line);
// first_line kept within 0 .. the last full page.
void text_panel_clamp(TextPanel& panel);
// The scroll bar over the whole screen (box style 0) of a wrapped text
// that shows lines_shown lines from its first line.
void draw_text_scrollbar(const TextSliceData& dat, int32_t lines_shown, int32_t page);
// One frame on the shown page: background, panel, scroll bar; then shown.
void draw_text_panel(void* panel);
// Slides the panel down, frees it and gives the screen back.
void close_text_panel(TextPanel& panel);

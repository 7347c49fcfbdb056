// textprint.h - drawing marked-up text onto Frames and video pages
#pragma once
#include <cstdint>
#include <string>

#include "presentation/textlayout.h"

struct Frame;
struct Palette16;

// Draws characters 0 .. endchar-1 of text at (x, y), wrapped at wide, in
// state.font: each line's outline (or shadow) layer first, its glyphs
// after the next line's outlines. pal null: the font's own palette. After
// the call the state holds the pen position, font, colours and charnum reached.
void printstr(Frame* dest, PrintStrState& state, const std::string& text, int32_t endchar, int32_t x, int32_t y,
              int32_t wide, const Palette16* pal, bool withtags, bool withnewlines);
// Fills the state's local palette from pal (or the state's colours alone).
void render_text(PrintStrState& state, const Palette16* pal);
// Applies the line to the state and, when draw is set, draws its glyphs of
// the layer (0 outline or shadow, 1 main). Characters of layer 1 also go to
// the backend's text console when it has one (dest not null).
void draw_text_line(Frame* dest, PrintStrState& state, int layer, const TextLine& line, bool draw);

// The current text colours of the page printers.
void set_text_color(int32_t foreground, int32_t background);
int32_t text_foreground();
int32_t text_background();

void print_with_font(Frame* dest, const std::string& text, int32_t x, int32_t y, int32_t wide, int32_t fontnum,
                     bool withtags, bool withnewlines);
// Font 0 on vpages(page), unlimited width, newlines drawn as glyphs.
void print_plain(const std::string& text, int32_t x, int32_t y, int32_t page, bool withtags = true);
// Sets the text colours to (colour, 0), then prints in the outlined font 1.
void print_outlined(const std::string& text, int32_t x, int32_t y, int32_t colour, int32_t page,
                    bool withtags = true);

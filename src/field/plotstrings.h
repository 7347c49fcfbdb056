// plotstrings.h - the script strings: 100 texts that scripts place on the
// field's screen, and that timers fill with their remaining time; and their
// drawing on every field frame
#pragma once
#include <array>
#include <cstdint>
#include <string>

constexpr int kPlotStrings = 100;  // ids 0..99

// Bits of PlotString::bits.
constexpr int32_t kPlotStringShown = 1;
constexpr int32_t kPlotStringPlain = 2;  // the plain font on bgcol, else outlined in col

struct PlotString {
    std::string text;
    int32_t x = 0;  // screen pixels
    int32_t y = 0;
    int32_t col = 0;    // master palette index
    int32_t bgcol = 0;
    int32_t bits = 0;
};

extern std::array<PlotString, kPlotStrings> plotstrings;

// Draws every shown string on the drawn page: plain text in its colour on
// bgcol with kPlotStringPlain, else outlined in its colour.
void draw_plotstrings();
// The current text colours become UI colour 13 on colour 0, and so does
// every string's colour (a new or loaded game, reloaded UI colours, or a
// saved game that brought in strings of another palette).
void reset_plotstrings_color();

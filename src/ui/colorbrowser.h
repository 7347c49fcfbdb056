// colorbrowser.h - picking one of the 256 master-palette colours from a
// 16 x 16 grid of squares, and the grid's cell arithmetic
#pragma once
#include <cstdint>

struct XYPair {
    int32_t x, y;
};

// The chosen colour (Enter or Space), or start_colour when cancelled (Esc).
// The arrows move the cursor, wrapping at the edges; F1 shows the help.
int32_t color_browser(int32_t start_colour);

// Cell n of a width x height grid, row by row; n is wrapped into the grid,
// so -1 is the last cell. An empty grid gives 0, 0.
XYPair xy_from_int(int32_t n, int32_t width, int32_t height);
// The cell at x, y, clamped into the grid.
int32_t int_from_xy(int32_t x, int32_t y, int32_t width, int32_t height);

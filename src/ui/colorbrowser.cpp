// colorbrowser.cpp
#include "ui/colorbrowser.h"

#include <utility>

#include "foundation/numbers.h"
#include "presentation/drawing.h"
#include "presentation/frametiming.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/videopages.h"
#include "ui/boxes.h"
#include "ui/helpviewer.h"

namespace {

// Runs a key loop that moves a cursor over a grid of colours, drawing each frame on dpage and then
// swapping it with vpage. The cursor is held as column and row, and converted from the colour
// number on entry and back to it on acceptance. Because the swaps leave the two global page
// numbers in either order, they are saved at the start and restored at the end.
constexpr int kTickMs = 55;
constexpr int kGrid = 16;
constexpr int kSquare = 12;
constexpr int kGridLeft = 64;

bool pressed(int scancode) { return keyval(scancode) > 1; }

void draw_grid(XYPair cursor, int blink, int page) {
    clearpage(page);
    for (int i = 0; i < kGrid * kGrid; ++i)
        rectangle_page(kGridLeft + kSquare * (i % kGrid), kSquare * (i / kGrid), kSquare, kSquare, i, page);
    // Filling the box with the square's own colour leaves just the edge to stand out.
    const int c = int_from_xy(cursor.x, cursor.y, kGrid, kGrid);
    edgebox(kGridLeft + kSquare * cursor.x, kSquare * cursor.y, kSquare, kSquare, c, blink, page, kBoxSolid,
            kBoxEdgeOnly);
}

}  // namespace

XYPair xy_from_int(int32_t n, int32_t width, int32_t height) {
    const int64_t cells = int64_t(width) * height;
    if (width <= 0 || height <= 0) return {0, 0};
    // In a 16 x 16 grid 255 gives column 15, row 15, and 256 wraps to 0, 0.
    const int64_t m = wrap_add_longint(n, 0, cells - 1, 0);
    return {static_cast<int32_t>(m % width), static_cast<int32_t>(m / width)};
}

int32_t int_from_xy(int32_t x, int32_t y, int32_t width, int32_t height) {
    const int64_t cells = int64_t(width) * height;
    // Only the finished cell number is clamped, not each axis: x = 16, y = 0 in a 16 x 16 grid
    // gives 16, the first cell of the next row.
    return static_cast<int32_t>(limit_longint(int64_t(y) * width + x, 0, max_longint(cells - 1, 0)));
}

int32_t color_browser(int32_t start_colour) {
    const int32_t saved_vpage = vpage, saved_dpage = dpage;
    XYPair cursor = xy_from_int(start_colour, kGrid, kGrid);
    int blink = 0;
    int32_t result = start_colour;
    refresh_keys(false);
    for (;;) {
        setwait(kTickMs);
        refresh_keys(false);
        if (pressed(kScEsc)) break;
        if (pressed(kScF1)) show_help("color_browser");
        if (enter_or_space()) {
            result = int_from_xy(cursor.x, cursor.y, kGrid, kGrid);
            break;
        }
        if (pressed(kScUp)) cursor.y = wrap_add(cursor.y, 0, kGrid - 1, -1);
        if (pressed(kScDown)) cursor.y = wrap_add(cursor.y, 0, kGrid - 1, 1);
        if (pressed(kScLeft)) cursor.x = wrap_add(cursor.x, 0, kGrid - 1, -1);
        if (pressed(kScRight)) cursor.x = wrap_add(cursor.x, 0, kGrid - 1, 1);
        draw_grid(cursor, blink, dpage);
        // The edge steps through all 256 colours, one a tick, which takes about 14 seconds.
        blink = (blink + 1) % 256;
        std::swap(vpage, dpage);
        present_page(vpage);
        dowait();
    }
    refresh_keys(false);
    vpage = saved_vpage;
    dpage = saved_dpage;
    return result;
}

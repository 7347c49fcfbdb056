// slicehighlight.cpp
#include "field/slicehighlight.h"

#include <algorithm>
#include <utility>

#include "presentation/presentationhooks.h"
#include "presentation/drawing.h"
#include "presentation/frametiming.h"
#include "presentation/graphicscore.h"
#include "presentation/videopages.h"
#include "ui/gridslices.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"

namespace {

int32_t phase = 0;

// A dashed line of len pixels from (x, y), stepping by (dx, dy).
void dashed_line(int64_t x, int64_t y, int dx, int dy, int64_t len, int32_t page) {
    const int32_t colours[3] = {-1, ui_colour(13), ui_colour(0)};
    for (int64_t i = 0; i < len; ++i) {
        const int32_t c = colours[(phase + i) % 3];
        const int64_t px = x + dx * i, py = y + dy * i;
        if (c < 0 || px < INT32_MIN || px > INT32_MAX || py < INT32_MIN || py > INT32_MAX) continue;
        putpixel(int32_t(px), int32_t(py), c, page);
    }
}

// Pixels drawn along one axis are clipped to this many, so that a huge
// slice costs no more than a page's worth of edge.
constexpr int64_t kMostEdgePixels = 4096;

}  // namespace

int32_t slice_edit_highlight_phase() { return phase; }

void draw_slice_edit_highlight(Slice* sl, int32_t page) {
    if (!sl) return;
    phase = (phase + 1) % 3;
    const int64_t x = sl->ScreenX, y = sl->ScreenY, w = sl->Width, h = sl->Height;
    // Negative sizes run the other way; the far edges lie one pixel inside.
    const int dx = w < 0 ? -1 : 1, dy = h < 0 ? -1 : 1;
    const int64_t lenx = std::min(w < 0 ? -w : w, kMostEdgePixels);
    const int64_t leny = std::min(h < 0 ? -h : h, kMostEdgePixels);
    if (lenx == 0 || leny == 0) return;
    const int64_t right = x + w - dx, bottom = y + h - dy;
    dashed_line(x, y, dx, 0, lenx, page);
    dashed_line(x, bottom, dx, 0, lenx, page);
    dashed_line(x, y, 0, dy, leny, page);
    dashed_line(right, y, 0, dy, leny, page);
    if (sl->SliceType != slGrid) return;
    const GridSliceData* dat = GetGridSliceData(sl);
    if (!dat) return;
    const int64_t cols = std::max(1, dat->cols), rows = std::max(1, dat->rows);
    const int64_t cellw = w / cols, cellh = h / rows;
    for (int64_t c = 1; c < cols && c < kMostEdgePixels; ++c) dashed_line(x + cellw * c, y, 0, dy, leny, page);
    for (int64_t r = 1; r < rows && r < kMostEdgePixels; ++r) dashed_line(x, y + cellh * r, dx, 0, lenx, page);
}

void draw_edited_slice_tree(Slice* root, Slice* sl, int32_t page) {
    clearpage(page);
    if (root) DrawSlice(root, page);
    draw_slice_edit_highlight(sl, page);
}

void show_slice_edit_frame() {
    std::swap(vpage, dpage);
    present_page(vpage);
    dowait();
}

// gridslices.cpp
#include "ui/gridslices.h"

#include <algorithm>

#include "foundation/debuglog.h"
#include "foundation/numbers.h"
#include "presentation/drawing.h"
#include "presentation/presentationhooks.h"
#include "presentation/videopages.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"
#include "ui/typedslices.h"

namespace {

GridSliceData* data_of(Slice* sl) { return static_cast<GridSliceData*>(sl->SliceData); }
const GridSliceData* data_of(const Slice* sl) { return static_cast<const GridSliceData*>(sl->SliceData); }

// Positions come from scripts and may be anywhere in 32 bits: sums are
// made in 64 bits and wrap back as 32-bit arithmetic does.
int32_t wrap32(int64_t v) { return static_cast<int32_t>(v); }
int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }


struct Cells {
    int32_t cols;    // as set; 0 or less lays children out as one column
    int32_t rows;
    int32_t across;  // columns used for the layout: at least 1
    int32_t cw, ch;  // cell size
};

Cells cells_of(const Slice* grid) {
    const GridSliceData* dat = data_of(grid);
    Cells c{dat ? dat->cols : 1, dat ? dat->rows : 1, 1, 0, 0};
    c.across = std::max(1, c.cols);
    c.cw = grid->Width / c.across;
    c.ch = grid->Height / std::max(1, c.rows);
    return c;
}

// The cells 0..count-1 along one axis, cell k lying between origin + step*k
// and origin + step*(k + 1), that can touch lo..hi: first > last when none.
// One cell to spare at either end covers how a line of negative length
// lies. A zero step puts every cell's line at origin: one of them is enough.
void cells_meeting(int64_t origin, int64_t step, int64_t count, int64_t lo, int64_t hi, int64_t& first,
                   int64_t& last) {
    first = 0;
    last = -1;
    if (count <= 0) return;
    if (step == 0) {
        if (origin >= lo && origin <= hi) last = 0;
        return;
    }
    if (step < 0) {  // the mirror image: cells running the other way
        origin = -origin;
        step = -step;
        std::swap(lo, hi);
        lo = -lo;
        hi = -hi;
    }
    first = std::max<int64_t>(0, floor_div_longint(lo - origin, step) - 1);
    last = std::min<int64_t>(count - 1, floor_div_longint(hi - origin, step) + 1);
}

// The outline, then a line along the top and the left side of each cell,
// visiting only the cells whose lines can land inside the page's clip.
void draw_grid(Slice* sl, int32_t page) {
    const GridSliceData* dat = data_of(sl);
    if (!dat || !dat->show) return;
    Frame* dest = page_frame(page, "Grid slice");
    if (!dest) return;
    const int32_t colour = ui_colour(kUiText);
    drawbox(sl->ScreenX, sl->ScreenY, sl->Width, sl->Height, colour, 1, page);
    const Cells c = cells_of(sl);
    ensure_clip(dest);
    int64_t c0, c1, r0, r1;
    cells_meeting(sl->ScreenX, c.cw, c.cols, cliprect.left, cliprect.right, c0, c1);
    cells_meeting(sl->ScreenY, c.ch, c.rows, cliprect.top, cliprect.bottom, r0, r1);
    for (int64_t row = r0; row <= r1; ++row)
        for (int64_t col = c0; col <= c1; ++col) {
            const int32_t x = clamp32(int64_t(sl->ScreenX) + int64_t(c.cw) * col);
            const int32_t y = clamp32(int64_t(sl->ScreenY) + int64_t(c.ch) * row);
            rectangle_page(x, y, c.cw, 1, colour, page);
            rectangle_page(x, y, 1, c.ch, colour, page);
        }
}

constexpr SliceProp<GridSliceData> kProps[] = {
    {"cols", &GridSliceData::cols, 1, false},
    {"rows", &GridSliceData::rows, 1, false},
    {"show", &GridSliceData::show, 0, true},
};

// A file may say 0 rows or columns; the grid has at least one.
void load_grid(Slice* sl, ReloadNode* node) {
    GridSliceData* dat = data_of(sl);
    if (!dat) return;
    load_slice_props(*dat, node, kProps);
    dat->cols = std::max(1, dat->cols);
    dat->rows = std::max(1, dat->rows);
}

}  // namespace

Slice* NewGridSlice(Slice* parent, const GridSliceData& init) {
    auto* dat = new GridSliceData(init);
    dat->rows = 1;
    dat->cols = 1;
    Slice* sl = new_typed_slice(parent, slGrid, dat,
                                {draw_grid, dispose_slice_data<GridSliceData>, clone_by_props<GridSliceData, kProps>,
                                 save_by_props<GridSliceData, kProps>, load_grid});
    sl->ChildRefresh = GridChildRefresh;
    sl->ChildDraw = GridChildDraw;
    return sl;
}

GridSliceData* GetGridSliceData(Slice* sl) {
    return static_cast<GridSliceData*>(typed_slice_data(sl, slGrid, "GetGridSliceData"));
}

void ChangeGridSlice(Slice* sl, int32_t rows, int32_t cols) {
    if (!slice_is_type_for_change(sl, slGrid, "a grid", "ChangeGridSlice null ptr")) return;
    GridSliceData* dat = data_of(sl);
    if (rows > 0) dat->rows = rows;
    if (cols > 0) dat->cols = cols;
}

int32_t GridSliceXAlign(const Slice* sl, const Slice* grid, int32_t cellw) {
    if (!sl || !grid) {
        debug("GridSliceXAlign null ptr");
        return 0;
    }
    return slice_align_point(sl->AlignHoriz, grid->ScreenX, cellw, grid->PaddingLeft, grid->PaddingRight);
}

int32_t GridSliceYAlign(const Slice* sl, const Slice* grid, int32_t cellh) {
    if (!sl || !grid) {
        debug("GridSliceYAlign null ptr");
        return 0;
    }
    return slice_align_point(sl->AlignVert, grid->ScreenY, cellh, grid->PaddingTop, grid->PaddingBottom);
}

void GridChildRefresh(Slice* grid, Slice* ch) {
    if (!ch || !grid) {
        debug("GridChildRefresh null ptr");
        return;
    }
    // A grid that lost its record lays its children out as one cell.
    const Cells c = cells_of(grid);
    const int32_t k = SliceIndexAmongSiblings(ch);
    const int64_t col = k % c.across, row = k / c.across;
    if (ch->Fill) {
        ch->ScreenX = wrap32(int64_t(c.cw) * col + grid->ScreenX + grid->PaddingLeft);
        ch->ScreenY = wrap32(int64_t(c.ch) * row + grid->ScreenY + grid->PaddingTop);
        ch->Width = wrap32(int64_t(c.cw) - grid->PaddingLeft - grid->PaddingRight);
        ch->Height = wrap32(int64_t(c.ch) - grid->PaddingTop - grid->PaddingBottom);
        return;
    }
    ch->ScreenX = wrap32(int64_t(GridSliceXAlign(ch, grid, c.cw)) + ch->X + int64_t(c.cw) * col - SliceXAnchor(ch));
    ch->ScreenY = wrap32(int64_t(GridSliceYAlign(ch, grid, c.ch)) + ch->Y + int64_t(c.ch) * row - SliceYAnchor(ch));
}

void GridChildDraw(Slice* grid, int32_t page) {
    if (!grid || grid->SliceType != slGrid) {
        debug("GridChildDraw illegal slice type");
        return;
    }
    if (!grid->Clip) {
        DefaultChildDraw(grid, page);
        return;
    }
    // Each child in its own cell's view, in row-major order; children past
    // the last cell are not drawn.
    const Cells c = cells_of(grid);
    const int64_t w = int64_t(c.cw) - grid->PaddingLeft - grid->PaddingRight;
    const int64_t h = int64_t(c.ch) - grid->PaddingTop - grid->PaddingBottom;
    Slice* ch = grid->FirstChild;
    for (int64_t row = 0; row < c.rows && ch; ++row)
        for (int64_t col = 0; col < c.cols && ch; ++col) {
            Slice* next = ch->NextSibling;
            const int64_t x = int64_t(grid->ScreenX) + int64_t(c.cw) * col + grid->PaddingLeft + SliceDrawOffsetX;
            const int64_t y = int64_t(grid->ScreenY) + int64_t(c.ch) * row + grid->PaddingTop + SliceDrawOffsetY;
            draw_slices_in_view(ch, next, page, x, y, w, h, "GridChildDraw");
            ch = next;
        }
}

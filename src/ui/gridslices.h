// gridslices.h - Grid slices: lay their children out in rows and columns,
// in row-major order by their index among their siblings, and can clip
// each child to its cell
#pragma once
#include <cstdint>

struct Slice;

struct GridSliceData {
    int32_t show = 0;  // truth value: draw the outline and the cell lines
    int32_t rows = 1;
    int32_t cols = 1;
};

// A Grid slice with a copy of dat, but 1 row and 1 column.
Slice* NewGridSlice(Slice* parent, const GridSliceData& dat = {});
// The slice's record; null for a null slice (logged) or another type.
GridSliceData* GetGridSliceData(Slice* sl);
// Sets rows and cols, each when above 0.
void ChangeGridSlice(Slice* sl, int32_t rows = 0, int32_t cols = 0);
// The alignment point of the child within one cell of the grid, given the
// cell's width (height).
int32_t GridSliceXAlign(const Slice* sl, const Slice* grid, int32_t cellw);
int32_t GridSliceYAlign(const Slice* sl, const Slice* grid, int32_t cellh);
// The grid's ChildRefresh and ChildDraw.
void GridChildRefresh(Slice* grid, Slice* ch);
void GridChildDraw(Slice* grid, int32_t page);

// slicehighlight.h - the marching dashed frame round the slice being edited
#pragma once
#include <cstdint>

struct Slice;

// A dashed frame on the slice's screen rectangle (a Grid's cell lines too).
// Each call moves a phase counter on by one in 0..2; pixel i of an edge
// takes the pattern (counter + i) mod 3: 0 leaves it, 1 is UI colour 13,
// 2 is UI colour 0. Nothing for a null slice.
void draw_slice_edit_highlight(Slice* sl, int32_t page);
// The counter the next call starts from is this + 1 (mod 3).
int32_t slice_edit_highlight_phase();

// What every screen of the slice editor draws first: the drawing page
// cleared, the tree, and the highlight on sl (when there is one).
void draw_edited_slice_tree(Slice* root, Slice* sl, int32_t page);
// The end of one of its ticks: the drawn page shown, then the tick's wait.
void show_slice_edit_frame();

// slicelayout.h - screen positions of slices from their relative placement,
// and drawing a slice tree onto a video page with optional clipping
//
// Positions are recomputed lazily: a slice's ScreenX/ScreenY are set by its
// attach parent's ChildRefresh just before the slice is drawn or tested.
#pragma once
#include <cstdint>

struct Slice;

// Added to screen positions while drawing into a clipping view: minus the
// view's origin on the page below it. 0 outside drawing.
extern int32_t SliceDrawOffsetX;
extern int32_t SliceDrawOffsetY;

// ScreenSlice when Attach is set, else Attached when set, else ScreenSlice
// for a parentless slice, else the parent.
Slice* GetSliceDrawAttachParent(Slice* sl);
// The alignment point of sl inside the padded area of alignto.
int32_t SliceXAlign(const Slice* sl, const Slice* alignto);
int32_t SliceYAlign(const Slice* sl, const Slice* alignto);
// The alignment point along one axis of an area at screen, size long, with
// the paddings on either side: for codes 0, 1, 2 its start, centre or end;
// any other code is 0. Sums wrap as 32-bit arithmetic does.
int32_t slice_align_point(int32_t code, int32_t screen, int32_t size, int32_t pad_lo, int32_t pad_hi);
// Offsets on the slice itself for codes 0, 1, 2: 0, half, whole size;
// any other code is 0.
int32_t SliceXAnchor(const Slice* sl);
int32_t SliceYAnchor(const Slice* sl);
int32_t SliceEdgeX(const Slice* sl, int32_t edge);
int32_t SliceEdgeY(const Slice* sl, int32_t edge);

// The ChildRefresh of every type but Grid: the child's screen position, and
// its size when it fills the parent.
void DefaultChildRefresh(Slice* par, Slice* ch);
// The ChildDraw of every type but Grid: the children in order, through a
// temporary view page when the slice clips.
void DefaultChildDraw(Slice* sl, int32_t page);
// Draws the siblings from first up to stop (null: to the last) into a view
// of the page's rectangle x, y, w, h (given with the draw offsets added),
// with the draw offsets moved to the view's origin meanwhile. A bad page
// is logged under the routine's name.
void draw_slices_in_view(Slice* first, Slice* stop, int32_t page, int64_t x, int64_t y, int64_t w, int64_t h,
                         const char* routine);
void DrawSlice(Slice* sl, int32_t page);
// Draws sl as if its parent were the rectangle x, y, w, h; its own parent
// and attach settings are not consulted. ignore_offset draws it as if X
// and Y were 0.
void DrawSliceAt(Slice* sl, int32_t x, int32_t y, int32_t w, int32_t h, int32_t page, bool ignore_offset);
// Lets the page follow a window resize and ScreenSlice the page's size;
// true when ScreenSlice's size changed.
bool UpdateScreenSlice(int32_t page);
// The screen position of sl and of every slice on its attach chain.
void RefreshSliceScreenPos(Slice* sl);

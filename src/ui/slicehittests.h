// slicehittests.h - overlap and point queries on slices' screen rectangles,
// and keeping one slice inside another
#pragma once
#include <cstdint>

struct Slice;

// On the screen positions as they are: rectangles that only touch at an
// edge do not collide.
bool SliceCollide(const Slice* a, const Slice* b);
bool SliceCollidePoint(const Slice* sl, int32_t x, int32_t y);
// Both refreshed first: true when other lies wholly inside sl.
bool SliceContains(Slice* sl, Slice* other);
// The num-th (0-based) child of parent (or descendant, with descend) that
// collides with sl. sl and its subtree are skipped; a Special slice never
// matches, though its children may. num is shared through the search, so
// matches count in pre-order.
Slice* FindSliceCollision(Slice* parent, Slice* sl, int32_t& num, bool descend);
// Likewise the num-th child (or descendant) whose rectangle holds the
// point; here no slice is skipped, Special ones included.
Slice* FindSliceAtPoint(Slice* parent, int32_t x, int32_t y, int32_t& num, bool descend);
// Changes tomove's X/Y so that it lies inside sl. Per axis: one starting
// before sl's left (top) edge moves to it; else one reaching past sl's
// right (bottom) edge moves back to it. So a slice wider than sl ends
// left-aligned when it started further left, else right-aligned.
void SliceClamp(Slice* sl, Slice* tomove);

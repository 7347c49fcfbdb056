// slicemotion.h - moving slices each tick: velocities and timed moves to a target
#pragma once
#include <cstdint>

struct Slice;

// A timed move to x, y over ticks ticks; it cancels any velocity.
void SetSliceTarg(Slice* sl, int32_t x, int32_t y, int32_t ticks);
// One tick for the slice and its subtree; a slice that is not Mobile
// freezes its whole subtree.
void AdvanceSlice(Slice* sl);
// The two steps of AdvanceSlice for one slice.
void SeekSliceTarg(Slice* sl);
void ApplySliceVelocity(Slice* sl);

// slicemotion.cpp
#include "ui/slicemotion.h"

#include <cmath>

#include "foundation/debuglog.h"
#include "ui/slices.h"

namespace {

// One axis of a timed move: the share of the remaining distance for this
// tick plus the fraction carried over, rounded halves to even.
void seek_axis(int32_t& pos, int32_t targ, double& residue, int32_t ticks) {
    const double d = (double(targ) - double(pos)) / ticks + residue;
    const double e = std::nearbyint(d);  // the default rounding mode: halves to even
    residue = d - e;
    pos = static_cast<int32_t>(static_cast<int64_t>(pos) + static_cast<int64_t>(e));
}

// One axis of velocity; a positive tick count runs out, a negative one never does.
void velocity_axis(int32_t& pos, int32_t& vel, int32_t& ticks) {
    if (ticks == 0) return;
    pos = static_cast<int32_t>(int64_t(pos) + vel);
    if (ticks > 0 && --ticks == 0) vel = 0;
}

// Run every tick over the whole tree, where most slices stand still: the
// two steps are entered only for slices that have something to do.
void advance_tree(Slice* sl) {
    if (!sl->Mobile) return;
    if (sl->TargTicks > 0) SeekSliceTarg(sl);
    if (sl->VelTicksX | sl->VelTicksY) ApplySliceVelocity(sl);
    for (Slice* ch = sl->FirstChild; ch; ch = ch->NextSibling) advance_tree(ch);
}

}  // namespace

void SetSliceTarg(Slice* sl, int32_t x, int32_t y, int32_t ticks) {
    if (!sl) {
        debug("SetSliceTarg null ptr");
        return;
    }
    sl->TargResidueX = 0.0;
    sl->TargResidueY = 0.0;
    sl->TargX = x;
    sl->TargY = y;
    sl->TargTicks = ticks;
    sl->VelX = 0;
    sl->VelY = 0;
    sl->VelTicksX = 0;
    sl->VelTicksY = 0;
}

void AdvanceSlice(Slice* sl) {
    if (!sl) {
        debug("AdvanceSlice null ptr");
        return;
    }
    advance_tree(sl);
}

void SeekSliceTarg(Slice* sl) {
    if (!sl || sl->TargTicks <= 0) return;
    seek_axis(sl->X, sl->TargX, sl->TargResidueX, sl->TargTicks);
    seek_axis(sl->Y, sl->TargY, sl->TargResidueY, sl->TargTicks);
    if (--sl->TargTicks == 0) {
        sl->X = sl->TargX;
        sl->Y = sl->TargY;
    }
}

void ApplySliceVelocity(Slice* sl) {
    if (!sl) return;
    velocity_axis(sl->X, sl->VelX, sl->VelTicksX);
    velocity_axis(sl->Y, sl->VelY, sl->VelTicksY);
}

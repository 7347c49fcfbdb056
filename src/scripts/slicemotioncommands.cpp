// slicemotioncommands.cpp
#include "scripts/slicemotioncommands.h"

#include <cstdint>
#include <string>

#include "scripts/commandtable.h"
#include "scripts/plotslicehandles.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptnames.h"
#include "scripts/scriptstate.h"
#include "ui/slicemotion.h"
#include "ui/slices.h"

namespace {

// The slice of argument 0 when it is a valid handle (reported at level 5).
Slice* handle_arg() { return valid_plotslice_ptr(script_args[0], 5); }

// A velocity replaces a timed move.
void set_velocity_x() {
    if (Slice* sl = handle_arg()) {
        sl->VelX = script_args[1];
        sl->VelTicksX = script_args[2];
        // A timed move has one tick count for both axes. Clearing it here drops the whole move, so
        // a new horizontal velocity also ends the vertical part of a move begun by move_to or
        // move_by.
        sl->TargTicks = 0;
    }
}
void set_velocity_y() {
    if (Slice* sl = handle_arg()) {
        sl->VelY = script_args[1];
        sl->VelTicksY = script_args[2];
        sl->TargTicks = 0;
    }
}
void set_velocity() {
    if (Slice* sl = handle_arg()) {
        sl->VelX = script_args[1];
        sl->VelY = script_args[2];
        // One tick count is given to both axes, while the single-axis commands leave the other
        // axis's velocity and ticks alone.
        sl->VelTicksX = sl->VelTicksY = script_args[3];
        sl->TargTicks = 0;
    }
}
void get_velocity_x() {
    if (Slice* sl = handle_arg()) script_command_result = sl->VelX;
}
void get_velocity_y() {
    if (Slice* sl = handle_arg()) script_command_result = sl->VelY;
}

void stop() {
    if (Slice* sl = handle_arg()) {
        // Velocities and TargTicks are cleared together because is_moving looks at both; either
        // one left over would still count as movement.
        sl->VelX = sl->VelY = 0;
        sl->VelTicksX = sl->VelTicksY = 0;
        sl->TargTicks = 0;
    }
}

// The slice of argument 0 when argument 3, the ticks of a timed move, is 1
// or more.
Slice* move_args() {
    Slice* sl = handle_arg();
    if (!sl) return nullptr;
    const int32_t ticks = script_args[3];
    // The test comes before SetSliceTarg is reached, so a refused move leaves the slice's present
    // motion running. One tick is the shortest move accepted.
    if (ticks < 1) {
        scripterr(command_name(current_command_id()) + ": ticks arg " + std::to_string(ticks) + " mustn't be < 1", 5);
        return nullptr;
    }
    return sl;
}
void move_to() {
    if (Slice* sl = move_args()) SetSliceTarg(sl, script_args[1], script_args[2], script_args[3]);
}
void move_by() {
    // The offsets are added to the present X and Y to make an absolute target: X 30 with offset
    // -50 aims at -20. Adding in 64 bits avoids signed overflow before the cut to 32.
    if (Slice* sl = move_args())
        SetSliceTarg(sl, int32_t(int64_t(sl->X) + script_args[1]), int32_t(int64_t(sl->Y) + script_args[2]),
                     script_args[3]);
}

// 1 while moving; a slice at rest yields nothing.
void is_moving() {
    Slice* sl = handle_arg();
    // The velocity tick counts play no part here: a nonzero velocity on either axis is enough, and
    // so is a timed move with ticks left.
    if (sl && (sl->VelX != 0 || sl->VelY != 0 || sl->TargTicks > 0)) script_command_result = 1;
}

const ScriptCommandEntry kCommands[] = {
    {500, set_velocity_x, 3, "setslicevelocityx"},
    {501, set_velocity_y, 3, "setslicevelocityy"},
    {502, get_velocity_x, 1, "getslicevelocityx"},
    {503, get_velocity_y, 1, "getslicevelocityy"},
    {504, set_velocity, 4, "setslicevelocity"},
    {505, stop, 1, "stopslice"},
    {506, move_to, 4, "movesliceto"},
    {507, move_by, 4, "movesliceby"},
    {509, is_moving, 1, "sliceismoving"},
};

}  // namespace

// Adds the rows above in one call; a motion command missing from kCommands can't be called by
// scripts.
void register_slice_motion_commands() { register_command_family(kCommands); }

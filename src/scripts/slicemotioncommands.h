// slicemotioncommands.h - the script commands that set slices moving: by a
// velocity for some ticks or for good, or to a target over a number of
// ticks; and that stop them and ask whether they move
//
// The slice tree moves them each tick (ui/slicemotion.h); waitforslice is
// with the other waits (waitcommands.h).
#pragma once

// Puts the family's commands into the command table.
void register_slice_motion_commands();

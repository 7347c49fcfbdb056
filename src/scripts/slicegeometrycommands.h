// slicegeometrycommands.h - the script commands that read and set where a
// slice is and how big: position, size, alignment and anchors, edges,
// padding, filling the parent, clipping, visibility, the extra data words,
// and the tests of slices against points and each other
//
// The commands write the slice's fields; the tree applies them when it
// next refreshes and draws (ui/slicelayout.h).
#pragma once

// Puts the family's commands into the command table.
void register_slice_geometry_commands();

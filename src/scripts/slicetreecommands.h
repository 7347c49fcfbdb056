// slicetreecommands.h - the script commands that build and rearrange the
// slice tree: containers and slice collections under the script layer,
// freeing, parents and sibling order, sorting, walks, lookup codes, the
// slices under a point or touching a slice, and type and handle tests
//
// Slices are addressed by script handle (plotslicehandles.h); a slice a
// command finds gets a handle on demand. A refused change leaves the tree
// as it was.
#pragma once

// Puts the family's commands into the command table.
void register_slice_tree_commands();

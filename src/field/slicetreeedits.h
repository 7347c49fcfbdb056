// slicetreeedits.h - the slice editor's changes to the tree: which slices
// it may touch, copy and paste through its clipboard, and moving a slice
// one level in or out while it stays where it is on the screen
#pragma once
#include <array>
#include <cstdint>

struct Slice;
struct SliceEditState;

// The types the editor makes and changes, in the order it offers them.
constexpr std::array<int32_t, 6> editable_slice_types = {2, 3, 4, 5, 9, 10};
bool slice_type_is_editable(int32_t type);
// One of the game's fixed slices (a negative lookup code) or a slice of a
// type the editor does not handle.
bool slice_is_special(const Slice* sl);
// Whether sl, its descendants or its following siblings (and theirs) hold a
// special slice; false for null.
bool slice_tree_has_special(const Slice* sl);
// Delete is refused when the slice or anything below it is special or
// protected: the field keeps pointers to those (the walkabout containers,
// the map layers).
bool slice_deletion_refused(const Slice* sl);

// With a selected slice the clipboard becomes a Container holding a deep
// copy of it; without one, a deep copy of the whole root, whose children are
// the top-level slices. The old clipboard is deleted.
void slice_editor_copy(SliceEditState& ses, Slice* selected, Slice* root);
// Deep copies of the clipboard's children, in their order, before the
// selected slice, or at the end of the root without one. The clipboard
// stays for further pastes; nothing happens without one.
void slice_editor_paste(SliceEditState& ses, Slice* selected, Slice* root);

// A slice with a previous sibling becomes that sibling's last child.
void slice_indent(Slice* sl);
// A slice with a grandparent lands right after its old parent, among the
// grandparent's children; the sibling that followed the parent goes to the end.
void slice_unindent(Slice* sl);
// After a move: under a Grid, X = Y = 0; elsewhere X and Y change by the
// difference between the screen position the slice had (its ScreenX and
// ScreenY, not refreshed since) and the one it has now.
void keep_slice_screen_position(Slice* sl, Slice* newparent);

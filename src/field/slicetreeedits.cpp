// slicetreeedits.cpp
#include "field/slicetreeedits.h"

#include <algorithm>

#include "field/sliceeditstate.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"

namespace {

bool subtree_has(const Slice* sl, bool (*test)(const Slice*)) {
    // Looks at the slice and everything below it, but not at its own siblings;
    // slice_tree_has_special adds those.
    if (!sl) return false;
    if (test(sl)) return true;
    for (const Slice* ch = sl->FirstChild; ch; ch = ch->NextSibling)
        if (subtree_has(ch, test)) return true;
    return false;
}

bool special_or_protected(const Slice* sl) { return slice_is_special(sl) || sl->Protect != 0; }

int32_t moved_by(int32_t value, int32_t before, int32_t after) {
    // The sum is made in 64 bits, where it can't overflow. X = 5 with a screen position gone from
    // 100 to 120 gives -15.
    return static_cast<int32_t>(int64_t(value) + before - after);  // wraps as 32-bit arithmetic does
}

}  // namespace

bool slice_type_is_editable(int32_t type) {
    return std::find(editable_slice_types.begin(), editable_slice_types.end(), type) != editable_slice_types.end();
}

bool slice_is_special(const Slice* sl) { return sl && (sl->Lookup < 0 || !slice_type_is_editable(sl->SliceType)); }

bool slice_tree_has_special(const Slice* sl) {
    for (; sl; sl = sl->NextSibling)
        if (subtree_has(sl, slice_is_special)) return true;
    return false;
}

bool slice_deletion_refused(const Slice* sl) { return subtree_has(sl, special_or_protected); }

void slice_editor_copy(SliceEditState& ses, Slice* selected, Slice* root) {
    DeleteSlice(&ses.clipboard);
    if (selected) {
        ses.clipboard = NewSliceByType(slContainer);
        SetSliceParent(CloneSliceTree(selected), ses.clipboard);
    } else if (root) {
        // The copied root itself serves as the clipboard's container, so pasting reads its
        // children in both cases.
        ses.clipboard = CloneSliceTree(root);
    }
}

void slice_editor_paste(SliceEditState& ses, Slice* selected, Slice* root) {
    if (!ses.clipboard) return;
    Slice* target = selected;
    // Runs from the last child to the first, each copy going before the one pasted last: for A, B
    // first B goes before the selected slice, then A before B. Without a selection only the first
    // copy is added to the root's end.
    for (Slice* ch = LastChild(ses.clipboard); ch; ch = ch->PrevSibling) {
        Slice* copy = CloneSliceTree(ch);
        if (target)
            InsertSliceBefore(target, copy);
        else
            SetSliceParent(copy, root);
        target = copy;
    }
}

void slice_indent(Slice* sl) {
    if (!sl || !sl->PrevSibling) return;
    Slice* newparent = sl->PrevSibling;
    // The screen position must be fresh before the move, since keep_slice_screen_position takes it
    // as the place to hold.
    RefreshSliceScreenPos(sl);
    SetSliceParent(sl, newparent);
    keep_slice_screen_position(sl, newparent);
}

void slice_unindent(Slice* sl) {
    if (!sl || !sl->Parent || !sl->Parent->Parent) return;
    Slice* oldparent = sl->Parent;
    Slice* grandparent = oldparent->Parent;
    // Read before the move: if the old parent is the last child, its next sibling afterwards would
    // be sl itself.
    Slice* follower = oldparent->NextSibling;
    RefreshSliceScreenPos(sl);
    SetSliceParent(sl, grandparent);
    // The slice arrives at the end, so P, F, G becomes P, F, G, S, and the swap makes it P, S, G,
    // F.
    if (follower) SwapSiblingSlices(sl, follower);
    keep_slice_screen_position(sl, grandparent);
}

void keep_slice_screen_position(Slice* sl, Slice* newparent) {
    if (!sl) return;
    if (newparent && newparent->SliceType == slGrid) {
        sl->X = 0;
        sl->Y = 0;
        return;
    }
    // These are still the values from before the move; the refresh below overwrites them.
    const int32_t before_x = sl->ScreenX, before_y = sl->ScreenY;
    RefreshSliceScreenPos(sl);
    sl->X = moved_by(sl->X, before_x, sl->ScreenX);
    sl->Y = moved_by(sl->Y, before_y, sl->ScreenY);
    RefreshSliceScreenPos(sl);
}

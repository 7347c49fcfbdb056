// slicetreecommands.cpp
#include "scripts/slicetreecommands.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "field/sliceeditor.h"
#include "foundation/paths.h"
#include "scripts/commandtable.h"
#include "scripts/plotslicehandles.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptnames.h"
#include "scripts/scriptstate.h"
#include "ui/gameslices.h"
#include "ui/slicefiles.h"
#include "ui/slicehittests.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"
#include "ui/slicesort.h"

namespace {

constexpr int32_t kScriptCollectionGroup = 0;  // the slice editor's group scripts load from

int32_t arg(size_t i) { return script_args[i]; }
std::string num(int64_t n) { return std::to_string(n); }
std::string cmd() { return command_name(current_command_id()); }

// The slice of a handle valid at level 5, else null (reported).
Slice* slice_arg(size_t i) { return valid_plotslice(arg(i), 5) ? plotslice(arg(i)) : nullptr; }

// Both handles valid before either is used, so a bad second handle
// changes nothing.
bool two_slices(Slice*& a, Slice*& b) {
    // The || stops at the first bad handle, so two bad handles give one report.
    if (!valid_plotslice(arg(0), 5) || !valid_plotslice(arg(1), 5)) return false;
    a = plotslice(arg(0));
    b = plotslice(arg(1));
    return true;
}

// The walks hand over whatever pointer they find, which is null for a slice without children or at
// the end of a sibling list, so get_plotslice_handle has to cope with null.
void yield_slice(Slice* sl) { script_command_result = get_plotslice_handle(sl); }

// ---- Types and handles ----------------------------------------------------

template <int32_t Type>
void slice_is() {
    // Each sliceis... row in the table is its own instance with the type fixed. The result is
    // written as 0 or 1 for a valid handle and left alone for a bad one.
    if (const Slice* sl = slice_arg(0)) script_command_result = sl->SliceType == Type ? 1 : 0;
}

// plotslice is asked directly, without valid_plotslice, so a dead handle gives 0 and is not
// reported as an error.
void slice_handle_is_valid() { script_command_result = plotslice(arg(0)) ? 1 : 0; }

// ---- Creating and freeing -------------------------------------------------

void sprite_layer() { yield_slice(SliceTable.ScriptLayer); }

void create_container() {
    // The new slice starts under the script layer; a script that wants it elsewhere moves it with
    // setparent. Width and height are taken as given, with no range check.
    Slice* sl = NewSliceByType(slContainer, SliceTable.ScriptLayer);
    sl->Width = arg(0);
    sl->Height = arg(1);
    script_command_result = create_plotslice_handle(sl);
}

void load_slice_collection() {
    const int32_t id = arg(0);
    // The name is matched whatever its letter case. Both file tests come before the container is
    // made, so an unknown id leaves no empty slice behind in the tree.
    const std::string file = find_file_anycase(slice_collection_filename(kScriptCollectionGroup, id));
    if (file.empty() || !file_exists(file)) {
        scripterr(cmd() + ": invalid slice collection id " + num(id), 5);
        return;
    }
    Slice* sl = NewSliceByType(slContainer, SliceTable.ScriptLayer);
    SliceLoadFromFile(sl, file);
    script_command_result = create_plotslice_handle(sl);
}

void free_slice() {
    const int32_t h = arg(0);
    // A bad handle is reported at level 2 here, where most commands of this family use 5.
    if (!valid_plotslice(h, 2)) return;
    Slice* sl = plotslice(h);
    // Protected slices are refused before DeleteSlice is called, so the handle and the slice stay
    // usable after the error.
    if (sl->Protect) {
        scripterr("free slice: cannot free protected " + SliceTypeName(sl) + " slice " + num(h), 5);
        return;
    }
    DeleteSlice(&sl);
}

// ---- Parents and sibling order --------------------------------------------

void set_parent() {
    Slice *sl, *parent;
    if (!two_slices(sl, parent)) return;
    // Argument 0 is the slice that moves and argument 1 its new parent. Only the moving slice's
    // protection counts; a protected slice may still be given children.
    if (sl->Protect) {
        scripterr("free slice: cannot reparent protected " + SliceTypeName(sl) + " slice " + num(arg(0)), 5);
        return;
    }
    SetSliceParent(sl, parent);  // refuses a parent inside the slice's own subtree
}

void check_parentage() {
    Slice *sl, *parent;
    // Writes 1 when the move would be allowed. A refusal writes nothing, so the result then stays
    // at whatever it was before the command.
    if (two_slices(sl, parent) && SliceParentingAllowed(sl, parent)) script_command_result = 1;
}

void slice_to_front() {
    // Setting the parent a slice already has puts it at the end of the sibling list, and the last
    // sibling is the front one. The parent doesn't change, so protection isn't tested.
    if (Slice* sl = slice_arg(0)) SetSliceParent(sl, sl->Parent);
}

void slice_to_back() {
    Slice* sl = slice_arg(0);
    if (!sl) return;
    // A root has no sibling list to move in, and the insertion below reads Parent, so it must not
    // be reached with a null one.
    if (!sl->Parent) {
        scripterr("slice to back: invalid on root slice", 5);
        return;
    }
    InsertSliceBefore(sl->Parent->FirstChild, sl);
}

// The checks both moves make first; false when the move is refused.
bool may_move_next_to(const Slice* sl, const Slice* other, const char* command, const char* where) {
    // A slice can't be its own neighbour, so this pair is refused before any links are changed.
    if (sl == other) {
        scripterr(std::string(command) + ": tried to move a slice " + where + " itself", 5);
        return false;
    }
    // Protection fixes the parent, not the order: a protected slice may still be moved among its
    // own siblings, and only a neighbour under another parent is refused.
    if (sl->Protect && sl->Parent != other->Parent) {
        scripterr(std::string(command) + ": tried to change the parent of a protected slice", 5);
        return false;
    }
    return true;
}

void move_slice_below() {
    Slice *sl, *other;
    if (!two_slices(sl, other) || !may_move_next_to(sl, other, "moveslicebelow", "below")) return;
    // Lower slices come earlier in the sibling list, so going below other means going right before
    // it. If other has a different parent, the slice moves to that parent.
    InsertSliceBefore(other, sl);
}

void move_slice_above() {
    Slice *sl, *other;
    if (!two_slices(sl, other) || !may_move_next_to(sl, other, "movesliceabove", "above")) return;
    // Above other means right before the sibling that follows it. With siblings A, B, C, moving A
    // above B inserts it before C and gives B, A, C. Moving A above C finds no next sibling, so
    // the last branch appends it and gives B, C, A.
    if (other->NextSibling) {
        InsertSliceBefore(other->NextSibling, sl);
    } else if (!other->Parent) {
        // With neither a next sibling nor a parent, other is a root, and there is no list the
        // slice could join.
        scripterr("movesliceabove: Root shouldn't have siblings", 5);
    } else {
        SetSliceParent(sl, other->Parent);
    }
}

// ---- Sorting ----------------------------------------------------------------

void y_sort_children() {
    if (Slice* sl = slice_arg(0)) YSortChildSlices(sl);
}
void set_sort_order() {
    // Stores the key and nothing more; the children keep their present order until a sort command
    // is run on the parent.
    if (Slice* sl = slice_arg(0)) sl->Sort = arg(1);
}
void get_sort_order() {
    if (const Slice* sl = slice_arg(0)) script_command_result = sl->Sort;
}
void sort_children() {
    // Any nonzero second argument counts as true.
    if (Slice* sl = slice_arg(0)) CustomSortChildSlices(sl, arg(1) != 0);
}

// ---- Walks --------------------------------------------------------------

void first_child() {
    if (const Slice* sl = slice_arg(0)) yield_slice(sl->FirstChild);
}
void last_child() {
    if (const Slice* sl = slice_arg(0)) yield_slice(LastChild(sl));
}
void next_sibling() {
    if (const Slice* sl = slice_arg(0)) yield_slice(sl->NextSibling);
}
void previous_sibling() {
    if (const Slice* sl = slice_arg(0)) yield_slice(sl->PrevSibling);
}
void parent_slice() {
    if (const Slice* sl = slice_arg(0)) yield_slice(sl->Parent);
}
void child_count() {
    if (const Slice* sl = slice_arg(0)) script_command_result = sl->NumChildren;
}
void slice_child() {
    const Slice* sl = slice_arg(0);
    // A negative index is passed over without a report, the same as one past the last child.
    if (!sl || arg(1) < 0) return;
    Slice* ch = sl->FirstChild;
    // Takes as many steps as the index says, from the first child, so index 0 is the first child
    // itself. Index 2 among two children runs ch to null, the loop stops, and no result is
    // written.
    for (int32_t i = 0; ch && i < arg(1); ++i) ch = ch->NextSibling;
    if (ch) yield_slice(ch);
}

// ---- Lookup codes -----------------------------------------------------------

void lookup_slice() {
    Slice* start = nullptr;
    // A second argument of 0 means no starting slice, and null is passed on. Any other value must
    // be a valid handle; slice_arg reports a bad one and the search is not made.
    if (arg(1) != 0 && !(start = slice_arg(1))) return;
    yield_slice(LookupSlice(arg(0), start));
}
void get_slice_lookup() {
    if (const Slice* sl = slice_arg(0)) script_command_result = sl->Lookup;
}
void set_slice_lookup() {
    Slice* sl = slice_arg(0);
    if (!sl) return;
    // Negative codes are guarded from both sides: a script can't give one to a slice, and the next
    // test keeps it from replacing one a slice already has. Zero passes both tests.
    if (arg(1) < 0) {
        scripterr(cmd() + ": negative lookup codes are reserved, they can't be set.", 5);
        return;
    }
    if (sl->Lookup < 0) {
        scripterr(cmd() + ": can't modify the lookup code of a special slice.", 5);
        return;
    }
    sl->Lookup = arg(1);
}

// ---- Point and collision searches -------------------------------------------

// Walks the parent's children in sibling order (each one's subtree right
// after it when descending), placing each before it is tested. With n >= 0
// the value is the handle of match n, 0 when there are fewer; with n < 0
// the number of matches. Special slices never match. Walked without
// recursion, so a deep tree cannot exhaust the stack.
template <typename Matches>
void search_children(Slice* par, int32_t n, bool descend, Matches matches) {
    int32_t count = 0;
    Slice* ch = par->FirstChild;
    // A parent places its child from its own screen position, so par must be up to date before
    // this call; both callers refresh it first.
    if (ch) par->ChildRefresh(par, ch);
    while (ch) {
        // A special slice is left out of the matches, but the descent further down doesn't look at
        // the type, so its children are still searched.
        if (ch->SliceType != slSpecial && matches(ch)) {
            // count holds the matches met so far, so n = 0 stops at the first match and n = 2 at
            // the third.
            if (n >= 0 && count == n) {
                yield_slice(ch);
                return;
            }
            ++count;
        }
        if (descend && ch->FirstChild) {
            ch->ChildRefresh(ch, ch->FirstChild);
            ch = ch->FirstChild;
            continue;
        }
        while (ch != par && !ch->NextSibling) ch = ch->Parent;
        // The climb has come back to par, so everything below it has been visited. Stopping here
        // also keeps the walk from going on to par's own siblings. Without descending, ch is a
        // direct child and the climb is a single step.
        if (ch == par) break;
        ch = ch->NextSibling;
        // The parent was placed before the walk went into it, so only the sibling itself still
        // needs placing.
        ch->Parent->ChildRefresh(ch->Parent, ch);
    }
    // Reached when the walk ends without a return: with three matches, n = 5 gives 0 and n = -1
    // gives 3.
    script_command_result = n >= 0 ? 0 : count;
}

void slice_at_pixel() {
    Slice* par = slice_arg(0);
    if (!par) return;
    const int32_t x = arg(1), y = arg(2);
    RefreshSliceScreenPos(par);
    search_children(par, arg(3), arg(4) != 0, [x, y](const Slice* ch) { return SliceCollidePoint(ch, x, y); });
}

void find_colliding_slice() {
    Slice *par, *sl;
    if (!two_slices(par, sl)) return;
    RefreshSliceScreenPos(par);
    RefreshSliceScreenPos(sl);
    // The slice may itself lie under par and would collide with itself, so it is left out by
    // pointer. It was refreshed separately because it may just as well lie elsewhere in the tree.
    search_children(par, arg(2), arg(3) != 0, [sl](const Slice* ch) { return ch != sl && SliceCollide(ch, sl); });
}

const ScriptCommandEntry kCommands[] = {
    {359, slice_is<slSprite>, 1, "sliceissprite"},
    {360, sprite_layer, 0, "spritelayer"},
    {361, free_slice, 1, "freeslice"},
    {362, first_child, 1, "firstchild"},
    {363, next_sibling, 1, "nextsibling"},
    {364, create_container, 2, "createcontainer"},
    {365, set_parent, 2, "setparent"},
    {366, check_parentage, 2, "checkparentage"},
    {369, slice_is<slContainer>, 1, "sliceiscontainer"},
    {371, slice_is<slRectangle>, 1, "sliceisrect"},
    {402, slice_to_front, 1, "slicetofront"},
    {403, slice_to_back, 1, "slicetoback"},
    {404, last_child, 1, "lastchild"},
    {405, y_sort_children, 1, "ysortchildren"},
    {406, set_sort_order, 2, "setsortorder"},
    {407, sort_children, 2, "sortchildren"},
    {408, previous_sibling, 1, "previoussibling"},
    {409, get_sort_order, 1, "getsortorder"},
    {427, slice_is<slText>, 1, "sliceistext"},
    {433, slice_at_pixel, 5, "sliceatpixel"},
    {434, find_colliding_slice, 4, "findcollidingslice"},
    {435, parent_slice, 1, "parentslice"},
    {436, child_count, 1, "childcount"},
    {437, lookup_slice, 2, "lookupslice"},
    {439, slice_handle_is_valid, 1, "slicehandleisvalid"},
    {446, move_slice_below, 2, "moveslicebelow"},
    {447, move_slice_above, 2, "movesliceabove"},
    {448, slice_child, 2, "slicechild"},
    {454, slice_is<slGrid>, 1, "sliceisgrid"},
    {461, load_slice_collection, 1, "loadslicecollection"},
    {464, get_slice_lookup, 1, "getslicelookup"},
    {465, set_slice_lookup, 2, "setslicelookup"},
    {511, slice_is<slEllipse>, 1, "sliceisellipse"},
};

}  // namespace

// Called once at setup or the names and ids above stay unknown to scripts; the table has no other
// way out of this source file.
void register_slice_tree_commands() { register_command_family(kCommands); }

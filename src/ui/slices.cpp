// slices.cpp
#include "ui/slices.h"

#include <cstdint>

#include "foundation/debuglog.h"
#include "foundation/services.h"
#include "ui/ellipseslices.h"
#include "ui/gameslices.h"
#include "ui/gridslices.h"
#include "ui/mapslices.h"
#include "ui/menuslices.h"
#include "ui/rectslices.h"
#include "ui/slicehandles.h"
#include "ui/slicelayout.h"
#include "ui/spriteslices.h"
#include "ui/textslices.h"

namespace {

// Truth fields are set to -1, while the code that reads them tests for nonzero.
constexpr int32_t kTrue = -1;
// The size of a new Root slice, and of ScreenSlice until UpdateScreenSlice gives it the size of a
// page.
constexpr int32_t kRootWidth = 320;
constexpr int32_t kRootHeight = 200;
constexpr int32_t kMapLayerCount = 8;

// The default operations: a slice of a plain type draws, owns, copies,
// saves and loads nothing of its own.
void no_draw(Slice*, int32_t) {}
// Every operation has a function to call, so callers use the pointers without a null check.
void no_dispose(Slice*) {}
void no_clone(Slice*, Slice*) {}
void no_save(Slice*, ReloadNode*) {}
void no_load(Slice*, ReloadNode*) {}

// Indexed by type code, so the order must match the codes and slice_constructors. Saved nodes hold
// these names too.
const char* const kTypeNames[kSliceTypeCount] = {
    "Root", "Special", "Container", "Rectangle", "Sprite", "Text",
    "Menu", "MenuItem", "Map", "Grid", "Ellipse",
};

struct LookupName {
    int32_t code;
    const char* name;
};
const LookupName kLookupNames[] = {
    {SL_TEXTBOX_TEXT, "textbox_text"},
    {SL_TEXTBOX_PORTRAIT, "textbox_portrait"},
    {SL_TEXTBOX_CHOICE0, "textbox_choice0"},
    {SL_TEXTBOX_CHOICE1, "textbox_choice1"},
    {SL_SCRIPT_LAYER, "script_layer"},
    {SL_TEXTBOX_LAYER, "textbox_layer"},
    {SL_STRING_LAYER, "string_layer"},
    {SL_MAPROOT, "maproot"},
    {SL_OBSOLETE_OVERHEAD, "obsolete_overhead"},
    {SL_WALKABOUT_LAYER, "walkabout_layer"},
    {SL_HERO_LAYER, "hero_layer"},
    {SL_NPC_LAYER, "npc_layer"},
    {SL_WALKABOUT_SPRITE_COMPONENT, "walkabout_sprite_component"},
    {SL_WALKABOUT_SHADOW_COMPONENT, "walkabout_shadow_component"},
    {SL_BACKDROP, "backdrop"},
    {SL_TEXTBOX_BOX, "textbox_box"},
    {SL_TEXTBOX_PORTRAIT_BOX, "textbox_portrait_box"},
    {SL_TEXTBOX_CHOICE_BOX, "textbox_choice_box"},
    {SL_TEXTBOX_ROOT, "textbox_root"},
};

// Runs while globals are being initialised, so it may use only what is ready by then. The Special
// branch of NewSliceByType does not read the constructor table.
Slice* make_screen_slice() {
    Slice* sl = NewSliceByType(slSpecial, nullptr, 0);
    sl->Width = kRootWidth;
    sl->Height = kRootHeight;
    return sl;
}

// Deletes each of the slice's children, and its siblings after it, at the indent.
void delete_from(Slice* first, int32_t debugindent) {
    for (Slice* ch = first; ch;) {
        // Read before the deletion, which frees ch together with its links.
        Slice* next = ch->NextSibling;
        DeleteSlice(&ch, debugindent);
        ch = next;
    }
}

// Pre-order search: a child, then everything under it, before the next sibling. When several
// slices share a code, the first in that order is returned. The starting slice itself is not
// tested here.
Slice* lookup_under(int32_t lookup, Slice* sl) {
    for (Slice* ch = sl->FirstChild; ch; ch = ch->NextSibling) {
        if (ch->Lookup == lookup) return ch;
        if (Slice* found = lookup_under(lookup, ch)) return found;
    }
    return nullptr;
}

}  // namespace

// Filled here rather than at start-up, so that every program that makes
// slices has the types, tests and tools included.
SliceConstructor slice_constructors[kSliceTypeCount] = {
    nullptr,
    nullptr,
    nullptr,
    [](Slice* parent) { return NewRectangleSlice(parent); },
    [](Slice* parent) { return NewSpriteSlice(parent); },
    [](Slice* parent) { return NewTextSlice(parent); },
    [](Slice* parent) { return NewMenuSlice(parent); },
    [](Slice* parent) { return NewMenuItemSlice(parent); },
    [](Slice* parent) { return NewMapSlice(parent); },
    [](Slice* parent) { return NewGridSlice(parent); },
    [](Slice* parent) { return NewEllipseSlice(parent); },
};
Slice* ScreenSlice = make_screen_slice();

std::string slice_address_text(const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); }

// ---- Creation and types ---------------------------------------------------

Slice* NewSlice(Slice* parent) {
    static uint32_t serials = 0;
    Slice* sl = new Slice{};
    // The mask keeps the serial from going negative: the first slice gets 1, and after 2147483647
    // comes 0.
    sl->Serial = int32_t(++serials & 0x7fffffffu);
    // A new slice has no descendants, so this parenting cannot be refused; the slice becomes the
    // parent's last child.
    SetSliceParent(sl, parent);
    sl->SliceType = slSpecial;
    sl->Visible = kTrue;
    sl->Mobile = kTrue;
    sl->Draw = no_draw;
    sl->Dispose = no_dispose;
    sl->Clone = no_clone;
    sl->Save = no_save;
    sl->Load = no_load;
    sl->ChildRefresh = DefaultChildRefresh;
    sl->ChildDraw = DefaultChildDraw;
    SliceDebugRemember(sl);
    return sl;
}

Slice* NewSliceByType(int32_t type, Slice* parent, int32_t lookup) {
    Slice* sl = nullptr;
    switch (type) {
        case slRoot:
            sl = NewSlice(parent);
            sl->SliceType = slRoot;
            // With Attach set, GetSliceDrawAttachParent answers ScreenSlice even if the root is
            // given a parent.
            sl->Attach = 1;
            sl->Protect = kTrue;
            sl->Width = kRootWidth;
            sl->Height = kRootHeight;
            break;
        case slSpecial:
            sl = NewSlice(parent);
            // NewSlice has already made it Special, so only the protection is added; a slice made
            // by NewSlice directly has none.
            sl->Protect = kTrue;
            break;
        case slContainer:
            sl = NewSlice(parent);
            sl->SliceType = slContainer;
            break;
        default:
            if (type < 0 || type >= kSliceTypeCount) {
                debug("NewSliceByType: Warning! type " + std::to_string(type) + " is invalid");
                // An invalid type still yields a slice, a plain Special one. Callers that care
                // must compare SliceType afterwards, as CloneSliceTree does.
                sl = NewSlice(parent);
            } else if (!slice_constructors[type]) {
                // A type whose module did not register its constructor: a
                // plain slice, never one of that type without its data.
                debug("NewSliceByType: type " + std::to_string(type) + " (" + kTypeNames[type] +
                      ") has no constructor");
                sl = NewSlice(parent);
            } else {
                sl = slice_constructors[type](parent);
                if (type == slMap) sl->Protect = kTrue;
            }
            break;
    }
    // Set last for every branch, so it replaces any code a constructor may have given.
    sl->Lookup = lookup;
    return sl;
}

// Moves the type, operations and data of a parentless slice into sl and deletes that slice. Since
// sl keeps its address, tree links, children and common fields, pointers and handles to it stay
// good.
void ReplaceSliceType(Slice* sl, Slice** newsl) {
    if (!sl) {
        debug("ReplaceSliceType null ptr");
        return;
    }
    if (!newsl || !*newsl) {
        debug("ReplaceSliceType newsl null ptr");
        return;
    }
    Slice* other = *newsl;
    if (other->Parent) {
        debug("ReplaceSliceType: Only works with orphaned slices");
        return;
    }
    if (other == sl) return;  // deleting it would delete the slice being changed
    // The old data must go through the old type's Dispose, before both pointers are overwritten
    // below.
    if (sl->SliceData) sl->Dispose(sl);
    sl->SliceType = other->SliceType;
    sl->Draw = other->Draw;
    sl->Dispose = other->Dispose;
    sl->Clone = other->Clone;
    sl->Save = other->Save;
    sl->Load = other->Load;
    sl->ChildRefresh = other->ChildRefresh;
    sl->ChildDraw = other->ChildDraw;
    sl->SliceData = other->SliceData;
    // The data now belongs to sl. Clearing the pointer keeps the deletion below from disposing of
    // it, and means that a type's Dispose gets called with null SliceData and has to cope with
    // that.
    other->SliceData = nullptr;
    // Also sets the caller's pointer to null. On the early returns above the caller still holds
    // the slice.
    DeleteSlice(newsl);
}

std::string SliceTypeName(const Slice* sl) {
    if (!sl) {
        debug("SliceTypeName null ptr");
        return "<null ptr>";
    }
    return SliceTypeNameOfCode(sl->SliceType);
}

std::string SliceTypeNameOfCode(int32_t code) {
    if (code < 0 || code >= kSliceTypeCount) return "Unknown";
    return kTypeNames[code];
}

int32_t SliceTypeByName(const std::string& name) {
    for (int32_t code = 0; code < kSliceTypeCount; ++code)
        if (name == kTypeNames[code]) return code;
    debug("Unrecognized slice name \"" + name + "\"");
    // Code 0 is also that of "Root", so only the log line tells an unknown name from that one.
    return 0;
}

std::string SliceLookupName(const Slice* sl) {
    if (!sl) return "[null]";
    return SliceLookupCodeName(sl->Lookup);
}

std::string SliceLookupCodeName(int32_t code) {
    if (code == 0) return "";
    for (const LookupName& entry : kLookupNames)
        if (entry.code == code) return entry.name;
    // Layer codes run downwards from SL_MAP_LAYER0: three below it is "map_layer3", and seven
    // below is the last one named. Eight below is outside the range and is given as a plain
    // number.
    if (code <= SL_MAP_LAYER0 && code > SL_MAP_LAYER0 - kMapLayerCount)
        return "map_layer" + std::to_string(SL_MAP_LAYER0 - code);
    return std::to_string(code);
}

// ---- Tree structure -------------------------------------------------------

void SetSliceParent(Slice* sl, Slice* parent) {
    if (!sl) {
        debug("SetSliceParent null ptr");
        return;
    }
    // Checked before anything is unlinked, so a refused slice stays where it was. Without the
    // check a slice could become its own ancestor, and walks over the tree would not end.
    if (parent && !SliceParentingAllowed(sl, parent)) {
        report_script_or_debug("Attempted to parent a slice to itself or descendents!", 5);
        return;
    }
    // Unlinking comes first even under the same parent, where the call moves the slice to the end.
    // Otherwise LastChild could return sl itself and link it to itself.
    OrphanSlice(sl);
    if (!parent) return;
    sl->Parent = parent;
    if (Slice* last = LastChild(parent)) {
        last->NextSibling = sl;
        sl->PrevSibling = last;
    } else {
        parent->FirstChild = sl;
    }
    parent->NumChildren++;
}

void OrphanSlice(Slice* sl) {
    if (!sl) return;
    if (Slice* par = sl->Parent) {
        // The parent's first link moves on while sl still knows its next sibling. The slice's own
        // children are left alone, so the whole subtree comes away with it.
        if (par->FirstChild == sl) par->FirstChild = sl->NextSibling;
        par->NumChildren--;
    }
    if (sl->PrevSibling) sl->PrevSibling->NextSibling = sl->NextSibling;
    if (sl->NextSibling) sl->NextSibling->PrevSibling = sl->PrevSibling;
    sl->Parent = nullptr;
    sl->NextSibling = nullptr;
    sl->PrevSibling = nullptr;
}

void InsertSliceBefore(Slice* sl, Slice* newsl) {
    if (!sl) {
        debug("InsertSliceBefore: null sl");
        return;
    }
    if (!newsl) {
        debug("InsertSliceBefore: null newsl");
        return;
    }
    // Nothing to do when newsl is sl itself or already stands right before it.
    if (sl == newsl || sl->PrevSibling == newsl) return;
    Slice* par = sl->Parent;
    if (!par) {
        report_script_or_debug("InsertSliceBefore: Root shouldn't have siblings", 5);
        return;
    }
    if (!SliceParentingAllowed(newsl, par)) {
        report_script_or_debug("InsertSliceBefore: attempted to parent a slice to itself or descendents", 5);
        return;
    }
    // Must come before the links around sl are read, because newsl may be one of its siblings.
    // Moving C before A in A, B, C first leaves A, B with a count of 2, and then gives C, A, B
    // with 3 again.
    if (newsl->Parent) OrphanSlice(newsl);
    newsl->Parent = par;
    if (par->FirstChild == sl) par->FirstChild = newsl;
    newsl->PrevSibling = sl->PrevSibling;
    if (sl->PrevSibling) sl->PrevSibling->NextSibling = newsl;
    newsl->NextSibling = sl;
    sl->PrevSibling = newsl;
    par->NumChildren++;
}

void SwapSiblingSlices(Slice* a, Slice* b) {
    if (!a || !b || a == b) return;
    // Two parentless slices share no child list whose order could change.
    if (a->Parent != b->Parent || !a->Parent) {
        report_script_or_debug("SwapSiblingSlices: slices are not siblings", 5);
        return;
    }
    Slice* par = a->Parent;
    std::vector<Slice*> children;
    // Swapping in an array avoids treating adjacent slices as a special case of relinking. Both
    // slices are sure to be found, since they share this parent.
    UnlinkChildren(par, children);
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i] == a) ia = i;
        if (children[i] == b) ib = i;
    }
    std::swap(children[ia], children[ib]);
    // Has to follow UnlinkChildren, which leaves the parent with a broken list.
    RelinkChildren(par, children);
}

void DeleteSlice(Slice** slp, int32_t debugindent) {
    if (!slp || !*slp) return;
    Slice* sl = *slp;
    // 0 logs nothing and -1 starts the log at level 1. A level n prints n - 1 spaces, and the
    // children get n + 1, so the log shows the tree's shape.
    if (debugindent == -1) debugindent = 1;
    if (debugindent > 0)
        debug(std::string(static_cast<size_t>(debugindent - 1), ' ') + SliceTypeName(sl) + " " +
              SliceLookupName(sl));

    // Slot 0 means that no script handle exists. The entry is cleared only if it really holds this
    // slice, so a wrong slot number cannot free another slice's handle.
    if (sl->TableSlot > 0) {
        const int32_t slot = sl->TableSlot;
        if (slot > plotslices.ubound() || slot < plotslices.lbound()) {
            report_script_or_debug("DeleteSlice: TableSlot for " + slice_address_text(sl) +
                                       " is invalid: " + std::to_string(slot),
                                   7);
        } else if (plotslices[slot] == sl) {
            plotslices[slot] = nullptr;
        } else {
            report_script_or_debug("DeleteSlice: TableSlot mismatch! Slice " + slice_address_text(sl) +
                                       " slot is " + std::to_string(slot) + " which has " +
                                       slice_address_text(plotslices[slot]),
                                   7);
        }
    }

    // The order matters. Dispose runs while the slice and its children are still whole, and then
    // the slice leaves its parent. The children go next, and each unlinks itself from sl, so sl's
    // memory can be released only after them.
    sl->Dispose(sl);
    OrphanSlice(sl);
    delete_from(sl->FirstChild, debugindent > 0 ? debugindent + 1 : 0);
    SliceDebugForget(sl);
    delete sl;
    // The reference may be a link of the tree (a parent's FirstChild, say)
    // that unlinking has already moved on: then it stays.
    if (*slp == sl) *slp = nullptr;
}

void DeleteSliceChildren(Slice* sl) {
    if (!sl) return;
    while (sl->FirstChild) {
        Slice* ch = sl->FirstChild;
        // DeleteSlice unlinks the child, which moves FirstChild on to the next one; that is what
        // ends the loop.
        DeleteSlice(&ch, 0);
    }
}

Slice* LookupSlice(int32_t lookup, Slice* start) {
    // 0 stands for having no code, so searching for it would match an arbitrary slice.
    if (lookup == 0) return nullptr;
    if (!start) start = SliceTable.Root;
    if (!start) return nullptr;
    if (start->Lookup == lookup) return start;
    return lookup_under(lookup, start);
}

Slice* LastChild(const Slice* sl) {
    if (!sl) return nullptr;
    Slice* ch = sl->FirstChild;
    if (!ch) return nullptr;
    while (ch->NextSibling) ch = ch->NextSibling;
    // The end of the list is not stored anywhere, so finding it takes one step per child.
    return ch;
}

bool SliceParentingAllowed(const Slice* sl, const Slice* parent) {
    if (!sl) return false;
    // Climbs from the new parent to the top of its tree. Meeting sl on the way means that the
    // parent is sl itself or lies below it. A null parent is allowed.
    for (const Slice* up = parent; up; up = up->Parent)
        if (up == sl) return false;
    return true;
}

int32_t SliceIndexAmongSiblings(const Slice* sl) {
    if (!sl || !sl->Parent) return 0;
    int32_t index = 0;
    // Counts the siblings before sl, so the first child has index 0, the same answer as for a
    // slice without a parent.
    for (const Slice* ch = sl->Parent->FirstChild; ch && ch != sl; ch = ch->NextSibling) ++index;
    return index;
}

void UnlinkChildren(Slice* parent, std::vector<Slice*>& arr) {
    if (!parent) {
        debug("UnlinkChildren: null ptr");
        return;
    }
    arr.clear();
    // NumChildren only sizes the reservation; the walk over the links decides what is collected.
    arr.reserve(static_cast<size_t>(parent->NumChildren > 0 ? parent->NumChildren : 0));
    for (Slice* ch = parent->FirstChild; ch;) {
        // Read before the links are cleared. The children keep their Parent, and the parent keeps
        // FirstChild and NumChildren, so the list is whole again only after RelinkChildren.
        Slice* next = ch->NextSibling;
        arr.push_back(ch);
        ch->NextSibling = nullptr;
        ch->PrevSibling = nullptr;
        ch = next;
    }
}

void RelinkChildren(Slice* parent, const std::vector<Slice*>& arr) {
    if (!parent) {
        debug("RelinkChildren: null ptr");
        return;
    }
    Slice* prev = nullptr;
    for (Slice* ch : arr) {
        // Only sibling links are rebuilt. Parent is not set, so the array must hold slices that
        // already belong to this parent.
        ch->PrevSibling = prev;
        ch->NextSibling = nullptr;
        if (prev) prev->NextSibling = ch;
        prev = ch;
    }
    parent->FirstChild = arr.empty() ? nullptr : arr.front();
    parent->NumChildren = static_cast<int32_t>(arr.size());
}

Slice* CloneSliceTree(const Slice* sl) {
    if (!sl) return nullptr;
    // The copy starts parentless and without a script handle: TableSlot is not copied, since a
    // handle stands for one slice. Screen positions are left out too, because they are worked out
    // when the copy is placed.
    Slice* c = NewSliceByType(sl->SliceType, nullptr, 0);
    c->Lookup = sl->Lookup;
    c->X = sl->X;
    c->Y = sl->Y;
    c->Width = sl->Width;
    c->Height = sl->Height;
    c->Visible = sl->Visible;
    c->Mobile = sl->Mobile;
    c->Clip = sl->Clip;
    c->VelX = sl->VelX;
    c->VelY = sl->VelY;
    c->VelTicksX = sl->VelTicksX;
    c->VelTicksY = sl->VelTicksY;
    c->TargX = sl->TargX;
    c->TargY = sl->TargY;
    // The carried fractions are copied with the target, so a move under way goes on in the copy
    // with the same steps.
    c->TargResidueX = sl->TargResidueX;
    c->TargResidueY = sl->TargResidueY;
    c->TargTicks = sl->TargTicks;
    c->AlignHoriz = sl->AlignHoriz;
    c->AlignVert = sl->AlignVert;
    c->AnchorHoriz = sl->AnchorHoriz;
    c->AnchorVert = sl->AnchorVert;
    c->PaddingTop = sl->PaddingTop;
    c->PaddingLeft = sl->PaddingLeft;
    c->PaddingRight = sl->PaddingRight;
    c->PaddingBottom = sl->PaddingBottom;
    c->Fill = sl->Fill;
    // Only a slice of the same type can take the type's settings.
    if (c->SliceType == sl->SliceType) sl->Clone(const_cast<Slice*>(sl), c);
    Slice* last = nullptr;
    for (const Slice* ch = sl->FirstChild; ch; ch = ch->NextSibling) {
        // Made without a parent, which is what allows it to be linked in by hand below.
        Slice* copy = CloneSliceTree(ch);
        // Appended after the copy made last: the same end as SetSliceParent
        // without walking the list once per child.
        copy->Parent = c;
        copy->PrevSibling = last;
        if (last) last->NextSibling = copy;
        else c->FirstChild = copy;
        c->NumChildren++;
        last = copy;
    }
    return c;
}

// ---- Debugging ------------------------------------------------------------

void PrintSliceTree(const Slice* sl, int32_t indent) {
    // Prints sl and the siblings after it, each followed by its subtree one space deeper. Starting
    // at a middle child leaves out the siblings before it.
    for (; sl; sl = sl->NextSibling) {
        debug(std::string(static_cast<size_t>(indent > 0 ? indent : 0), ' ') + SliceTypeName(sl) +
              (sl->Protect ? " (P)" : "") + " lookup:" + SliceLookupName(sl) +
              " handle:" + std::to_string(sl->TableSlot) + " pos:" + std::to_string(sl->X) + "," +
              std::to_string(sl->Y) + " size:" + std::to_string(sl->Width) + "x" + std::to_string(sl->Height));
        PrintSliceTree(sl->FirstChild, indent + 1);
    }
}

// NewSlice calls the first of these hooks on each slice it makes, and DeleteSlice the second just
// before freeing one.
void SliceDebugRemember(Slice*) {}
void SliceDebugForget(Slice*) {}
void SliceDebugDump() {}

int32_t SliceDebugCheck(Slice*) {
    debug("SliceDebugCheck not enabled");
    return 0;
}

// ---- Field accessors ------------------------------------------------------

Slice* slice_parent(const Slice* sl) { return sl ? sl->Parent : nullptr; }
// These readers accept a null slice and answer null or 0 for it, so calls can be chained without
// checks.
Slice* slice_first_child(const Slice* sl) { return sl ? sl->FirstChild : nullptr; }
Slice* slice_next_sibling(const Slice* sl) { return sl ? sl->NextSibling : nullptr; }
Slice* slice_prev_sibling(const Slice* sl) { return sl ? sl->PrevSibling : nullptr; }
int32_t slice_num_children(const Slice* sl) { return sl ? sl->NumChildren : 0; }
int32_t slice_x(const Slice* sl) { return sl ? sl->X : 0; }
int32_t slice_y(const Slice* sl) { return sl ? sl->Y : 0; }
// The position as last worked out; it is not refreshed here, so a slice moved since then still
// shows its old place.
int32_t slice_screen_x(const Slice* sl) { return sl ? sl->ScreenX : 0; }
int32_t slice_screen_y(const Slice* sl) { return sl ? sl->ScreenY : 0; }
int32_t slice_width(const Slice* sl) { return sl ? sl->Width : 0; }
int32_t slice_height(const Slice* sl) { return sl ? sl->Height : 0; }
int32_t slice_visible(const Slice* sl) { return sl ? sl->Visible : 0; }
int32_t slice_mobile(const Slice* sl) { return sl ? sl->Mobile : 0; }
int32_t slice_clip(const Slice* sl) { return sl ? sl->Clip : 0; }

// The setters ignore a null slice. A new value shows on the screen only when the slice is next
// placed.
void set_slice_x(Slice* sl, int32_t v) { if (sl) sl->X = v; }
void set_slice_y(Slice* sl, int32_t v) { if (sl) sl->Y = v; }
// A size set on a filling slice is overwritten when DefaultChildRefresh next places it.
void set_slice_width(Slice* sl, int32_t v) { if (sl) sl->Width = v; }
void set_slice_height(Slice* sl, int32_t v) { if (sl) sl->Height = v; }
// Any nonzero value is stored as -1, so passing 1 reads back as -1.
void set_slice_visible(Slice* sl, int32_t v) { if (sl) sl->Visible = v ? kTrue : 0; }
void set_slice_mobile(Slice* sl, int32_t v) { if (sl) sl->Mobile = v ? kTrue : 0; }
void set_slice_clip(Slice* sl, int32_t v) { if (sl) sl->Clip = v ? kTrue : 0; }

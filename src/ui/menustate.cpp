// menustate.cpp
#include "ui/menustate.h"

#include <algorithm>

#include "foundation/numbers.h"
#include "presentation/keyboard.h"
#include "ui/menuitems.h"

bool pending_minus = false;

namespace {

constexpr int32_t kDefaultMenuSize = 20;

bool pressed(int scancode) { return keyval(scancode) > 1; }

// Which items the cursor may stop on. An index outside the items is never
// selectable, so a state that does not fit its items reads nothing outside them.
struct Selectable {
    const void* vec = nullptr;           // a vector of menu items, or
    const IntArray* flags = nullptr;     // nonzero entries are selectable, or
    const BoundedArray<SimpleMenuItem>* array = nullptr;

    // Uses the first source that is set, in the order vec, flags, array. With none set, as when a
    // null vector is passed, nothing is selectable.
    bool operator()(int64_t i) const {
        if (vec) {
            // The range is checked before the cast: an index of 2^32 would otherwise narrow to 0
            // and test the first item.
            const BasicMenuItem* item = i >= 0 && i <= INT32_MAX ? menu_item(vec, static_cast<int32_t>(i)) : nullptr;
            return item && !item->unselectable;
        }
        if (flags) return i >= flags->lbound() && i <= flags->ubound() && (*flags)[static_cast<int>(i)] != 0;
        if (array) return i >= array->lbound() && i <= array->ubound() && !(*array)[static_cast<int>(i)].unselectable;
        return false;
    }
};

// Clamping tests the upper bound first, so hi wins when the range is empty.
int64_t clamp(int64_t v, int64_t lo, int64_t hi) { return limit_longint(v, lo, hi); }
// Adds nothing, only folds v back into the range: with 0 to 9, 10 becomes 0 and -1 becomes 9.
int64_t wrap(int64_t v, int64_t lo, int64_t hi) { return wrap_add_longint(v, lo, hi, 0); }
int32_t to_int(int64_t v) { return static_cast<int32_t>(clamp(v, INT32_MIN, INT32_MAX)); }

// Keeps the caller's pt and top as far as the list allows, so a list can be rebuilt without losing
// its place. A count of 0 makes last -1, below first, which is how an empty list is recognised.
void init_state(MenuState& state, int64_t count, const Selectable& selectable) {
    state.first = 0;
    state.last = to_int(count - 1);
    if (state.size <= 0) state.size = kDefaultMenuSize;
    if (state.last < state.first) {  // nothing to point at
        state.pt = -1;
        state.top = 0;
        return;
    }
    int64_t pt = clamp(state.pt, state.first, state.last);
    // An unselectable pt is not moved to its nearest neighbour; the search restarts at the first
    // item. A pt of -1 was clamped to 0 above, so a list that had no selectable item gets its
    // cursor back here.
    if (!selectable(pt)) {
        pt = -1;
        for (int64_t i = state.first; i <= state.last; ++i)
            if (selectable(i)) {
                pt = i;
                break;
            }
    }
    int64_t top = state.top;
    // With size 5 and pt 10, top ends up in 6 to 9, so at least one row shows on either side of
    // the cursor.
    if (pt != -1) top = clamp(top, pt - state.size + 1, pt - 1);  // off the first and last visible rows
    // Applied last, so the ends of the list win over the margin: pt 0 gives a top of -1 above and
    // 0 here. With last 20 and size 5, top stops at 15; a list shorter than the window stays at 0.
    top = clamp(top, 0, std::max<int64_t>(int64_t(state.last) - state.size, 0));
    state.pt = to_int(pt);
    state.top = to_int(top);
}

bool moved(MenuState& state, int32_t oldpt, int32_t oldtop) {
    if (state.pt == oldpt && state.top == oldtop) return false;
    pending_minus = false;
    return true;
}

// The keys first choose a starting item and a direction d, the loop then steps to a selectable
// item, and top is adjusted last. Positions are 64-bit so that adding or subtracting size cannot
// overflow. A pt of -1 is left alone: init_menu_state looks for a new item, navigation does not.
bool navigate_selectable(MenuState& state, const Selectable& selectable, int upkey, int downkey) {
    if (state.pt == -1) return false;
    const int32_t oldpt = state.pt, oldtop = state.top;
    const int64_t first = state.first, last = state.last, size = state.size;
    if (last < first) {
        state.pt = -1;
        return moved(state, oldpt, oldtop);
    }
    int64_t pt = state.pt, top = state.top;
    // Down wins when both keys are pressed.
    int d = pressed(downkey) ? 1 : pressed(upkey) ? -1 : 0;
    int page = 0;
    if (pressed(kScPageUp)) {
        // Lands size rows up and keeps going up past unselectable items. If even the first item is
        // unselectable, d turns the search round: from pt 8 with size 5 and headings at 0 to 3, it
        // goes to 3, then 0, then forward to 4.
        pt = std::max(pt - size, first);
        while (pt > first && !selectable(pt)) --pt;
        if (!selectable(pt)) d = 1;
        page = -1;
    }
    if (pressed(kScPageDown)) {
        pt = std::min(pt + size, last);
        while (pt < last && !selectable(pt)) ++pt;
        if (!selectable(pt)) d = -1;
        page = 1;
    }
    // Home steps forward from the last item and so wraps onto the first
    // selectable one; End the other way round.
    if (pressed(kScHome)) {
        pt = last;
        d = 1;
    }
    if (pressed(kScEnd)) {
        pt = first;
        d = -1;
    }
    int lookahead = page;
    if (d != 0) {
        // One lap at most: a list with nothing selectable loses its cursor.
        const int64_t items = last - first + 1;
        int64_t steps = 0;
        do {
            // top follows each item stepped over, not just the final one. With last 9, size 5, top
            // 4 and a heading at 0, down from 9 passes 0, which pulls top to 0, and stops on 1
            // with the heading in view; without this top would end at 1.
            top = clamp(top, pt - size, pt);
            pt = wrap(pt + d, first, last);
        } while (!selectable(pt) && ++steps < items);
        // A full lap ends on the item it started from, so a lone selectable item keeps the cursor
        // and only a list with none gets here.
        if (!selectable(pt)) {
            state.pt = -1;
            state.top = to_int(top);
            return moved(state, oldpt, oldtop);
        }
        lookahead = d;
    }
    // Scrolls as far as the next selectable item in the direction of travel, or the end of the
    // list. With pt 5, headings at 6 and 7, an item at 8 and size 4, top becomes at least 4.
    if (lookahead != 0) {
        int64_t i = pt + lookahead;
        while (i >= first && i <= last && !selectable(i)) i += lookahead;
        const int64_t g = clamp(i, first, last);
        top = clamp(top, g - size, g);
    }
    // The cursor has the last word: if the run of headings is longer than the window, top stops at
    // pt.
    top = clamp(top, pt - size, pt);
    state.pt = to_int(pt);
    state.top = to_int(top);
    return moved(state, oldpt, oldtop);
}

}  // namespace

void init_menu_state(MenuState& state, const BoundedArray<SimpleMenuItem>& items) {
    Selectable s;
    s.array = &items;
    // Taking ubound + 1 as the count treats the array as starting at 0; an index below its actual
    // lower bound is just unselectable.
    init_state(state, int64_t(items.ubound()) + 1, s);
}

void init_menu_state(MenuState& state, const BasicMenuItem* items) {
    init_state(state, menu_item_count(items), Selectable{items});
}
void init_menu_state(MenuState& state, const SimpleMenuItem* items) {
    init_state(state, menu_item_count(items), Selectable{items});
}
void init_menu_state(MenuState& state, const MenuDefItem* items) {
    init_state(state, menu_item_count(items), Selectable{items});
}

// Scrolls by the least that is needed: with size 5, pt 12 and top 3, top becomes 7. A visible
// cursor leaves top alone.
void menu_state_show_cursor(MenuState& state) {
    if (state.pt < state.top)
        state.top = state.pt;
    else if (int64_t(state.pt) > int64_t(state.top) + state.size)
        state.top = to_int(int64_t(state.pt) - state.size);
}

bool menu_navigate(int32_t& pt, int32_t& top, int32_t first, int32_t last, int32_t size, int upkey, int downkey) {
    return menu_navigate_pressed(pt, top, first, last, size, pressed(upkey), pressed(downkey));
}

// An empty range returns before pt and top are touched. Otherwise pt is brought into range even
// with no key pressed, so a pt of -1 becomes first and counts as a move.
bool menu_navigate_pressed(int32_t& pt, int32_t& top, int32_t first, int32_t last, int32_t size, bool up, bool down) {
    if (last < first) return false;
    const int32_t oldpt = pt, oldtop = top;
    int64_t p = pt;
    if (up) p = wrap(p - 1, first, last);
    if (down) p = wrap(p + 1, first, last);
    // Paging does not wrap, as the clamp below stops it at the ends: with 0 to 9 and size 5, Page
    // Down from 7 gives 12 and then 9, while down from 9 gives 0.
    if (pressed(kScPageUp)) p -= size;
    if (pressed(kScPageDown)) p += size;
    if (pressed(kScHome)) p = first;
    if (pressed(kScEnd)) p = last;
    p = std::min<int64_t>(std::max<int64_t>(p, first), last);
    pt = to_int(p);
    top = to_int(clamp(top, p - size, p));
    if (pt == oldpt && top == oldtop) return false;
    pending_minus = false;
    return true;
}

bool menu_navigate(MenuState& state, int upkey, int downkey) {
    return menu_navigate(state.pt, state.top, state.first, state.last, state.size, upkey, downkey);
}

bool menu_navigate(MenuState& state, const BasicMenuItem* items, int upkey, int downkey) {
    return navigate_selectable(state, Selectable{items}, upkey, downkey);
}
bool menu_navigate(MenuState& state, const SimpleMenuItem* items, int upkey, int downkey) {
    return navigate_selectable(state, Selectable{items}, upkey, downkey);
}
bool menu_navigate(MenuState& state, const MenuDefItem* items, int upkey, int downkey) {
    return navigate_selectable(state, Selectable{items}, upkey, downkey);
}

bool menu_navigate(MenuState& state, const IntArray& selectable, int upkey, int downkey) {
    Selectable s;
    s.flags = &selectable;
    return navigate_selectable(state, s, upkey, downkey);
}

bool menu_scroll(MenuState& state, int upkey, int downkey) {
    const int32_t oldpt = state.pt, oldtop = state.top;
    const int64_t first = state.first;
    // The highest top that still fills the window: last 30 and size 10 give 20, showing rows 20 to
    // 30, and up from 0 wraps to 20. A list that fits gives first, so the keys cannot scroll it.
    const int64_t bottom = std::max<int64_t>(first, int64_t(state.last) - state.size);
    int64_t top = state.top;
    if (pressed(upkey)) top = wrap(top - 1, first, bottom);
    if (pressed(downkey)) top = wrap(top + 1, first, bottom);
    if (pressed(kScPageUp)) top = std::max(first, top - state.size);
    if (pressed(kScPageDown)) top = std::min(bottom, top + state.size);
    if (pressed(kScHome)) top = first;
    if (pressed(kScEnd)) top = bottom;
    state.top = to_int(top);
    return moved(state, oldpt, oldtop);
}

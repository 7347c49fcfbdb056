// menustate.h - the cursor of an on-screen list and its keyboard navigation
//
// A key counts when keyval reports a new press or an auto-repeat. Every
// move returns true when pt or top changed, and then clears pending_minus.
#pragma once
#include <cstdint>

#include "foundation/boundedarray.h"

struct BasicMenuItem;
struct SimpleMenuItem;
struct MenuDefItem;

struct MenuState {
    int32_t active = 0;       // -1 while the list has the input focus
    int32_t pt = 0;           // the item under the cursor; -1: no selectable item
    int32_t top = 0;          // the first visible row
    int32_t first = 0;        // the lowest index the cursor may take
    int32_t last = 0;         // the highest
    int32_t size = 0;         // visible rows less one: rows top .. top + size show
    int32_t need_update = 0;  // -1 asks the owner of a menu definition to lay it out again
    int32_t tog = 0;          // blink phase of a menu definition's cursor item
};

// The number editor's minus typed on a 0, waiting for the first digit; a
// cursor move drops it.
extern bool pending_minus;

// first = 0 and last = the last item; a size of 0 or less becomes 20; pt
// is kept on a selectable item (-1 when there is none, or no item at all)
// and off the first and last visible rows where the list allows.
void init_menu_state(MenuState& state, const BoundedArray<SimpleMenuItem>& items);
void init_menu_state(MenuState& state, const BasicMenuItem* items);  // a vector of items
void init_menu_state(MenuState& state, const SimpleMenuItem* items);
void init_menu_state(MenuState& state, const MenuDefItem* items);
// Scrolls so that pt is visible.
void menu_state_show_cursor(MenuState& state);

// Up and down wrap; PgUp and PgDn move by size, Home and End to the ends.
bool menu_navigate(int32_t& pt, int32_t& top, int32_t first, int32_t last, int32_t size, int upkey = 72,
                   int downkey = 80);
bool menu_navigate(MenuState& state, int upkey = 72, int downkey = 80);
// The same with up and down already read (from the controls, which the
// joystick drives too); the paging keys are still read here.
bool menu_navigate_pressed(int32_t& pt, int32_t& top, int32_t first, int32_t last, int32_t size, bool up, bool down);
// The same, skipping unselectable items: those of a vector of items, or
// the indices whose entry in selectable is 0 (or outside it). Headings and
// separators next to the cursor in the direction it moves scroll into view.
bool menu_navigate(MenuState& state, const BasicMenuItem* items, int upkey = 72, int downkey = 80);
bool menu_navigate(MenuState& state, const SimpleMenuItem* items, int upkey = 72, int downkey = 80);
bool menu_navigate(MenuState& state, const MenuDefItem* items, int upkey = 72, int downkey = 80);
bool menu_navigate(MenuState& state, const IntArray& selectable, int upkey = 72, int downkey = 80);
// A list without a cursor: the keys move top.
bool menu_scroll(MenuState& state, int upkey = 72, int downkey = 80);

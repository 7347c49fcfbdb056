// listmenus.h - drawing a list: the rows of its items and its scroll bar
//
// Rows are 8 pixels high from y; the cursor item of an active list blinks
// between two colours, one phase per draw. Colours are UI colours: 1 item
// text, 2 disabled text, 3 and 4 the cursor item, 5 and 6 a disabled cursor
// item, 7 the highlight bar behind it, 0 the scroll-bar track.
#pragma once
#include <cstdint>

#include "foundation/boundedarray.h"

struct BasicMenuItem;
struct SimpleMenuItem;
struct MenuDefItem;
struct MenuState;
struct RectType;

constexpr int32_t kMenuRowHeight = 8;
constexpr int32_t kMenuUnlimitedWidth = 9999;

// Rows top .. top + size of a vector of items, drawn at most wide pixels
// wide. outlined: the outlined font; highlight: a bar behind the cursor
// item. A state whose first is not 0 is refused on the error screen.
void standardmenu(const BasicMenuItem* items, const MenuState& state, int32_t x, int32_t y, int32_t page,
                  bool outlined, bool active, int32_t wide = kMenuUnlimitedWidth, bool highlight = false);
void standardmenu(const SimpleMenuItem* items, const MenuState& state, int32_t x, int32_t y, int32_t page,
                  bool outlined, bool active, int32_t wide = kMenuUnlimitedWidth, bool highlight = false);
void standardmenu(const MenuDefItem* items, const MenuState& state, int32_t x, int32_t y, int32_t page,
                  bool outlined, bool active, int32_t wide = kMenuUnlimitedWidth, bool highlight = false);
// Captions state.first .. state.last, the row of caption state.top first.
void standardmenu(const StrArray& captions, const MenuState& state, int32_t x, int32_t y, int32_t page,
                  bool outlined, bool active, int32_t wide = kMenuUnlimitedWidth, bool highlight = false);
// The same with the captions whose shaded flag is set drawn disabled; flags
// that do not cover the captions' bounds are a fatal error.
void standardmenu(const StrArray& captions, const MenuState& state, const IntArray& shaded, int32_t x, int32_t y,
                  int32_t page, bool outlined, bool active, int32_t wide = kMenuUnlimitedWidth,
                  bool highlight = false);
// Captions 0 .. last of an active list.
void standardmenu(const StrArray& captions, int32_t last, int32_t size, int32_t pt, int32_t top, int32_t x, int32_t y,
                  int32_t page, bool outlined, int32_t wide = kMenuUnlimitedWidth, bool highlight = false);

// The scroll bar at the right of rect for a list of count items (from the
// state: last - first + 1); the thumb in the edge colour of the box style.
// Nothing is drawn while every item is visible.
void draw_scrollbar(const MenuState& state, const RectType& rect, int32_t count, int32_t boxstyle, int32_t page);
void draw_scrollbar(const MenuState& state, const RectType& rect, int32_t boxstyle, int32_t page);
void draw_fullscreen_scrollbar(const MenuState& state, int32_t boxstyle, int32_t page);

// menudraw.h - a menu definition laid out and drawn anew each frame: the box
// sized to the captions and placed by its offset and anchor, the visible
// rows in the outlined font with the cursor item blinking
#pragma once
#include <cstdint>
#include <string>

#include "ui/colorbrowser.h"  // XYPair

struct MenuDef;
struct MenuDefItem;
struct MenuState;

constexpr int32_t kMenuDefRowHeight = 10;
constexpr int32_t kMenuDefCharWidth = 8;
constexpr int32_t kMenuDefPadding = 8;     // inside the box on each side, before bordersize
constexpr int32_t kVolumeBarWidth = 48;    // the Volume item's bar at full volume

// Captions, box, scroll bar and rows; flips state.tog.
void draw_menu(MenuDef& menu, MenuState& state, int32_t page);
// menu.rect from the items' current texts, for the page's size.
void position_menu(MenuDef& menu, int32_t page);
// Where a caption of the menu goes in visible row `row`.
XYPair position_menu_item(const MenuDef& menu, const std::string& text, int32_t row);
// The text an item shows: its caption, or one made from its type when that
// is empty; text codes expanded and cut to the menu's max_chars.
std::string menu_item_caption(const MenuDefItem& item, const MenuDef& menu);
// A special screen's caption from the game's global strings; edit_mode -1
// adds the editor's note on when the screen is offered.
std::string special_screen_caption(int32_t screen, int32_t edit_mode = 0);
// The scroll bar of a list over the menu's box, in its box style.
void draw_scrollbar(const MenuState& state, const MenuDef& menu, int32_t page);

// menudefs.h - the game's own menus: a menu definition with its layout,
// behaviour flags and list of items, the operations on that list, the
// fields scripts read and write by number, and the default main menu
//
// A menu's items are MenuDefItem records (ui/menuitems.h) that the menu
// owns: linked in list order through their trueorder links, and pointed to
// from the display order, the items that are not hidden first.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/dlist.h"
#include "ui/boxes.h"
#include "ui/colorbrowser.h"  // XYPair
#include "ui/menuitems.h"

struct MenuState;

// Item types.
enum : int32_t {
    kMenuItemCaption = 0,   // a caption and nothing else
    kMenuItemSpecial = 1,   // a special screen: sub is its number
    kMenuItemMenu = 2,      // goes to menu sub
    kMenuItemTextBox = 3,   // shows text box sub
    kMenuItemScript = 4,    // runs script sub
};

// Special screens (sub of a type 1 item).
enum : int32_t {
    kSpecialItems = 0,
    kSpecialSpells = 1,
    kSpecialStatus = 2,
    kSpecialEquip = 3,
    kSpecialOrder = 4,
    kSpecialTeam = 5,
    kSpecialOrderOrTeam = 6,  // by general option bit 5
    kSpecialMap = 7,          // if the map allows it
    kSpecialSave = 8,         // if the map allows it
    kSpecialLoad = 9,
    kSpecialQuit = 10,
    kSpecialVolume = 11,
    kSpecialMapAlways = 12,
    kSpecialSaveAlways = 13,
};

// The byte offset of the item links inside a MenuDefItem, for its DoubleList.
int32_t menu_item_link_offset();

// Flags are -1 or 0. A default-made menu is a cleared one with no items.
// A copy shares the items of the original: one of the two is the owner.
struct MenuDef {
    int32_t record = -1;    // menus.bin record it came from; -1: not from the file
    int32_t handle = 0;     // given by the open-menu stack; 0 none
    std::string name;       // at most 20 characters on file
    int32_t boxstyle = 0;
    int32_t textcolor = 0;  // 0: UI colour 1
    int32_t maxrows = 0;    // most rows shown at once; 0: as many as fit
    int32_t edit_mode = 0;  // -1: captions carry editing notes
    // Display order: the items that are not hidden, in list order, then the
    // hidden ones; empty when the menu has none.
    std::vector<MenuDefItem*> items;
    DoubleList itemlist{0, nullptr, nullptr, menu_item_link_offset()};
    int32_t translucent = 0;        // bit 0: the box is dithered
    int32_t no_scrollbar = 0;       // bit 1
    int32_t allow_gameplay = 0;     // bit 2: the map runs on while this menu is on top
    int32_t suspend_player = 0;     // bit 3: the player cannot walk while it is on top
    int32_t no_box = 0;             // bit 4
    int32_t no_close = 0;           // bit 5: cancel does not close it
    int32_t no_controls = 0;        // bit 6: the player's keys do not work it
    int32_t prevent_main_menu = 0;  // bit 7
    int32_t advance_textbox = 0;    // bit 8: closing it advances the text box first
    RectType rect{0, 0, 0, 0};      // the box as last laid out
    XYPair offset{0, 0};            // of the anchor point from the screen centre
    XYPair anchor{0, 0};            // point of the box on the anchor: -1 left/top, 0 centre, 1 right/bottom
    int32_t textalign = 0;          // -1 left, 0 centre, 1 right
    int32_t min_chars = 0;          // the box is at least this many characters wide
    int32_t max_chars = 0;          // captions cut to this many characters; 0 no limit
    int32_t bordersize = 0;         // padding added to the fixed 8 pixels
    int32_t on_close = 0;           // script run when it closes; 0 none
    int32_t esc_menu = 0;           // menu + 1 opened after cancel closes it; 0 none
};

constexpr int kMenuFlagCount = 9;
constexpr int kMenuItemFlagCount = 3;
// The menu's flag fields in bit order, bits 0..8; the item's, bits 0..2.
extern int32_t MenuDef::* const menu_flag_fields[kMenuFlagCount];
extern int32_t MenuDefItem::* const menu_item_flag_fields[kMenuItemFlagCount];
// The flags packed as bits, and set each from its bit.
int32_t menu_flag_bits(const MenuDef& menu);
void set_menu_flag_bits(MenuDef& menu, int32_t bits);
int32_t menu_item_flag_bits(const MenuDefItem& item);
void set_menu_item_flag_bits(MenuDefItem& item, int32_t bits);

// An item is hidden when it hides if disabled and is disabled.
bool menu_item_is_hidden(const MenuDefItem& item);

// Record -1, handle 0, no name, every setting and flag 0, no items. The
// rectangle and edit_mode stay as they are.
void clear_menu_def(MenuDef& menu);
// Frees every item and empties the display order.
void delete_menu_items(MenuDef& menu);
// Rebuilds the display order from the list: the items that are not hidden
// first, then the hidden ones, each in list order.
void sort_menu_items(MenuDef& menu);
// A new item (other fields 0) at the end of the list, shown before the
// hidden items; its list index (count - 1).
int32_t append_menu_item(MenuDef& menu, const std::string& caption, int32_t type = 0, int32_t sub = 0);
// Unlinks and frees the item (one of the menu's own) and sorts again.
void remove_menu_item(MenuDef& menu, MenuDefItem* item);
// The same for the item at a display index; an index outside is logged.
void remove_menu_item_at(MenuDef& menu, int32_t index);
// Exchanges the places in their lists of display item a of menu A and item
// b of menu B (the same menu or two), and sorts both again.
void swap_menu_items(MenuDef& menu_a, int32_t a, MenuDef& menu_b, int32_t b);
int32_t count_visible_menu_items(const MenuDef& menu);
// first 0, last the last visible item; size maxrows - 1 (17 with no row
// limit); pt and top clamped into the list.
void init_menu_state_for_def(MenuState& state, const MenuDef& menu);
// An empty caption and every other defined field 0.
void clear_menu_item(MenuDefItem& item);

// The fields scripts reach by number: a menu's at 12..25 (boxstyle,
// textcolor, maxrows, the flags as bits, offset x and y, anchor x and y,
// textalign, min_chars, max_chars, bordersize, on_close, esc_menu), an
// item's at 22..31 (type, sub, tag1, tag2, settag, togtag, the flags as
// bits, extra 0..2). Another offset is logged; it reads 0 and writes nothing.
int32_t read_menu_int(const MenuDef& menu, int32_t offset);
void write_menu_int(MenuDef& menu, int32_t offset, int32_t value);
int32_t read_menu_item_int(const MenuDefItem& item, int32_t offset);
void write_menu_item_int(MenuDefItem& item, int32_t offset, int32_t value);

// The main menu of a game that has none: Items, Spells, Status, Equip,
// Order or Team, Map and Save (hidden when disabled), Quit and Volume, in a
// translucent box at least 14 characters wide.
void create_default_menu(MenuDef& menu);

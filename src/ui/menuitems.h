// menuitems.h - the items of on-screen lists, held in typed vectors
//
// The three item records share their first five fields: list code that
// takes "a vector of menu items" reads that prefix from any of the three
// (menu_item), stepping by the vector's own element size.
#pragma once
#include <cstdint>
#include <string>

#include "foundation/boundedarray.h"
#include "foundation/dlist.h"
#include "foundation/typedvectors.h"

struct MenuState;

struct BasicMenuItem {
    std::string text;          // the caption shown
    int32_t col = 0;           // text colour; 0: UI colour 1
    int32_t bgcol = 0;         // background of the whole row; 0: none
    int32_t unselectable = 0;  // truth value: the cursor skips the item
    int32_t disabled = 0;      // truth value: drawn in the disabled colours, still selectable
};

struct SimpleMenuItem : BasicMenuItem {
    int32_t dat = 0;  // the caller's value carried with the item
};

// An item of a menu definition.
struct MenuDefItem : BasicMenuItem {
    int32_t handle = 0;        // given by the open-menu stack
    std::string caption;       // as defined; text is rebuilt from it before each draw
    DListItem trueorder{};     // next and prev in the menu's item list
    int32_t type = 0;          // 0 caption, 1 special screen, 2 go to menu, 3 text box, 4 script
    int32_t sub = 0;           // screen, menu, text box or script of the type
    int32_t tag1 = 0;          // both tag conditions must hold, or the item is disabled
    int32_t tag2 = 0;
    int32_t settag = 0;        // magnitude above 1: tag set (positive) or cleared when used
    int32_t togtag = 0;        // above 1: tag toggled when used
    int32_t extra[3] = {};     // passed to the item's script
    int32_t hide_if_disabled = 0;
    int32_t close_when_used = 0;
    int32_t skip_close_script = 0;
};

// Element types "BasicMenuItem", "SimpleMenuItem" and "MenuDefItem". Two
// items compare equal only when every field is the same, the captions by
// their storage: a copy of an item is not equal to it. A copied MenuDefItem
// is in no item list.
extern const ArrayElementType basic_menu_item_type;
extern const ArrayElementType simple_menu_item_type;
extern const ArrayElementType menu_def_item_type;

// Vectors of n constructed items.
void new_basic_menu_item_vector(BasicMenuItem** vecp, int32_t n);
void new_simple_menu_item_vector(SimpleMenuItem** vecp, int32_t n);
void new_menu_def_item_vector(MenuDefItem** vecp, int32_t n);

// The shared fields of item i of a vector of any of the three types; null
// outside the vector or for a vector of another type.
const BasicMenuItem* menu_item(const void* vec, int32_t i);
BasicMenuItem* menu_item_mut(void* vec, int32_t i);
int32_t menu_item_count(const void* vec);  // 0 for null or another type

// Items of captions state.first..state.last, in UI colour 1; with shaded
// flags (null: none), an item is disabled when its flag is set. A caption
// or flag outside its array reads as empty or unset.
void basic_menu_items_from_strings(const StrArray& captions, const MenuState& state, BasicMenuItem** vecp,
                                   const IntArray* shaded = nullptr);
// where -1 appends the item, else it replaces item where; bgcol and disabled are 0.
void append_simple_menu_item(SimpleMenuItem** vecp, const std::string& caption, bool unselectable = false,
                             int32_t col = 0, int32_t dat = 0, int32_t where = -1);

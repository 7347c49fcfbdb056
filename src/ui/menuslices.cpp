// menuslices.cpp
#include "ui/menuslices.h"

#include "foundation/debuglog.h"
#include "presentation/presentationhooks.h"
#include "presentation/textlayout.h"
#include "presentation/textprint.h"
#include "ui/slices.h"
#include "ui/typedslices.h"

namespace {

constexpr int kDisabledColour = 2;  // UI colour words
constexpr int kSelectedColour = 3;  // 3 and 4, by the menu's blink phase

// A Menu slice draws nothing itself: its blink phase moves on, and its items
// (drawn after it) show it.
void draw_menu(Slice* sl, int32_t) {
    auto* dat = static_cast<MenuSliceData*>(sl->SliceData);
    // Flips between 0 and 1 once per drawing, so the blink speed follows how often the slice is
    // drawn, and a menu drawn on two pages flips twice.
    if (dat) dat->tog ^= 1;
}

void save_menu(Slice*, ReloadNode*) { debug("SaveMenuSlice not implemented"); }
void load_menu(Slice*, ReloadNode*) { debug("LoadMenuSlice not implemented"); }

// Under anything but a Menu slice an item has no selection to show.
void draw_menu_item(Slice* sl, int32_t page) {
    const auto* dat = static_cast<MenuItemSliceData*>(sl->SliceData);
    if (!dat) return;
    // The parent is tested first because GetMenuSliceData logs a null slice; a parent of another
    // type gives null, and the item is then drawn as not selected.
    const MenuSliceData* menu = sl->Parent ? GetMenuSliceData(sl->Parent) : nullptr;
    int colour;
    // Selection is tested before disabled, so a disabled item under the cursor blinks like any
    // other and shows its disabled colour only once the cursor leaves it.
    if (menu && dat->ordinal == menu->selected)
        colour = ui_colour(kSelectedColour + menu->tog);
    else
        colour = ui_colour(dat->disabled ? kDisabledColour : kUiText);
    print_outlined(dat->caption, sl->ScreenX, sl->ScreenY, colour, page);
}

void save_menu_item(Slice*, ReloadNode*) { debug("SaveMenuItemSlice not implemented"); }
void load_menu_item(Slice*, ReloadNode*) { debug("LoadMenuItemSlice not implemented"); }

}  // namespace

Slice* NewMenuSlice(Slice* parent, const MenuSliceData& init) {
    return new_typed_slice(parent, slMenu, new MenuSliceData(init),
                           {draw_menu, dispose_slice_data<MenuSliceData>, nullptr, save_menu, load_menu});
}

Slice* NewMenuItemSlice(Slice* parent, const MenuItemSliceData& init) {
    auto* dat = new MenuItemSliceData(init);
    Slice* sl = new_typed_slice(parent, slMenuItem, dat,
                                {draw_menu_item, dispose_slice_data<MenuItemSliceData>, nullptr, save_menu_item,
                                 load_menu_item});
    // Replaces whatever ordinal init carried, and has to follow new_typed_slice, which adds the
    // item to NumChildren: the third child gets 3 - 1 = 2. Removing or reordering siblings later
    // does not renumber the items here.
    dat->ordinal = parent ? parent->NumChildren - 1 : 0;  // the item was just appended
    return sl;
}

MenuSliceData* GetMenuSliceData(Slice* sl) {
    return static_cast<MenuSliceData*>(typed_slice_data(sl, slMenu, "GetMenuSliceData"));
}

MenuItemSliceData* GetMenuItemSliceData(Slice* sl) {
    return static_cast<MenuItemSliceData*>(typed_slice_data(sl, slMenuItem, "GetMenuItemSliceData"));
}

void UpdateMenuItemSlice(Slice* sl) {
    if (!sl) {
        debug("UpdateMenuItemSlice null ptr");
        return;
    }
    // Neither creating nor drawing an item here measures its caption, so call this after the
    // caption is set or changed. Only Width is touched.
    if (const MenuItemSliceData* dat = GetMenuItemSliceData(sl)) sl->Width = textwidth(dat->caption);
}

// menuslices.h - Menu and MenuItem slices: a minimal list menu whose items
// are the Menu slice's children, the selected one blinking
#pragma once
#include <cstdint>
#include <string>

struct Slice;

struct MenuSliceData {
    int32_t selected = 0;  // the ordinal of the highlighted item
    int32_t tog = 0;       // blink phase, flipped at each drawing of the menu
};

struct MenuItemSliceData {
    int32_t ordinal = 0;  // the item's index under its Menu slice, fixed at creation
    std::string caption;
    int32_t disabled = 0;  // truth value
};

Slice* NewMenuSlice(Slice* parent, const MenuSliceData& dat = {});
// The item's ordinal is its place among the parent's children; an item
// made without a parent (loaded from a file, copied) has ordinal 0.
Slice* NewMenuItemSlice(Slice* parent, const MenuItemSliceData& dat = {});
// The slice's record; null for a null slice (logged) or another type.
MenuSliceData* GetMenuSliceData(Slice* sl);
MenuItemSliceData* GetMenuItemSliceData(Slice* sl);
// The item's width becomes that of its caption.
void UpdateMenuItemSlice(Slice* sl);

// menucommands.cpp
#include "scripts/menucommands.h"

#include <cstddef>
#include <cstdint>

#include "field/menustack.h"
#include "field/plotstrings.h"
#include "foundation/dlist.h"
#include "foundation/gamestate.h"
#include "scripts/commandtable.h"
#include "scripts/scriptargchecks.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptstate.h"
#include "ui/menudraw.h"

namespace {

// Handlers for the menu commands read their arguments through arg and leave their answer in
// script_command_result. A menu handle is first turned into a stack slot, an item handle into an
// ItemAt; when that fails the handler ends and the result stays as it was. Handlers that change a
// menu's contents or cursor then call needs_update on its slot. The table at the end ties command
// numbers and names to the handlers, and register_menu_commands hands it over.
int32_t arg(int i) { return script_args[size_t(i)]; }

// The stack slot of an open menu's handle; -1, reported, when none.
int32_t menu_slot(int32_t handle) {
    const int32_t slot = find_menu_handle(handle);
    return valid_menu_handle(slot) ? slot : -1;
}

// An open menu's item by its handle.
struct ItemAt {
    int32_t slot = -1;   // its menu's stack slot
    int32_t index = -1;  // its display index there
    MenuDefItem* item = nullptr;
};
// False, reported, when the handle names no item of an open menu.
bool menu_item(int32_t handle, ItemAt& at) {
    // The lookup fills slot by reference and returns the index, and both must pass the check
    // before they index anything. On failure the caller's ItemAt is left untouched.
    int32_t slot = -1;
    const int32_t index = find_menu_item_handle(handle, slot);
    if (!valid_menu_item_handle(slot, index)) return false;
    at = {slot, index, menus[size_t(slot)].items[size_t(index)]};
    return true;
}

// The range test lets callers pass slots they have not checked, such as -1 or topmenu + 1; these
// give 0, which scripts read as no menu.
int32_t handle_at(int32_t slot) { return slot >= 0 && slot <= topmenu ? menus[size_t(slot)].handle : 0; }

// There is no range test here, so the slot must already have passed menu_slot or menu_item.
void needs_update(int32_t slot) { mstates[size_t(slot)].need_update = -1; }

bool menu_id_arg(int32_t record) { return check_range_arg(record, 0, gen[genMaxMenu], "menu ID", "", true, 4); }

// Opens record 0 and, unlike openmenu, drops the new handle, so the script's result is not set.
void main_menu() { add_menu(0, false); }

void open_menu() {
    if (menu_id_arg(arg(0))) script_command_result = add_menu(arg(0), arg(1) != 0);
}

void create_menu() {
    // Passes -1 where openmenu passes a checked menu ID. The next line relies on add_menu having
    // left the new menu at topmenu.
    script_command_result = add_menu(-1, false);
    menus[size_t(topmenu)].allow_gameplay = -1;
}

void close_menu() {
    const int32_t slot = menu_slot(arg(0));
    if (slot >= 0) remove_menu(slot, true);
}

void top_menu() { script_command_result = handle_at(topmenu); }
// With no menu open topmenu is below 0, and handle_at answers 0.
void bottom_menu() { script_command_result = handle_at(topmenu >= 0 ? 0 : -1); }

void bring_forward() {
    const int32_t slot = menu_slot(arg(0));
    if (slot >= 0) bring_menu_forward(slot);
}

// The menu one slot below (step -1) or above (step 1); 0 at the ends.
void neighbour_menu(int32_t step) {
    const int32_t slot = menu_slot(arg(0));
    // The step needs no test of its own: with menus in slots 0 to 2, nextmenu on slot 2 asks
    // handle_at for slot 3 and gets 0.
    if (slot >= 0) script_command_result = handle_at(slot + step);
}
void previous_menu() { neighbour_menu(-1); }
void next_menu() { neighbour_menu(1); }

void read_menu_int_cmd() {
    const int32_t slot = menu_slot(arg(0));
    if (slot >= 0) script_command_result = read_menu_int(menus[size_t(slot)], arg(1));
}

void write_menu_int_cmd() {
    const int32_t slot = menu_slot(arg(0));
    if (slot < 0) return;
    write_menu_int(menus[size_t(slot)], arg(1), arg(2));
    // The menu is marked whichever field was written, without comparing old and new values.
    needs_update(slot);
}

void read_menu_item_int_cmd() {
    ItemAt at;
    if (menu_item(arg(0), at)) script_command_result = read_menu_item_int(*at.item, arg(1));
}

void write_menu_item_int_cmd() {
    ItemAt at;
    if (!menu_item(arg(0), at)) return;
    write_menu_item_int(*at.item, arg(1), arg(2));
    needs_update(at.slot);
}

void add_menu_item() {
    const int32_t slot = menu_slot(arg(0));
    if (slot < 0) return;
    MenuDef& menu = menus[size_t(slot)];
    append_menu_item(menu, "");
    // The new item was appended at the tail, so itemlist.last is that item as long as nothing else
    // is added in between. It gets its handle here, which is also the script's result.
    script_command_result = assign_menu_item_handle(*static_cast<MenuDefItem*>(menu.itemlist.last));
    needs_update(slot);
}

void delete_menu_item() {
    ItemAt at;
    if (!menu_item(arg(0), at)) return;
    remove_menu_item_at(menus[size_t(at.slot)], at.index);
    // Only at.slot is used after the removal; at.item and at.index no longer describe the deleted
    // item.
    needs_update(at.slot);
}

void get_menu_item_caption() {
    ItemAt at;
    // Both checks come before the string table is indexed, and a bad item handle ends the command
    // before the string ID is looked at.
    if (!menu_item(arg(0), at) || !valid_plotstring_id(arg(1), 4)) return;
    plotstrings[size_t(arg(1))].text = menu_item_caption(*at.item, menus[size_t(at.slot)]);
}

void set_menu_item_caption() {
    ItemAt at;
    if (!menu_item(arg(0), at) || !valid_plotstring_id(arg(1), 4)) return;
    // This writes the item's own caption field, while getmenuitemcaption asks menu_item_caption,
    // which also takes the menu into account.
    at.item->caption = plotstrings[size_t(arg(1))].text;
    needs_update(at.slot);
}

void menu_item_by_slot() {
    const int32_t slot = menu_slot(arg(0));
    if (slot >= 0) script_command_result = menu_item_handle_at(slot, arg(1), arg(2) != 0);
}

// The item one display place before (step -1) or after (step 1).
void neighbour_item(int32_t step) {
    ItemAt at;
    // The neighbouring place is passed on without a bounds test, so it can be -1 or one past the
    // last item.
    if (menu_item(arg(0), at)) script_command_result = menu_item_handle_at(at.slot, at.index + step, arg(1) != 0);
}
void previous_menu_item() { neighbour_item(-1); }
void next_menu_item() { neighbour_item(1); }

// Handle -1 is the top menu; with no menu open there is no item.
void selected_menu_item() {
    int32_t slot = topmenu;
    // Only a handle other than -1 goes through menu_slot, so asking for the top menu while none is
    // open is not reported.
    if (arg(0) != -1) slot = menu_slot(arg(0));
    if (slot >= 0) script_command_result = menu_item_handle_at(slot, mstates[size_t(slot)].pt, true);
}

void select_menu_item() {
    ItemAt at;
    if (!menu_item(arg(0), at)) return;
    // The cursor pt is a display index, the same count as ItemAt's index, so it is stored without
    // conversion; selectedmenuitem reads it back the same way.
    mstates[size_t(at.slot)].pt = at.index;
    needs_update(at.slot);
}

void parent_menu() {
    ItemAt at;
    if (menu_item(arg(0), at)) script_command_result = menus[size_t(at.slot)].handle;
}

void get_menu_id() {
    const int32_t slot = menu_slot(arg(0));
    if (slot >= 0) script_command_result = menus[size_t(slot)].record;
}

void swap_menu_items_cmd() {
    ItemAt a, b;
    // Both items are resolved before anything is swapped, so a bad second handle leaves the first
    // item's menu unchanged.
    if (!menu_item(arg(0), a) || !menu_item(arg(1), b)) return;
    swap_menu_items(menus[size_t(a.slot)], a.index, menus[size_t(b.slot)], b.index);
    needs_update(a.slot);
    // The two items may belong to different menus, so both slots are marked; for a single menu the
    // second call merely repeats the first.
    needs_update(b.slot);
}

// From the item after the start item (the first when the start is 0).
void find_menu_item_caption_cmd() {
    const int32_t slot = menu_slot(arg(0));
    if (slot < 0 || !valid_plotstring_id(arg(1), 4)) return;
    int32_t start = 0;
    if (arg(2) != 0) {
        // The start item is looked up in this menu's slot, and a handle that fails the check ends
        // the search. A start item at index 3 makes the search begin at index 4.
        const int32_t index = find_menu_item_in_menu(arg(2), slot);
        if (!valid_menu_item_handle(slot, index)) return;
        start = index + 1;
    }
    const int32_t found = find_menu_item_caption(slot, plotstrings[size_t(arg(1))].text, start, arg(3) != 0);
    script_command_result = menu_item_handle_at(slot, found, false);
}

void find_menu_id_cmd() {
    if (menu_id_arg(arg(0))) script_command_result = handle_at(find_menu_id(arg(0)));
}

// Calls find_menu_handle directly rather than menu_slot, because a closed menu is a normal answer
// here and not something to report.
void menu_is_open() { script_command_result = find_menu_handle(arg(0)) >= 0 ? 1 : 0; }

void menu_item_slot() {
    ItemAt at;
    if (menu_item(arg(0), at)) script_command_result = at.index;
}

void use_menu_item() {
    ItemAt at;
    if (menu_item(arg(0), at)) activate_menu_item(*at.item, at.slot);
}

// Positions in the menu's list, hidden items included.
void menu_item_by_true_slot() {
    const int32_t slot = menu_slot(arg(0));
    // A negative position is turned away before the walk. If the walk returns null, the result
    // stays as it was.
    if (slot < 0 || arg(1) < 0) return;
    const MenuDef& menu = menus[size_t(slot)];
    if (const void* item = dlist_walk(menu.itemlist, nullptr, arg(1)))
        script_command_result = static_cast<const MenuDefItem*>(item)->handle;
}

void menu_item_true_slot() {
    ItemAt at;
    if (!menu_item(arg(0), at)) return;
    // The item was found through the menu's items array but its position is counted in itemlist.
    // The two should hold the same items, so a position below 0 is reported as corruption.
    const int32_t position = dlist_find(menus[size_t(at.slot)].itemlist, at.item);
    if (position < 0)
        scripterr("menuitemtrueslot: dlist corruption", 7);
    else
        script_command_result = position;
}

// A row holds the command number, handler, argument count and script name. The count must cover
// the highest arg index the handler reads: findmenuitemcaption reads arg(3), so it has 4.
const ScriptCommandEntry kCommands[] = {
    {267, main_menu, 0, "mainmenu"},
    {274, open_menu, 2, "openmenu"},
    {275, read_menu_int_cmd, 2, "readmenuint"},
    {276, write_menu_int_cmd, 3, "writemenuint"},
    {277, read_menu_item_int_cmd, 2, "readmenuitemint"},
    {278, write_menu_item_int_cmd, 3, "writemenuitemint"},
    {279, create_menu, 0, "createmenu"},
    {280, close_menu, 1, "closemenu"},
    {281, top_menu, 0, "topmenu"},
    {282, bring_forward, 1, "bringmenuforward"},
    {283, add_menu_item, 1, "addmenuitem"},
    {284, delete_menu_item, 1, "deletemenuitem"},
    {285, get_menu_item_caption, 2, "getmenuitemcaption"},
    {286, set_menu_item_caption, 2, "setmenuitemcaption"},
    {289, bottom_menu, 0, "bottommenu"},
    {290, previous_menu, 1, "previousmenu"},
    {291, next_menu, 1, "nextmenu"},
    {292, menu_item_by_slot, 3, "menuitembyslot"},
    {293, previous_menu_item, 2, "previousmenuitem"},
    {294, next_menu_item, 2, "nextmenuitem"},
    {295, selected_menu_item, 1, "selectedmenuitem"},
    {296, select_menu_item, 1, "selectmenuitem"},
    {297, parent_menu, 1, "parentmenu"},
    {298, get_menu_id, 1, "getmenuid"},
    {299, swap_menu_items_cmd, 2, "swapmenuitems"},
    {300, find_menu_item_caption_cmd, 4, "findmenuitemcaption"},
    {301, find_menu_id_cmd, 1, "findmenuid"},
    {302, menu_is_open, 1, "menuisopen"},
    {303, menu_item_slot, 1, "menuitemslot"},
    {432, use_menu_item, 1, "usemenuitem"},
    {517, menu_item_by_true_slot, 2, "menuitembytrueslot"},
    {518, menu_item_true_slot, 1, "menuitemtrueslot"},
};

}  // namespace

void register_menu_commands() { register_command_family(kCommands); }

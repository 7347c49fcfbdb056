// itemcommands.cpp
#include "menus/itemcommands.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "field/autotags.h"
#include "field/inventorytable.h"
#include "field/menustack.h"
#include "menus/inventory.h"
#include "scripts/commandtable.h"
#include "scripts/scriptargchecks.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptstate.h"

namespace {

// Lets scripts read and change the bag. The table at the end ties each command number to a
// handler, which reads its arguments through arg, checks them, and then either calls the bag's
// routines or edits a slot directly. Query handlers answer through script_command_result. Handlers
// that edit a slot finish with refresh_slot, since a direct edit updates neither the caption nor
// the item tags.
int32_t arg(size_t i) { return script_args[i]; }

void refresh_item_tags() {
    update_item_tags();
    update_tag_dependents(true);
}

// Script item ids are record numbers; the bag's routines take them + 1.
void get_item() {
    if (!valid_item_id(arg(0)) || arg(1) < 1) return;
    add_inventory_items(arg(0) + 1, arg(1));
    refresh_item_tags();
}

void delete_item_command() {
    if (!valid_item_id(arg(0)) || arg(1) < 1) return;
    delete_item(arg(0) + 1, arg(1));
    refresh_item_tags();
}

// No item has an id outside the ones scripts may name: none of them is held.
void count_inventory() {
    // For an id outside the range script_command_result is not assigned here.
    if (arg(0) >= 0 && arg(0) <= kMaxScriptItemId) script_command_result = count_item(arg(0) + 1);
}

InventorySlot& slot_of(int32_t slot) { return inventory[size_t(slot)]; }

// Clearing the count matters: set_item_in_slot keeps a count of 1 or more, so a leftover one would
// pass to the next item put here.
void empty_slot(int32_t slot) {
    InventorySlot& s = slot_of(slot);
    s.used = false;
    s.id = 0;
    s.num = 0;
}

void refresh_slot(int32_t slot) {
    update_inventory_caption(slot);
    refresh_item_tags();
}

void item_in_slot() {
    if (!valid_item_slot(arg(0))) return;
    const InventorySlot& s = slot_of(arg(0));
    // Empty is -1 because 0 is an item id scripts may name.
    script_command_result = s.used ? s.id : -1;
}

void set_item_in_slot() {
    const int32_t slot = arg(0);
    if (!valid_item_slot(slot)) return;
    // Tested before valid_item_id, as -1 is a request to empty the slot and not an item.
    if (arg(1) == -1) {
        empty_slot(slot);
    } else if (valid_item_id(arg(1))) {
        InventorySlot& s = slot_of(slot);
        s.id = arg(1);
        if (s.num < 1) s.num = 1;  // an existing count stays
        s.used = true;
    }
    refresh_slot(slot);
}

void item_count_in_slot() {
    if (!valid_item_slot(arg(0))) return;
    const InventorySlot& s = slot_of(arg(0));
    script_command_result = s.used ? s.num : 0;
}

void set_item_count_in_slot() {
    const int32_t slot = arg(0);
    if (!valid_item_slot(slot)) return;
    const int32_t count = arg(1);
    // Zero empties the slot and so is handled ahead of the range check, which starts at 1.
    if (count == 0) {
        empty_slot(slot);
    } else if (check_range_arg(count, 1, kInventoryStackLimit, "count", "", true, 4)) {
        if (slot_of(slot).used)
            slot_of(slot).num = count;
        else
            scripterr("set item count in slot: can't set count for empty slot " + std::to_string(slot), 4);
    }
    // Reached after a refused count as well; the slot is then unchanged and its caption is simply
    // rebuilt.
    refresh_slot(slot);
}

// The third field matches how many arguments the handler reads, so a handler that reads one more
// needs its entry changed too.
const ScriptCommandEntry kCommands[] = {
    {17, get_item, 2, "getitem"},
    {18, delete_item_command, 2, "deleteitem"},
    {82, count_inventory, 1, "inventory"},
    {440, item_in_slot, 1, "iteminslot"},
    {441, set_item_in_slot, 2, "setiteminslot"},
    {442, item_count_in_slot, 1, "itemcountinslot"},
    {443, set_item_count_in_slot, 2, "setitemcountinslot"},
};

}  // namespace

void register_item_commands() { register_command_family(kCommands); }

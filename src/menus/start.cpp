// start.cpp
#include "menus/start.h"

#include "field/fieldhooks.h"
#include "gamedata/curves.h"
#include "menus/inventory.h"
#include "menus/itemcommands.h"

namespace {

// The hook is called without arguments, so this wrapper supplies the shared inventory.
void clear_party_inventory() { clear_inventory(inventory); }

// Slot numbers run from 0 through last_inventory_slot() itself, hence the inclusive bound.
void refresh_slot_captions() {
    for (int32_t slot = 0; slot <= last_inventory_slot(); ++slot) update_inventory_caption(slot);
}

}  // namespace

// Each hook must be set here before lower layers call through it.
void start_menus() {
    field_menu_hooks.add_inventory_items = add_inventory_items;
    field_menu_hooks.delete_item = delete_item;
    field_menu_hooks.clear_inventory = clear_party_inventory;
    field_menu_hooks.refresh_inventory_captions = refresh_slot_captions;
    register_item_commands();
}

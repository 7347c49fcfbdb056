// start.cpp
#include "menus/start.h"

#include "field/fieldhooks.h"
#include "menus/inventory.h"

namespace {

void clear_party_inventory() { clear_inventory(inventory); }

}  // namespace

void start_menus() {
    field_menu_hooks.add_inventory_items = add_inventory_items;
    field_menu_hooks.delete_item = delete_item;
    field_menu_hooks.clear_inventory = clear_party_inventory;
}

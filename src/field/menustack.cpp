// menustack.cpp
#include "field/menustack.h"

#include "field/standins.h"

void update_tag_dependents(bool npcs_too) {
    if (npcs_too) update_npc_visibility();
    update_menu_items();
}

void update_menu_items() {}

// menustack.h - the stack of open menus (temporary: the tag dependents only)
#pragma once

// After anything that changes tags: NPC visibility (when npcs_too), then
// the open menus' item states.
void update_tag_dependents(bool npcs_too);
void update_menu_items();

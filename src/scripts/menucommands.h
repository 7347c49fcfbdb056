// menucommands.h - the script commands on the stack of open menus: opening,
// creating, closing and ordering menus, their items by handle (captions,
// the fields scripts reach by number, the cursor, order and searches) and
// using an item as the player would
//
// Scripts name open menus and their items by the handles the stack gives
// out; a handle that names nothing open is reported. A change to a menu
// marks it to be laid out again.
#pragma once

// Puts the family's commands into the command table.
void register_menu_commands();

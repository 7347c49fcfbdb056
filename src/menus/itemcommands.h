// itemcommands.h - the script commands that give, take and count items and
// read and change the bag's slots; every change is followed by the item
// tags and what depends on tags
#pragma once

// Puts the family's commands into the command table.
void register_item_commands();

// npccommands.h - the script commands that find, create, destroy, move,
// turn and query the current map's NPC instances, change or read their
// definitions, and switch each instance's behaviour flags; the field walks
// them in the next ticks
#pragma once

// Puts the family's commands into the command table.
void register_npc_commands();

// npcreferences.h - the two ways script commands name NPCs: an NPC
// reference (-1 .. -300 for instance slots 0..299 of the current map) or an
// NPC definition id (0 and up: a copy of that NPC on the map)
#pragma once
#include <cstdint>

// The instance slot, without messages: a reference gives its slot whatever
// it holds; a definition id gives the slot of its copy-th visible instance
// (from 0, in slot order). -1 for anything else, or too few copies.
int32_t resolve_npc_reference(int32_t ref, int32_t copy = 0);

// npcreferences.h - the two ways script commands name NPCs: an NPC
// reference (-1 .. -300 for instance slots 0..299 of the current map) or an
// NPC definition id (0 and up: a copy of that NPC on the map)
#pragma once
#include <cstdint>

// The instance slot, without messages: a reference gives its slot whatever
// it holds; a definition id gives the slot of its copy-th visible instance
// (from 0, in slot order). -1 for anything else, too few copies or a
// negative copy number.
int32_t resolve_npc_reference(int32_t ref, int32_t copy = 0);

// The instance slot of a reference that must name a used instance, or of
// the first visible copy of a definition id; -1 after reporting at the
// level, the message naming the current command.
int32_t get_valid_npc(int32_t ref, int level);
// The definition id a definition id or a reference names (a hidden
// instance still names its definition); -1 after reporting at the level.
int32_t get_valid_npc_id(int32_t ref, int level);

// A script's reference to instance slot i: -(i + 1).
inline int32_t npc_reference_of(int32_t slot) { return -(slot + 1); }

// npcmovement.h - the map's NPCs each tick: what an idle NPC does next by
// its movement type, its walk with walls, zones, other NPCs and the leader
// in the way, and its turn when it bumps into something
#pragma once
#include <cstdint>

#include "gamedata/npcs.h"

// Movement types of an NPC definition.
enum NPCMoveType : int32_t {
    npcStandStill = 0,
    npcWander = 1,
    npcPace = 2,        // walks ahead, turns back at an obstacle
    npcRightTurns = 3,  // walks ahead, turns clockwise
    npcLeftTurns = 4,   // walks ahead, turns anticlockwise
    npcRandomTurns = 5,
    npcChase = 6,       // towards the leader
    npcAvoid = 7,       // away from the leader
    npcWalkInPlace = 8,
};

// One tick for every present instance, in index order.
void update_npcs();
// The next step of an idle NPC.
void pick_npc_action(NPCInst& inst, const NPCType& def);
// One tick of a walking NPC; true when it arrived on a tile.
bool move_npc(int32_t i, NPCInst& inst, const NPCType& def);
// The turn after an obstacle, by the movement type.
void npc_bump_turn(NPCInst& inst, const NPCType& def);
// Whether the tile the NPC walks to lies in the zone.
bool npc_target_in_zone(const NPCInst& inst, int32_t zone);

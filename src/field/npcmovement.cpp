// npcmovement.cpp
#include "field/npcmovement.h"

#include <algorithm>
#include <cstdlib>

#include "field/currentmap.h"
#include "field/mapgeometry.h"
#include "field/vehicles.h"
#include "field/npcactivation.h"
#include "field/textboxes.h"
#include "field/walkercollision.h"
#include "field/zones.h"
#include "foundation/gamestate.h"
#include "foundation/randomgen.h"

namespace {

constexpr int32_t kActivationTouch = 1;
constexpr int32_t kActivationStepOn = 2;
constexpr int32_t kWanderChanceNear = 5;  // in 100 per tick, within a tile of the leader
constexpr int32_t kWanderChanceFar = 25;
constexpr int32_t kChaseChance = 100;

bool suspended(int bit) { return (gen[genSuspendBits] >> bit) & 1; }


int32_t turned(int32_t d, int32_t quarter_turns) { return ((d + quarter_turns) % 4 + 4) % 4; }

void stop(NPCInst& inst) { inst.xgo = inst.ygo = 0; }

bool moving(const NPCInst& inst) { return inst.xgo != 0 || inst.ygo != 0; }

// Turns the NPC to face d and starts one step that way.
void step_towards(NPCInst& inst, int32_t d) {
    inst.d = d;
    start_tile_step(inst.xgo, inst.ygo, d);
}

// Towards the leader on one axis: less (up or left), greater (down or
// right) or the same line. On a wrapping map a leader more than half the
// map away is nearer the other way round.
int32_t towards(int32_t npc_pos, int32_t leader_pos, int32_t map_tiles, int32_t less, int32_t greater) {
    const int64_t diff = int64_t(leader_pos) - npc_pos;
    if (diff == 0) return rand_below(4);
    if (map_wraps()) {
        const int64_t half = int64_t(std::max(map_tiles, 1)) * (kMapTileSize / 2);
        if (diff > half) return less;
        if (diff < -half) return greater;
    }
    return diff < 0 ? less : greater;
}

// What stops an NPC at the start of a step; true when it also bumps.
bool blocked_at_step_start(int32_t i, NPCInst& inst, const NPCType& def) {
    if (!suspended(suspendNPCWalls) && !inst.ignore_walls) {
        int32_t xgo = inst.xgo, ygo = inst.ygo;
        if (check_wall_collision(inst.x / kMapTileSize, inst.y / kMapTileSize, xgo, ygo, false)) {
            stop(inst);
            return true;
        }
        const int32_t restrict_zone = def.restrictzone != 0 ? def.restrictzone : gmap_word(gmapRestrictZone);
        const int32_t avoid_zone = def.avoidzone != 0 ? def.avoidzone : gmap_word(gmapAvoidZone);
        if ((restrict_zone >= 1 && !npc_target_in_zone(inst, restrict_zone)) ||
            (avoid_zone >= 1 && npc_target_in_zone(inst, avoid_zone))) {
            stop(inst);
            return true;
        }
    }
    if (suspended(suspendObstruction) || inst.not_obstruction) return false;
    for (int j = 0; j < kNPCInstances; ++j) {
        const NPCInst& other = npc[size_t(j)];
        if (j == i || other.id < 1 || other.not_obstruction) continue;
        if (walkers_collide(inst.x, inst.y, inst.xgo, inst.ygo, other.x, other.y, other.xgo, other.ygo)) {
            stop(inst);
            return true;
        }
    }
    if (def.activation != kActivationStepOn &&
        walkers_collide(inst.x, inst.y, inst.xgo, inst.ygo, trail.catx[0], trail.caty[0], herowalk[0].xgo,
                        herowalk[0].ygo)) {
        stop(inst);
        return inst.fr == 3;  // so a blocked NPC turns at most every fourth tick
    }
    return false;
}

}  // namespace

bool npc_target_in_zone(const NPCInst& inst, int32_t zone) {
    int64_t tx = (int64_t(inst.x) - inst.xgo) / kMapTileSize, ty = (int64_t(inst.y) - inst.ygo) / kMapTileSize;
    if (tx < INT32_MIN || tx > INT32_MAX || ty < INT32_MIN || ty > INT32_MAX) return false;
    int32_t x = int32_t(tx), y = int32_t(ty);
    // Off a map that does not wrap the tile is in no zone.
    if (map_wraps()) wrap_position(x, y, std::max(mapsize.x, 1), std::max(mapsize.y, 1));
    return CheckZoneAtTile(zonemap, zone, x, y);
}

void pick_npc_action(NPCInst& inst, const NPCType& def) {
    if (def.movetype <= 0 || (def.speed <= 0 && def.movetype != npcWalkInPlace)) return;
    switch (def.movetype) {
    case npcWander: {
        const bool near = walkers_near(inst.x, inst.y, trail.catx[0], trail.caty[0], kMapTileSize);
        if (rand_below(100) < (near ? kWanderChanceNear : kWanderChanceFar))
            step_towards(inst, rand_below(4));
        break;
    }
    case npcPace:
    case npcRightTurns:
    case npcLeftTurns:
    case npcRandomTurns: step_towards(inst, inst.d); break;
    case npcChase:
    case npcAvoid: {
        if (rand_below(100) >= kChaseChance) break;
        int32_t d;
        if (rand_below(100) < 50) d = towards(inst.y, trail.caty[0], mapsize.y, 0, 2);
        else d = towards(inst.x, trail.catx[0], mapsize.x, 3, 1);
        if (def.movetype == npcAvoid) d = turned(d, 2);
        step_towards(inst, d);
        break;
    }
    case npcWalkInPlace: inst.fr = (inst.fr + 1) % 4; break;
    default: break;
    }
}

bool move_npc(int32_t i, NPCInst& inst, const NPCType& def) {
    inst.fr = (inst.fr + 1) % 4;
    bool bump = false;
    if (is_full_tile_step(inst.xgo) || is_full_tile_step(inst.ygo)) bump = blocked_at_step_start(i, inst, def);

    bool arrived = false;
    // A negative speed stops as 0 does: it would walk away from the step for ever.
    if (def.speed <= 0) {
        stop(inst);
    } else if (moving(inst)) {
        walk_step_axis(inst.xgo, inst.x, def.speed);
        walk_step_axis(inst.ygo, inst.y, def.speed);
        arrived = inst.xgo % kMapTileSize == 0 && inst.ygo % kMapTileSize == 0;
    }
    if (map_edge_walker(inst.x, inst.y, inst.xgo, inst.ygo)) bump = true;
    if (bump) npc_bump_turn(inst, def);

    if (def.activation == kActivationTouch && !textbox_state.showing &&
        walkers_near(inst.x, inst.y, trail.catx[0], trail.caty[0], kMapTileSize))
        usenpc(kUseByTouch, i);
    return arrived;
}

void npc_bump_turn(NPCInst& inst, const NPCType& def) {
    if (inst.suspend_move) return;
    switch (def.movetype) {
    case npcPace: inst.d = turned(inst.d, 2); break;
    case npcRightTurns: inst.d = turned(inst.d, 1); break;
    case npcLeftTurns: inst.d = turned(inst.d, 3); break;
    case npcRandomTurns: inst.d = rand_below(4); break;
    default: break;
    }
}

void update_npcs() {
    const VehicleState& v = vstate;
    for (int i = 0; i < kNPCInstances; ++i) {
        NPCInst& inst = npc[size_t(i)];
        if (inst.id <= 0) continue;
        if (size_t(inst.id) > npcdefs.size()) continue;  // its definition is gone: it stays where it is
        const NPCType& def = npcdefs[size_t(inst.id) - 1];
        if (v.active && i == v.npc) {
            if (!v.mounting && !v.trigger_cleanup && !v.ahead) {
                inst.x = trail.catx[0];
                inst.y = trail.caty[0];
                inst.d = trail.catd[0];
                inst.fr = herowalk[0].wtog;
            }
        } else if (i != textbox_state.sayer && !suspended(suspendNPCs) && !inst.suspend_move && !moving(inst)) {
            pick_npc_action(inst, def);
        }
        // The zone list is visited on arrival too; arriving in a zone does nothing.
        if (moving(inst)) move_npc(i, inst, def);
        update_npc_zones(i);
    }
}

// npcactivation.cpp
#include "field/npcactivation.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "field/autotags.h"
#include "field/currentmap.h"
#include "field/fieldhooks.h"
#include "field/mapgeometry.h"
#include "field/mapstandins.h"
#include "field/walkabouts.h"
#include "field/menustack.h"
#include "field/standins.h"
#include "field/tags.h"
#include "field/textboxes.h"
#include "field/walkercollision.h"
#include "foundation/gamestate.h"

namespace {

// Picks the NPC instance the leader faces and carries out what using it does. find_npc_ahead
// returns an index into npc, the form usenpc takes together with a cause. usenpc works through
// item, turn, tag, script, vehicle and text box in that order and refreshes what depends on tags
// last. Mounting fills the shared standin_vehicle, whose own instance find_npc_ahead then passes
// over.
constexpr int32_t kActivationStepOn = 2;
constexpr int32_t kKeepsFacing = 2;
constexpr int32_t kVehicleSpeed = 10;  // the leader's speed while mounting

int32_t sign(int32_t v) { return (v > 0) - (v < 0); }

// Between tiles on exactly one axis.
bool walking_one_axis(const NPCInst& inst) {
    return (inst.x % kMapTileSize != 0) != (inst.y % kMapTileSize != 0);
}

int32_t clamp32(int64_t v) { return int32_t(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v))); }

void mount_vehicle(int32_t n, const NPCType& def) {
    StandinVehicle& v = standin_vehicle;
    reset_vehicle_state();
    v.id = def.vehicle - 1;
    LoadVehicle(lumpbase + ".veh", v.dat, v.id);
    v.elevation = v.dat.elevation;
    v.speed = v.dat.speed;
    // The rule is tested on the tile under the leader, not the NPC's. A refusal returns before
    // active is set and before the leader's speed is touched.
    const int32_t under = passmap_tile(trail.catx[0] / kMapTileSize, trail.caty[0] / kMapTileSize);
    if (!vehicle_pass_rule(v.dat.mount_from, under, true)) return;
    v.active = true;
    v.npc = n;
    v.old_speed = herowalk[0].speed;
    herowalk[0].speed = kVehicleSpeed;
    v.mounting = true;
    set_tag(v.dat.riding_tag, -1);
    create_walkabout_shadow(npc[size_t(n)].sl);
}

}  // namespace

int32_t find_npc_ahead() {
    int32_t ax = trail.catx[0], ay = trail.caty[0];
    step_and_wrap(ax, ay, trail.catd[0], kMapTileSize, kMapTileSize);
    for (int i = 0; i < kNPCInstances; ++i) {
        NPCInst& inst = npc[size_t(i)];
        // Hidden instances have negative ids and drop out here with the empty ones; the size check
        // must precede the indexing by id - 1.
        if (inst.id < 1 || size_t(inst.id) > npcdefs.size()) continue;
        if (standin_vehicle.active && i == standin_vehicle.npc) continue;
        if (npcdefs[size_t(inst.id) - 1].activation == kActivationStepOn || inst.suspend_use) continue;
        if (inst.x == ax && inst.y == ay) return i;
        if (!walking_one_axis(inst)) continue;
        // xgo is the distance left with its sign against the walk, so position minus xgo is the
        // destination: x 105 with xgo -15 heads for 120.
        int32_t dx = clamp32(int64_t(inst.x) - inst.xgo), dy = clamp32(int64_t(inst.y) - inst.ygo);
        wrap_or_clamp_position(dx, dy, kMapTileSize);
        if (dx == ax && dy == ay) return i;
        // Just leaving the tile ahead: one tile back against its walk.
        int32_t bx = clamp32(int64_t(inst.x) - inst.xgo + int64_t(sign(inst.xgo)) * kMapTileSize);
        int32_t by = clamp32(int64_t(inst.y) - inst.ygo + int64_t(sign(inst.ygo)) * kMapTileSize);
        wrap_or_clamp_position(bx, by, kMapTileSize);
        if (bx == ax && by == ay) {
            // Turns the walk round in mid-step, so this search can change the instance it returns.
            // With tiles of 20, x 105 and xgo -15 become xgo 5, which leads back to 100; an axis
            // at rest stays 0.
            inst.xgo = clamp32(-int64_t(sign(inst.xgo)) * (kMapTileSize - std::llabs(int64_t(inst.xgo))));
            inst.ygo = clamp32(-int64_t(sign(inst.ygo)) * (kMapTileSize - std::llabs(int64_t(inst.ygo))));
            return i;
        }
    }
    return -1;
}

void usenpc(int32_t cause, int32_t n) {
    if (n < 0 || n >= kNPCInstances) return;
    NPCInst& inst = npc[size_t(n)];
    if (inst.id == 0) return;
    // The magnitude names the definition, so a hidden instance can be used too; widening first
    // keeps INT32_MIN from overflowing.
    const int64_t defnum = std::llabs(int64_t(inst.id)) - 1;
    if (defnum >= int64_t(npcdefs.size())) return;
    if (inst.suspend_use && cause != kUseByScript) return;
    const NPCType def = npcdefs[size_t(defnum)];  // a copy: the script or box may reload the definitions

    if (def.item != 0) {
        give_inventory_items(def.item, 1);
        update_item_tags();
    }
    // Cleared on each use, so -1 means this use did not turn the NPC.
    textbox_state.old_dir = -1;
    if (cause != kUseByScript && def.facetype != kKeepsFacing) {
        textbox_state.old_dir = inst.d;
        inst.d = ((trail.catd[0] + 2) % 4 + 4) % 4;  // faces the leader
    }
    if (def.usetag > 0) set_tag_bit(onetime, def.usetag, -1);
    if (def.script > 0) {
        trigger_script(def.script, true, "NPC",
                       "NPC ID " + std::to_string(defnum) + " at " + std::to_string(inst.x) + "," +
                           std::to_string(inst.y));
        trigger_script_arg(0, def.scriptarg, "arg");
        // Instance 0 is passed as -1 and instance 5 as -6, so the reference is negative even for
        // the first one.
        trigger_script_arg(1, -(n + 1), "npcref");
    }
    if (def.vehicle > 0) mount_vehicle(n, def);
    if (def.textbox > 0) {
        // Set before the box opens; update_npcs picks no new step for the sayer.
        textbox_state.sayer = n;
        showtextbox(def.textbox);
        update_tag_dependents(false);
    } else {
        update_tag_dependents(true);
    }
}

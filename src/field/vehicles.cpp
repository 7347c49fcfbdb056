// vehicles.cpp
#include "field/vehicles.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "field/currentmap.h"
#include "field/encounters.h"
#include "field/fieldhooks.h"
#include "field/heromovement.h"
#include "field/mapgeometry.h"
#include "field/menustack.h"
#include "field/party.h"
#include "field/playstate.h"
#include "field/tags.h"
#include "field/textboxes.h"
#include "field/walkabouts.h"
#include "field/walkercollision.h"
#include "foundation/gamestate.h"
#include "presentation/controls.h"
#include "ui/menusounds.h"

VehicleState vstate;
XYPair dismount_target{0, 0};

namespace {

constexpr int32_t kStoredFastSpeed = 3;  // a stored speed of 3 rides at 10
constexpr int32_t kFastSpeed = 10;
constexpr int32_t kMountingSpeed = 10;   // the leader's speed while walking onto the vehicle
constexpr int32_t kMaxClimb = 4;         // pixels per tick rising or falling
constexpr int32_t kMinArrivalStep = 4;   // a walker this near its target snaps onto it
constexpr int32_t kMainMenuRecord = 0;

// Key actions of the use and cancel keys.
constexpr int32_t kKeyNothing = -2;
constexpr int32_t kKeyMainMenu = -1;
constexpr int32_t kKeyDismount = 0;

size_t point_of(int32_t walker) { return size_t(walker) * kTrailRankSpacing; }

bool leader_moving() { return herowalk[0].xgo != 0 || herowalk[0].ygo != 0; }

bool newly_pressed(int control) { return controls[size_t(control)] > 1; }

// The rise or fall of one tick for a walker at height: fast while far
// from the elevation, slowing to a pixel near it (so the party eases in
// at the top and takes off gently on the way down).
int32_t climb_step(int32_t elevation, int32_t height) {
    const int64_t half = (int64_t(elevation) - height + 1) / 2;
    return int32_t(std::max<int64_t>(1, std::min<int64_t>(kMaxClimb, half)));
}

// On-mount and on-dismount: below 0 a script, above 0 a text box.
void run_vehicle_action(int32_t action, const char* kind) {
    if (action < 0) trigger_script(int32_t(std::min<int64_t>(-int64_t(action), INT32_MAX)), true, kind, "");
    else if (action > 0) showtextbox(action);
}

// The vehicle's NPC instance stands still and its shadow goes.
void release_vehicle_npc(int32_t n) {
    if (n < 0 || n >= kNPCInstances) return;
    NPCInst& inst = npc[size_t(n)];
    inst.xgo = 0;
    inst.ygo = 0;
    if (inst.id != 0 && inst.sl) delete_walkabout_shadow(inst.sl);
}

// The leader steps off: one tile in its direction, as an ordinary step.
void step_leader_off() { start_tile_step(herowalk[0].xgo, herowalk[0].ygo, trail.catd[0]); }

void rise() {
    const int32_t elevation = vstate.dat.elevation;
    bool done = true;
    for (int w = 0; w < kHeroWalkers; ++w) {
        int32_t& z = trail.catz[point_of(w)];
        if (z < elevation) z += climb_step(elevation, z);
        if (z < elevation) done = false;
    }
    if (done) vstate.rising = false;
}

void fall() {
    const int32_t elevation = vstate.dat.elevation;
    bool done = true;
    for (int w = 0; w < kHeroWalkers; ++w) {
        int32_t& z = trail.catz[point_of(w)];
        if (z > 0) z -= climb_step(elevation, z);
        if (z > 0) done = false;
    }
    if (!done) return;
    for (int w = 0; w < kHeroWalkers; ++w) trail.catz[point_of(w)] = 0;
    vstate.falling = false;
    vstate.init_dismount = true;
}

void dismount_check() {
    vstate.init_dismount = false;
    const VehicleDef& def = vstate.dat;
    int32_t tx = trail.catx[0] / kMapTileSize, ty = trail.caty[0] / kMapTileSize;
    if (def.dismount_ahead && def.ahead_check) {
        move_by_direction(tx, ty, trail.catd[0], 1);
        wrap_or_clamp_position(tx, ty, 1);
    }
    if (!vehicle_pass_rule(def.dismount_to, passmap_tile(tx, ty), true)) {
        if (def.elevation > 0) vstate.rising = true;
        return;
    }
    stack_caravan_on_leader();
    if (def.dismount_ahead) {
        vstate.ahead = true;
        dismount_target = {tx * kMapTileSize, ty * kMapTileSize};
    } else {
        vstate.trigger_cleanup = true;
    }
}

void cleanup() {
    // The state is reset below: keep what is still needed.
    const VehicleDef def = vstate.dat;
    const int32_t old_speed = vstate.old_speed, vehicle_npc = vstate.npc;
    run_vehicle_action(def.on_dismount, "vehicle dismount");
    set_tag(def.riding_tag, 0);
    if (def.dismount_ahead && !def.ahead_check) step_leader_off();
    herowalk[0].speed = old_speed;
    release_vehicle_npc(vehicle_npc);
    reset_vehicle_state();
    stack_caravan_on_leader();
    reset_random_battle_countdown();
}

void key_action(int32_t action, int32_t button) {
    if (action == kKeyNothing) return;
    if (action == kKeyMainMenu) {
        add_menu(kMainMenuRecord);
        play_menu_sound(gen[genAcceptSFX]);
    } else if (action == kKeyDismount) {
        start_vehicle_dismount();
    } else if (action > 0) {
        trigger_script(action, true, "vehicle button " + std::to_string(button), "");
    }
}

void vehicle_keys() {
    if (!vstate.active || vehicle_is_busy() || textbox_state.showing) return;
    if ((gen[genSuspendBits] >> suspendPlayer) & 1) return;
    if (newly_pressed(ccUse) && !leader_moving()) key_action(vstate.dat.use_button, 0);
    if (newly_pressed(ccCancel) && !leader_moving()) key_action(vstate.dat.menu_button, 1);
}

// A walker within step of the target on one axis snaps onto it and stops.
void snap_axis(int32_t& pos, int32_t target, int32_t step, HeroWalker& walker) {
    if (std::llabs(int64_t(pos) - target) > step) return;
    pos = target;
    walker.xgo = 0;
    walker.ygo = 0;
}

// A walker standing still off the target's line starts a step towards it,
// the shorter way round a wrapping map (map_tiles wide or high).
void start_axis_step(int32_t pos, int32_t& go, int32_t target, int32_t map_tiles) {
    if (go != 0 || pos == target) return;
    go = pos > target ? kMapTileSize : -kMapTileSize;
    const int64_t half = int64_t(std::max(map_tiles, 1)) * kMapTileSize / 2;
    if (map_wraps() && std::llabs(int64_t(pos) - target) > half) go = -go;
}

}  // namespace

int32_t vehicle_walk_speed(int32_t stored_speed) {
    return stored_speed == kStoredFastSpeed ? kFastSpeed : stored_speed;
}

void reset_vehicle_state(VehicleState& state) {
    state.active = false;
    state.id = -1;
    state.npc = 0;
    state.old_speed = 0;
    state.mounting = state.rising = state.falling = false;
    state.init_dismount = state.trigger_cleanup = state.ahead = false;
    ClearVehicle(state.dat);
}

bool vehicle_is_busy() {
    const VehicleState& v = vstate;
    return v.mounting || v.rising || v.falling || v.init_dismount || v.trigger_cleanup || v.ahead;
}

bool vehicle_pass_rule(int32_t rule, int32_t tile_bits, bool dflt) {
    const bool a = tile_bits & 16, b = tile_bits & 32;
    switch (rule) {
    case 1: return a;
    case 2: return b;
    case 3: return a && b;
    case 4: return a || b;
    case 5: return !a;
    case 6: return !b;
    case 7: return !a && !b;
    case 8: return true;
    default: return dflt;
    }
}

void mount_vehicle(int32_t n, int32_t vehicle_id) {
    // Using another vehicle NPC (stepped on, or by a script) while riding
    // would drop the ride without its cleanup.
    if (vstate.active) return;
    if (n < 0 || n >= kNPCInstances) return;
    reset_vehicle_state();
    vstate.id = vehicle_id;
    LoadVehicle(lumpbase + ".veh", vstate.dat, vehicle_id);
    const int32_t under = passmap_tile(trail.catx[0] / kMapTileSize, trail.caty[0] / kMapTileSize);
    if (!vehicle_pass_rule(vstate.dat.mount_from, under, true)) return;
    vstate.active = true;
    vstate.npc = n;
    vstate.old_speed = herowalk[0].speed;
    herowalk[0].speed = kMountingSpeed;
    vstate.mounting = true;
    set_tag(vstate.dat.riding_tag, -1);
    create_walkabout_shadow(npc[size_t(n)].sl);
}

void update_vehicle() {
    if (!vstate.active) return;
    if (vstate.mounting && vstate.npc >= 0 && vstate.npc < kNPCInstances) {
        const NPCInst& inst = npc[size_t(vstate.npc)];
        if (inst.xgo == 0 && inst.ygo == 0) update_vehicle_mounting(vstate.mounting, false, inst.x, inst.y);
    }
    if (vstate.rising) rise();
    if (vstate.falling) fall();
    if (vstate.init_dismount) dismount_check();
    if (vstate.trigger_cleanup) cleanup();
    if (vstate.ahead) update_vehicle_mounting(vstate.ahead, true, dismount_target.x, dismount_target.y);
    vehicle_keys();
}

void start_vehicle_dismount() {
    herowalk[0].xgo = 0;
    herowalk[0].ygo = 0;
    if (vstate.dat.elevation <= 0) vstate.init_dismount = true;
    else vstate.falling = true;
}

void forced_dismount(bool npcs_replaced) {
    if (!vstate.active) return;
    const VehicleDef def = vstate.dat;
    if (def.dismount_ahead && !def.ahead_check) step_leader_off();
    run_vehicle_action(def.on_dismount, "vehicle dismount");
    set_tag(def.riding_tag, 0);
    herowalk[0].speed = vstate.old_speed;
    trail.catz.fill(0);
    if (!npcs_replaced) release_vehicle_npc(vstate.npc);
    reset_vehicle_state();
    for (size_t p = 1; p < kTrailPoints; ++p) {
        trail.catx[p] = trail.catx[0];
        trail.caty[p] = trail.caty[0];
    }
    reset_random_battle_countdown();
}

void update_vehicle_mounting(bool& phase, bool towards_ahead, int32_t target_x, int32_t target_y) {
    const int32_t heroes = count_party_heroes(3);
    bool all_there = true;
    for (int w = 0; w < kHeroWalkers; ++w) {
        if (w >= heroes) continue;  // no hero: counts as arrived
        HeroWalker& walker = herowalk[size_t(w)];
        const size_t p = point_of(w);
        const int32_t step = std::max(walker.speed, kMinArrivalStep);
        snap_axis(trail.catx[p], target_x, step, walker);
        snap_axis(trail.caty[p], target_y, step, walker);
        start_axis_step(trail.catx[p], walker.xgo, target_x, mapsize.x);
        start_axis_step(trail.caty[p], walker.ygo, target_y, mapsize.y);
        if (trail.catx[p] != target_x || trail.caty[p] != target_y) all_there = false;
    }
    if (!all_there) return;
    phase = false;
    run_vehicle_action(vstate.dat.on_mount, "vehicle on-mount");
    herowalk[0].speed = vehicle_walk_speed(vstate.dat.speed);
    for (HeroWalker& walker : herowalk) walker.xgo = walker.ygo = 0;
    if (towards_ahead) vstate.trigger_cleanup = true;
    if (vstate.dat.elevation > 0) vstate.rising = true;
}

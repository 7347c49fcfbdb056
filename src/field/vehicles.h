// vehicles.h - riding a vehicle NPC: mounting it, rising to its elevation,
// its keys while riding, and getting off again (falling, the tile check,
// the optional step ahead and the cleanup), one phase per tick
//
// The phases run in this order: mounting, rising (elevation above 0),
// riding, falling (elevation above 0), the dismount check, ahead (a vehicle
// that lets the party off one tile ahead), cleanup. A failed dismount check
// goes back to riding.
#pragma once
#include <cstdint>

#include "gamedata/vehicles.h"
#include "ui/colorbrowser.h"  // XYPair

struct VehicleState {
    bool active = false;    // a vehicle is ridden
    int32_t id = -1;        // vehicle id, -1 none
    int32_t npc = 0;        // the NPC instance that is the vehicle
    int32_t old_speed = 0;  // the leader's speed before mounting
    bool mounting = false;
    bool rising = false;
    bool falling = false;
    bool init_dismount = false;
    bool trigger_cleanup = false;
    bool ahead = false;
    VehicleDef dat;  // its definition, loaded even when mounting failed
};

// The ridden vehicle; saved with the game.
extern VehicleState vstate;
// The tile (in map pixels) the party walks onto while vstate.ahead is set.
extern XYPair dismount_target;

// A vehicle's speed as the leader walks it: a stored 3 means 10.
int32_t vehicle_walk_speed(int32_t stored_speed);

// No vehicle, no phase, the definition cleared.
void reset_vehicle_state(VehicleState& state = vstate);
// While any phase of mounting or dismounting runs.
bool vehicle_is_busy();
// A vehicle's tile rule over the tile's two vehicle bits (16 A, 32 B):
// 1 A, 2 B, 3 A and B, 4 A or B, 5 not A, 6 not B, 7 neither, 8 always;
// any other rule gives dflt.
bool vehicle_pass_rule(int32_t rule, int32_t tile_bits, bool dflt);

// Loads the vehicle of NPC instance n and mounts it when its mount-from
// rule holds on the leader's tile; otherwise it stays loaded, not ridden.
// Nothing while a vehicle is ridden.
void mount_vehicle(int32_t n, int32_t vehicle_id);

// One tick of the phases and, while riding, of the use and cancel keys.
void update_vehicle();
// The leader stops; the party comes down (or, at elevation 0, the dismount
// check runs next tick).
void start_vehicle_dismount();
// Off the vehicle at once. npcs_replaced: a map change has already put the
// new map's NPCs in place, so the vehicle's NPC instance is not touched;
// otherwise it stops and loses its shadow. Nothing when no vehicle is ridden.
void forced_dismount(bool npcs_replaced);
// Walks the party's walkers to (target_x, target_y); when all are there the
// phase flag is cleared and the arrival steps run (the on-mount action, the
// vehicle's speed, the rise; after walking ahead, the cleanup next).
void update_vehicle_mounting(bool& phase, bool towards_ahead, int32_t target_x, int32_t target_y);

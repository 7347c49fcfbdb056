// mapstandins.h - stand-ins for what entering a map asks of field routines
// still to be written: the vehicle and the editor's map backups. Each
// records its call in standin_calls (field/standins.h), so that tests see
// what was asked.
#pragma once
#include <cstdint>

#include "gamedata/vehicles.h"

// The vehicle ridden, as tests set it: none by default.
struct StandinVehicle {
    bool active = false;
    int32_t elevation = 0;  // the riders' height
    int32_t speed = 0;      // stored speed; 3 means 10
    int32_t id = -1;        // vehicle id, -1 none
    int32_t npc = 0;        // the NPC instance that is the vehicle
    int32_t old_speed = 0;  // the leader's speed before mounting
    // The phases of mounting and dismounting.
    bool mounting = false;
    bool rising = false;
    bool falling = false;
    bool init_dismount = false;
    bool trigger_cleanup = false;
    bool ahead = false;
    VehicleDef dat;  // its definition
    int32_t random_battles = 0;    // formation set while riding, 0 the map's
    bool enable_door_use = false;  // the riders may go through doors
};
extern StandinVehicle standin_vehicle;
void forced_dismount();  // the stand-in also ends the ride
// No vehicle, no phase, the definition cleared.
void reset_vehicle_state();
// While any phase of mounting or dismounting runs.
bool vehicle_is_busy();
// A vehicle's tile rule over the tile's two vehicle bits (16 A, 32 B):
// 1 A, 2 B, 3 A and B, 4 A or B, 5 not A, 6 not B, 7 neither, 8 always;
// any other rule gives dflt.
bool vehicle_pass_rule(int32_t rule, int32_t tile_bits, bool dflt);

// Off while a benchmark measures what a tick allocates.
extern bool record_map_standin_calls;

// Back to no vehicle.
void reset_map_standins();

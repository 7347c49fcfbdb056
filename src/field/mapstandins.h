// mapstandins.h - stand-ins for what entering a map asks of field routines
// still to be written: the NPCs' pictures, zones, the vehicle, songs, the
// trail's respacing and the editor's map backups. Each records its call in
// standin_calls (field/standins.h), so that tests see what was asked.
#pragma once
#include <cstdint>

// After the NPC definitions changed: the NPCs' walkabouts and pictures.
void reloadnpc();

// Zones: the zone lists of a caravan walker and of an NPC instance.
void update_hero_zones(int32_t walker);
void update_npc_zones(int32_t npc_index);

// The vehicle ridden, as tests set it: none by default.
struct StandinVehicle {
    bool active = false;
    int32_t elevation = 0;  // the riders' height
    int32_t speed = 0;      // stored speed; 3 means 10
    int32_t npc = 0;        // the NPC instance that is the vehicle
    // Phases in which the party still walks to or from the vehicle.
    bool mounting = false;
    bool trigger_cleanup = false;
    bool ahead = false;
    bool keep_leader = false;  // the leader stays shown while riding
    bool keep_party = false;   // the whole caravan does
    bool no_shadow = false;
};
extern StandinVehicle standin_vehicle;
void forced_dismount();  // the stand-in also ends the ride

void playsong(int32_t song);
void stopsong();

void respace_caterpillar_trail();

// Back to no vehicle.
void reset_map_standins();

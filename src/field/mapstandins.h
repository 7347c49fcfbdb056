// mapstandins.h - stand-ins for what entering a map asks of field routines
// still to be written: the map's slices and walkabouts, the layer tilesets,
// the NPCs' walkabouts, zones, the vehicle, the trail's respacing and the
// editor's map backups. Each records its call in standin_calls
// (field/standins.h), so that tests see what was asked.
#pragma once
#include <cstdint>

struct Slice;

// Map slices and walkabouts.
void recreate_map_slices();
void refresh_map_slice();
void refresh_map_slice_tilesets();
Slice* hero_layer();  // null
Slice* npc_layer();   // null
Slice* create_walkabout_slices(Slice* parent);  // null
void set_walkabout_sprite(Slice* walkabout, int32_t picture, int32_t palette);
// The tilesets of every map layer; reset_anim restarts their animations.
void load_layer_tilesets(bool reset_anim);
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
};
extern StandinVehicle standin_vehicle;
void forced_dismount();  // the stand-in also ends the ride

void respace_caterpillar_trail();

// Back to no vehicle.
void reset_map_standins();

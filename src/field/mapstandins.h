// mapstandins.h - stand-ins for what entering a map asks of field routines
// still to be written: the map's slices and walkabouts, the layer tilesets,
// the NPCs' walkabouts and the vehicle's shadow, zones, songs, the harm
// tile, door and encounter steps and the editor's map backups. Each records its call in
// standin_calls (field/standins.h), so that tests see what was asked.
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

// Zones: the zone lists of a caravan walker and of an NPC instance.
void update_hero_zones(int32_t walker);
void update_npc_zones(int32_t npc_index);

// A walkabout's shadow, drawn under a ridden vehicle.
void create_walkabout_shadow(Slice* walkabout);
void delete_walkabout_shadow(Slice* walkabout);

// The steps of a completed step that zones, doors and encounters own: the
// harm tile under caravan walker n, the door under the leader, the count
// towards a random battle.
void harm_tile_step(int32_t walker);
void use_door_under_hero();
void encounter_step();

void playsong(int32_t song);
void stopsong();

// Off while a benchmark measures what a tick allocates.
extern bool record_map_standin_calls;

// Nothing is kept between calls.
void reset_map_standins();

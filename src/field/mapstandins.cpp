// mapstandins.cpp
#include "field/mapstandins.h"

#include <string>

#include "field/currentmap.h"
#include "field/standins.h"

namespace {

void record(const std::string& call) {
    if (record_map_standin_calls) standin_calls.push_back(call);
}
std::string str(int32_t n) { return std::to_string(n); }

}  // namespace

bool record_map_standin_calls = true;

void recreate_map_slices() { record("recreate_map_slices"); }
void refresh_map_slice() { record("refresh_map_slice"); }
void refresh_map_slice_tilesets() { record("refresh_map_slice_tilesets"); }
Slice* hero_layer() { return nullptr; }
Slice* npc_layer() { return nullptr; }

Slice* create_walkabout_slices(Slice*) {
    record("create_walkabout_slices");
    return nullptr;
}

void set_walkabout_sprite(Slice*, int32_t picture, int32_t palette) {
    record("set_walkabout_sprite " + str(picture) + " " + str(palette));
}

void load_layer_tilesets(bool reset_anim) { record(std::string("load_layer_tilesets ") + (reset_anim ? "1" : "0")); }

// These run every tick or step: the text is only made when it is kept.
void update_hero_zones(int32_t walker) {
    if (record_map_standin_calls) record("update_hero_zones " + str(walker));
}
void update_npc_zones(int32_t npc_index) {
    if (record_map_standin_calls) record("update_npc_zones " + str(npc_index));
}

void playsong(int32_t song) { record("playsong " + str(song)); }
void stopsong() { record("stopsong"); }

void create_walkabout_shadow(Slice*) { record("create_walkabout_shadow"); }
void delete_walkabout_shadow(Slice*) { record("delete_walkabout_shadow"); }

void harm_tile_step(int32_t walker) {
    if (record_map_standin_calls) record("harm_tile_step " + str(walker));
}
void use_door_under_hero() {
    if (record_map_standin_calls) record("use_door_under_hero");
}
void encounter_step() {
    if (record_map_standin_calls) record("encounter_step");
}

void reset_map_standins() {}

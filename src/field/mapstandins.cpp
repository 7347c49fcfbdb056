// mapstandins.cpp
#include "field/mapstandins.h"

#include <string>

#include "field/currentmap.h"
#include "field/standins.h"

namespace {

void record(const std::string& call) { standin_calls.push_back(call); }
std::string str(int32_t n) { return std::to_string(n); }

}  // namespace

StandinVehicle standin_vehicle;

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
void reloadnpc() { record("reloadnpc"); }

void update_hero_zones(int32_t walker) { record("update_hero_zones " + str(walker)); }
void update_npc_zones(int32_t npc_index) { record("update_npc_zones " + str(npc_index)); }

void forced_dismount() {
    record("forced_dismount");
    standin_vehicle = StandinVehicle{};
}


void respace_caterpillar_trail() { record("respace_caterpillar_trail"); }


void reset_map_standins() { standin_vehicle = StandinVehicle{}; }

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

StandinVehicle standin_vehicle;
bool record_map_standin_calls = true;


// These run every tick or step: the text is only made when it is kept.
void update_hero_zones(int32_t walker) {
    if (record_map_standin_calls) record("update_hero_zones " + str(walker));
}
void update_npc_zones(int32_t npc_index) {
    if (record_map_standin_calls) record("update_npc_zones " + str(npc_index));
}

void forced_dismount() {
    record("forced_dismount");
    standin_vehicle = StandinVehicle{};
}

void playsong(int32_t song) { record("playsong " + str(song)); }
void stopsong() { record("stopsong"); }

void reset_vehicle_state() {
    record("reset_vehicle_state");
    standin_vehicle = StandinVehicle{};
}

bool vehicle_is_busy() {
    const StandinVehicle& v = standin_vehicle;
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


void harm_tile_step(int32_t walker) {
    if (record_map_standin_calls) record("harm_tile_step " + str(walker));
}
void use_door_under_hero() {
    if (record_map_standin_calls) record("use_door_under_hero");
}
void encounter_step() {
    if (record_map_standin_calls) record("encounter_step");
}

void reset_map_standins() {
    standin_vehicle = StandinVehicle{};
}

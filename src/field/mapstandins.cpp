// mapstandins.cpp
#include "field/mapstandins.h"

#include <string>

#include "field/currentmap.h"
#include "field/standins.h"

namespace {

void record(const std::string& call) {
    if (record_map_standin_calls) standin_calls.push_back(call);
}

}  // namespace

StandinVehicle standin_vehicle;
bool record_map_standin_calls = true;

void forced_dismount() {
    record("forced_dismount");
    standin_vehicle = StandinVehicle{};
}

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

void reset_map_standins() {
    standin_vehicle = StandinVehicle{};
}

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

void reloadnpc() { record("reloadnpc"); }

void update_hero_zones(int32_t walker) { record("update_hero_zones " + str(walker)); }
void update_npc_zones(int32_t npc_index) { record("update_npc_zones " + str(npc_index)); }

void forced_dismount() {
    record("forced_dismount");
    standin_vehicle = StandinVehicle{};
}

void playsong(int32_t song) { record("playsong " + str(song)); }
void stopsong() { record("stopsong"); }

void respace_caterpillar_trail() { record("respace_caterpillar_trail"); }


void reset_map_standins() { standin_vehicle = StandinVehicle{}; }

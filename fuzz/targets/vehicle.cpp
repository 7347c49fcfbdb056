// vehicle.cpp - vehicle definitions. Input: the vehicle number (a word),
// then the lump.
#include "foundation/gamestate.h"
#include "gamedata/vehicles.h"
#include "support/fuzzharness.h"

// Loads a vehicle by the number in the input and then vehicle 0, from one lump into one
// VehicleDef, while the seeds save two boats and ask for the second.
FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 2);
    FuzzReader params{parts[0]};
    const int n = params.take_word();
    const std::string lump = fuzz_write_file(lumpbase + ".veh", parts[1]);
    VehicleDef vehicle;
    LoadVehicle(lump, vehicle, n);
    LoadVehicle(lump, vehicle, 0);
}

FUZZ_SEEDS(seeds) {
    VehicleDef boat;
    boat.name = "Boat";
    boat.speed = 4;
    boat.use_button = -1;
    boat.on_mount = -7;
    boat.pass_walls = true;
    boat.no_shadow = true;
    boat.elevation = 8;
    SaveVehicle(lumpbase + ".veh", boat, 0);
    boat.name = std::string(15, 'W');
    // Number 1 is left unsaved between the two boats.
    SaveVehicle(lumpbase + ".veh", boat, 2);
    seeds.add("vehicles", fuzz_join_parts({fuzz_words({2}), fuzz_read_file(lumpbase + ".veh")}));
    fuzz_reset();
}

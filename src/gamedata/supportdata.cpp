// supportdata.cpp
#include "gamedata/supportdata.h"

#include "foundation/boundedarray.h"
#include "foundation/debuglog.h"
#include "foundation/lumpfiles.h"
#include "foundation/paths.h"
#include "gamedata/vehicles.h"

namespace {

// Three plain vehicles a game can start from: a boat that keeps to water
// tiles, a balloon that flies over everything, and a riding animal.
void default_vehicles(VehicleDef (&vehicles)[kSupportVehicles]) {
    // Fields not named here keep the defaults of VehicleDef, for this vehicle and the two after
    // it.
    VehicleDef& boat = vehicles[0];
    boat.name = "Rowboat";
    boat.speed = 4;
    boat.use_button = 0;    // dismount
    boat.menu_button = -1;  // the main menu
    boat.override_walls = 1;
    boat.blocked_by = 1;
    boat.mount_from = 1;
    boat.dismount_to = 1;
    boat.dismount_ahead = true;

    VehicleDef& balloon = vehicles[1];
    balloon.name = "Balloon";
    balloon.speed = 10;
    balloon.use_button = 0;
    balloon.menu_button = -1;
    balloon.elevation = 20;
    balloon.pass_walls = true;

    VehicleDef& pony = vehicles[2];
    pony.name = "Pony";
    pony.speed = 5;
    pony.use_button = 0;
    pony.menu_button = -1;
    pony.enable_npc_activation = true;
    pony.enable_door_use = true;
    pony.keep_leader = true;
}

}  // namespace

bool write_support_data_file(const std::string& path) {
    VehicleDef vehicles[kSupportVehicles];
    default_vehicles(vehicles);
    // For "torvanel.new" this is the folder "torvanel.new.parts/", so the lump is built next to
    // its target.
    const std::string scratch = path + ".parts/";
    // Leftovers of an interrupted run go first, so the lump starts from an empty folder.
    if (folder_exists(scratch)) delete_folder(scratch, true);
    makedir(scratch);
    const std::string veh = scratch + kSupportVehiclesLump;
    // The loop index is also the record number, so the order set in default_vehicles decides which
    // vehicle is 0, 1 or 2.
    for (int n = 0; n < kSupportVehicles; ++n) SaveVehicle(veh, vehicles[n], n);
    StrArray files(0, 0);
    files[0] = kSupportVehiclesLump;
    // The old file has to go before lumping: otherwise the closing islumpfile test could succeed
    // on it after a failed write.
    remove_file(path);
    lumpfiles(files, path, scratch);
    delete_folder(scratch, true);
    // Success is judged by finding the lump in the finished file, as no result is taken from the
    // steps above.
    if (islumpfile(path, kSupportVehiclesLump)) return true;
    debug("write_support_data_file: could not write " + path);
    return false;
}

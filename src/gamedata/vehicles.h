// vehicles.h - vehicle definitions, records of the ".veh" lump
#pragma once
#include <cstdint>
#include <string>

constexpr int kVehicleNameChars = 15;

// The settings (record words 11..21) and switches (bits 0..8 of word 9);
// the Field gives them their meaning.
struct VehicleDef {
    std::string name;
    int32_t speed = 0;
    int32_t random_battles = 0;   // formation set while riding, 0 the map's
    int32_t use_button = 0;       // -2 nothing, -1 the main menu, 0 dismount, above 0 a script
    int32_t menu_button = 0;      // the same for the cancel key
    int32_t riding_tag = 0;       // on while riding
    int32_t on_mount = 0;         // below 0 script -value, above 0 a text box
    int32_t on_dismount = 0;
    int32_t override_walls = 0;   // passability rules
    int32_t blocked_by = 0;
    int32_t mount_from = 0;
    int32_t dismount_to = 0;
    int32_t elevation = 0;        // pixels
    bool pass_walls = false;      // switch 0
    bool switch1 = false;         // not read by the player
    bool enable_npc_activation = false;
    bool enable_door_use = false;
    bool keep_leader = false;
    bool keep_party = false;
    bool dismount_ahead = false;
    bool ahead_check = false;
    bool no_shadow = false;       // switch 8
};

// Record n of the vehicle file at path (a missing lump reads as zeros, with
// the record files' warning). A negative number is logged and gives a
// cleared definition with an empty name.
void LoadVehicle(const std::string& path, VehicleDef& vehicle, int n);
// Writes record n (a negative number is logged and nothing is written).
void SaveVehicle(const std::string& path, const VehicleDef& vehicle, int n);
// Every field but the name 0.
void ClearVehicle(VehicleDef& vehicle);

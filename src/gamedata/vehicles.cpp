// vehicles.cpp
#include "gamedata/vehicles.h"

#include <algorithm>

#include "foundation/boundedarray.h"
#include "foundation/bytepacking.h"
#include "foundation/debuglog.h"
#include "foundation/recordfiles.h"
#include "gamedata/lumpnames.h"

namespace {

// Converts vehicle definitions between VehicleDef and 40-word records. Loading and saving walk the
// same two tables of member pointers, so a field's place in its table fixes where it sits in the
// record. The name block fills words 0 to 7 and the speed follows it. Both directions turn away
// negative record numbers before touching the file.
constexpr int kVehicleWords = 40;  // byte 0 the name length, bytes 1..15 the name
constexpr int kSpeedWord = 8;
constexpr int kSwitchesWord = 9;
constexpr int kSettingsWord = 11;

// Entry i is record word 11 + i, up to elevation in word 21; reordering entries would misread
// existing records.
constexpr int32_t VehicleDef::*kSettings[] = {
    &VehicleDef::random_battles, &VehicleDef::use_button,     &VehicleDef::menu_button,
    &VehicleDef::riding_tag,     &VehicleDef::on_mount,       &VehicleDef::on_dismount,
    &VehicleDef::override_walls, &VehicleDef::blocked_by,     &VehicleDef::mount_from,
    &VehicleDef::dismount_to,    &VehicleDef::elevation,
};

constexpr bool VehicleDef::*kSwitches[] = {
    &VehicleDef::pass_walls,     &VehicleDef::switch1,     &VehicleDef::enable_npc_activation,
    &VehicleDef::enable_door_use, &VehicleDef::keep_leader, &VehicleDef::keep_party,
    &VehicleDef::dismount_ahead, &VehicleDef::ahead_check, &VehicleDef::no_shadow,
};

}  // namespace

void ClearVehicle(VehicleDef& vehicle) {
    // Assigning a fresh VehicleDef clears the name as well, so it is set aside first.
    std::string name = std::move(vehicle.name);
    vehicle = VehicleDef{};
    vehicle.name = std::move(name);
}

void LoadVehicle(const std::string& path, VehicleDef& vehicle, int n) {
    IntArray buf(0, kVehicleWords - 1);
    if (n < 0) {
        // The record layer would take it for the file's position.
        debug("LoadVehicle: invalid record: " + std::to_string(n));
        vehicle = VehicleDef{};
        return;
    }
    loadrecord_file(buf, lump_path_anycase(path), kVehicleWords, n, true);
    // The length byte can hold more than 15; the cap keeps the read out of the speed word.
    const int length = std::min(peek8bit(buf, 0), kVehicleNameChars);
    std::string name(size_t(length), '\0');
    words_to_str(buf, 1, name);
    vehicle.name = name;
    vehicle.speed = buf[kSpeedWord];
    for (size_t i = 0; i < std::size(kSettings); ++i) vehicle.*kSettings[i] = buf[kSettingsWord + int(i)];
    // Table place b is bit b: a switch word of 5 sets pass_walls and enable_npc_activation.
    for (size_t b = 0; b < std::size(kSwitches); ++b) vehicle.*kSwitches[b] = (buf[kSwitchesWord] >> b) & 1;
}

void SaveVehicle(const std::string& path, const VehicleDef& vehicle, int n) {
    if (n < 0) {
        debug("SaveVehicle: invalid record: " + std::to_string(n));
        return;
    }
    // The record is built from VehicleDef alone, not read first, so words 10 and 22 to 39 take
    // nothing from the file.
    IntArray buf(0, kVehicleWords - 1);
    const std::string name = vehicle.name.substr(0, kVehicleNameChars);
    poke8bit(buf, 0, int(name.size()));
    str_to_words(name, buf, 1);
    buf[kSpeedWord] = vehicle.speed;
    int switches = 0;
    for (size_t b = 0; b < std::size(kSwitches); ++b)
        if (vehicle.*kSwitches[b]) switches |= 1 << b;
    buf[kSwitchesWord] = switches;
    for (size_t i = 0; i < std::size(kSettings); ++i) buf[kSettingsWord + int(i)] = vehicle.*kSettings[i];
    storerecord_file(buf, lump_path_anycase(path), kVehicleWords, n);
}

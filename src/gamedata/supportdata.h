// supportdata.h - "torvanel.new", the support data file that lies beside
// the program: a lumped file whose "torvanel.veh" lump holds the vehicles
// that the upgrade gives a game without any
#pragma once
#include <string>

constexpr const char* kSupportDataFile = "torvanel.new";
constexpr const char* kSupportVehiclesLump = "torvanel.veh";
constexpr int kSupportVehicles = 3;  // vehicles 0..2

// Writes the file at path (replacing it), using a scratch folder beside it
// for the lump; false after logging when it could not be written.
bool write_support_data_file(const std::string& path);

// lumpbuilder.h - lumped-file bytes built by hand, independent of the packer
#pragma once
#include <cstdint>
#include <string>

// The 4 size bytes: bits 16-23, 24-31, 0-7, 8-15.
std::string lump_size_field(uint32_t size);
// One lump: name, a 0 byte, the size of data, data.
std::string lump_entry(const std::string& name, const std::string& data);
// As lump_entry with a declared size that need not match data.
std::string lump_entry_sized(const std::string& name, uint32_t size, const std::string& data);

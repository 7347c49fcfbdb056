// lumpbuilder.cpp
#include "support/lumpbuilder.h"

// Builds lump entries from a name, a 0 byte, a size and the data. The size has its high half
// first, each half low byte first: 0x01020304 becomes 02 01 04 03.
std::string lump_size_field(uint32_t size) {
    std::string s(4, '\0');
    s[0] = static_cast<char>((size >> 16) & 0xFF);
    s[1] = static_cast<char>((size >> 24) & 0xFF);
    s[2] = static_cast<char>(size & 0xFF);
    s[3] = static_cast<char>((size >> 8) & 0xFF);
    return s;
}

std::string lump_entry_sized(const std::string& name, uint32_t size, const std::string& data) {
    return name + std::string(1, '\0') + lump_size_field(size) + data;
}

std::string lump_entry(const std::string& name, const std::string& data) {
    return lump_entry_sized(name, static_cast<uint32_t>(data.size()), data);
}

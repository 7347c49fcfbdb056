// namerecords.h - the 40-byte records of the script-name tables
// ("plotscr.lst", "lookup1.bin"): an id word, a length word, then the name
// a byte each, padded with zeros
#pragma once
#include <string>

#include "support/maplumps.h"  // le_word

inline std::string name_record(int id, int length, const std::string& name) {
    std::string r = le_word(id) + le_word(length) + name;
    r.resize(40, '\0');
    return r;
}
inline std::string name_record(int id, const std::string& name) { return name_record(id, int(name.size()), name); }

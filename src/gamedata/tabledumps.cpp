// tabledumps.cpp
#include "gamedata/tabledumps.h"

#include <cstdint>
#include <cstdio>

#include "foundation/debuglog.h"

namespace {

bool in_bounds(const IntArray& buf, int64_t i) { return i >= buf.lbound() && i <= buf.ubound(); }

std::string hex_digits(int32_t value, int digits) {
    // Eight digits and the closing zero are the most a 32-bit value needs.
    char text[16];
    // Taken as unsigned, -1 becomes FFFFFFFF.
    std::snprintf(text, sizeof text, "%X", static_cast<uint32_t>(value));
    std::string out = text;
    if (digits <= 0) return out;
    if (out.size() < size_t(digits)) return std::string(size_t(digits) - out.size(), '0') + out;
    // Only the low digits stay: with 6 wanted, FF102030 becomes "102030".
    return out.substr(out.size() - size_t(digits));
}

}  // namespace

void debug_dump_int_table(const std::string& name, const IntArray& array, int last, int hex_digits_wanted) {
    constexpr size_t kLineWidth = 88;
    std::string line = " DIM " + name + " = {";
    for (int i = 0; i <= last; ++i) {
        // Indexes outside the array are written as 0, so last may exceed its bounds.
        line += "&h" + hex_digits(in_bounds(array, i) ? array[i] : 0, hex_digits_wanted);
        if (i < last) line += ",";
        // Tested after each entry, so a line passes 88 by at most one entry before "_" continues
        // it.
        if (line.size() > kLineWidth) {
            debug(line + "_");
            line = std::string(8, ' ');
        }
    }
    debug(line + "}");
}

void debug_dump_colorcodes(const IntArray& array) { debug_dump_int_table("colorcodes(255) as integer", array, 255, 6); }

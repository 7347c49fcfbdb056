// bytepacking.cpp
#include "foundation/bytepacking.h"

#include <cstdint>

#include "foundation/debuglog.h"

namespace {

// Moves bytes between texts and integer arrays, two to an element. Each routine halves the byte
// number to find the element and checks that against the array's own bounds before touching it.
// The text routines pass over bytes outside the array silently, while peek8bit and poke8bit log
// them.
bool holds(const IntArray& array, int64_t e) { return e >= array.lbound() && e <= array.ubound(); }

}  // namespace

void words_to_str(const IntArray& array, int offset, std::string& text) {
    for (size_t j = 0; j < text.size(); ++j) {
        int64_t at = int64_t(offset) + int64_t(j);
        int64_t e = at / 2;
        // The sign is tested apart because -1 / 2 is 0 in C++, which would pass for element 0.
        if (at < 0 || !holds(array, e)) {
            text[j] = '\0';
            continue;
        }
        uint32_t word = static_cast<uint32_t>(array[static_cast<int>(e)]);
        text[j] = static_cast<char>(at % 2 ? (word >> 8) & 0xFF : word & 0xFF);
    }
}

void str_to_words(const std::string& text, IntArray& array, int offset) {
    for (size_t j = 0; j < text.size(); ++j) {
        int64_t at = int64_t(offset) + int64_t(j);
        int64_t e = at / 2;
        if (at < 0 || !holds(array, e)) continue;
        int32_t& element = array[static_cast<int>(e)];
        uint32_t byte = static_cast<unsigned char>(text[j]);
        if (at % 2 == 0) {
            element = static_cast<int32_t>(byte);
        } else {
            uint32_t word = (static_cast<uint32_t>(element) & 0xFF) | (byte << 8);
            // Byte 0x80 above a low byte of 0x01 gives 0x8001, stored as -32767; words_to_str
            // masks the bits, so both bytes still read back.
            element = static_cast<int16_t>(static_cast<uint16_t>(word));
        }
    }
}

int peek8bit(const IntArray& array, int n) {
    if (n < 0 || !holds(array, n / 2)) {
        debug("Dang rotten peek8bit(array(" + std::to_string(array.ubound()) + ")," + std::to_string(n) +
              ") out of range");
        return 0;
    }
    int32_t e = array[n / 2];
    return n % 2 ? (e >> 8) & 0xFF : e & 0xFF;
}

void poke8bit(IntArray& array, int n, int value) {
    if (n < 0 || !holds(array, n / 2)) {
        debug("Dang rotten poke8bit(array(" + std::to_string(array.ubound()) + ")," + std::to_string(n) + "," +
              std::to_string(value) + ") out of range");
        return;
    }
    if (value < 0 || value > 255) {
        debug("Warning: " + std::to_string(value) + " is not an 8-bit number. Discarding bits: " +
              std::to_string(value & ~0xFF));
        value &= 0xFF;
    }
    int32_t e = array[n / 2];
    int32_t low = e & 0xFF;
    int32_t high = (e >> 8) & 0xFF;
    if (n % 2) high = value;
    else low = value;
    // Only the low 16 bits survive and nothing is sign-extended: poking 255 into byte 1 of an
    // element holding 1 gives 65281.
    array[n / 2] = high * 256 + low;
}

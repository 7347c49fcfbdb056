// recordfloats.cpp
#include "gamedata/recordfloats.h"

#include <bit>

namespace {

// Carries 32-bit patterns, floats among them, through word buffers as two neighbouring elements,
// checking each index against the buffer's own bounds.
bool in_bounds(const IntArray& buf, int64_t i) { return i >= buf.lbound() && i <= buf.ubound(); }

}  // namespace

int32_t float_bits(float value) { return std::bit_cast<int32_t>(value); }

float float_from_bits(int32_t bits) { return std::bit_cast<float>(bits); }

float read_float_from_words(const IntArray& buf, int k) {
    if (!in_bounds(buf, k) || !in_bounds(buf, int64_t(k) + 1)) return 0.0f;
    // The mask strips the sign extension write_int_to_words leaves: -1.5 is 0xBFC00000, stored as
    // 0 and -16448, and joins back unchanged.
    const uint32_t lo = uint32_t(buf[k]) & 0xFFFF;
    const uint32_t hi = uint32_t(buf[k + 1]) & 0xFFFF;
    return std::bit_cast<float>(lo | hi << 16);
}

void write_int_to_words(IntArray& buf, int k, int32_t value) {
    const uint32_t bits = uint32_t(value);
    if (in_bounds(buf, k)) buf[k] = int16_t(uint16_t(bits & 0xFFFF));
    if (in_bounds(buf, int64_t(k) + 1)) buf[k + 1] = int16_t(uint16_t(bits >> 16));
}

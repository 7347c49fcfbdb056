// bitsets.h - integer arrays used as sets of bits, 16 to an element: bit b of
// the set based at element w is bit b mod 16 of element w + b / 16
#pragma once
#include <cstdint>

#include "foundation/boundedarray.h"

// Sets (value non-zero) or clears the bit; the element's other bits, its
// upper 16 included, stay. An element past the array is logged and ignored.
void setbit(IntArray& bits, int w, int b, int value);

// Logs the overflow and answers 0; the out-of-line part of readbit.
[[gnu::cold]] int readbit_overflow(const IntArray& bits, int w, int b);

// 1 when the bit is set, else 0 (1, not -1). An element past the array is
// logged and reads as 0. Inline: tag and option tests run it constantly.
inline int readbit(const IntArray& bits, int w, int b) {
    // Shifts stand in for / 16 and % 16 as b is checked to be non-negative;
    // one unsigned compare tests both bounds.
    uint64_t at = uint64_t(int64_t(w) + (b >> 4) - bits.lo);
    if (b < 0 || at > uint64_t(int64_t(bits.hi) - bits.lo)) [[unlikely]]
        return readbit_overflow(bits, w, b);
    return (bits.items[static_cast<size_t>(at)] >> (b & 15)) & 1;
}

// readbit's answer as a truth value, -1 or 0; readbit_bool takes the bit first.
inline int readbit_bool(const IntArray& bits, int bit, int w) { return readbit(bits, w, bit) ? -1 : 0; }
inline int bit_is_set(const IntArray& bits, int w, int bit) { return readbit(bits, w, bit) ? -1 : 0; }

// bitsets.cpp
#include "foundation/bitsets.h"

#include <string>

#include "foundation/debuglog.h"

namespace {

std::string bit_position_text(const IntArray& bits, int w, int b) {
    return "ub " + std::to_string(bits.ubound()) + ", w " + std::to_string(w) + ", b " + std::to_string(b);
}

}  // namespace

void setbit(IntArray& bits, int w, int b, int value) {
    int64_t e = int64_t(w) + b / 16;
    // A negative bit or an element below the array is outside any set; it is
    // refused like one past the end rather than written out of bounds.
    if (b < 0 || e < bits.lbound() || e > bits.ubound()) {
        debug("setbit overflow: " + bit_position_text(bits, w, b) + ", v " + std::to_string(value));
        return;
    }
    uint32_t mask = 1u << (b % 16);
    uint32_t& word = reinterpret_cast<uint32_t&>(bits[static_cast<int>(e)]);
    if (value)
        word |= mask;
    else
        word &= ~mask;
}

int readbit_overflow(const IntArray& bits, int w, int b) {
    debug("readbit overflow: " + bit_position_text(bits, w, b));
    return 0;
}

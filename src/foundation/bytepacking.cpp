// bytepacking.cpp
#include "foundation/bytepacking.h"

#include <cstdint>

namespace {

bool holds(const IntArray& array, int64_t e) { return e >= array.lbound() && e <= array.ubound(); }

}  // namespace

void words_to_str(const IntArray& array, int offset, std::string& text) {
    for (size_t j = 0; j < text.size(); ++j) {
        int64_t at = int64_t(offset) + int64_t(j);
        int64_t e = at / 2;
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
            element = static_cast<int16_t>(static_cast<uint16_t>(word));
        }
    }
}

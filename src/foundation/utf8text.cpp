// utf8text.cpp
#include "foundation/utf8text.h"

#include <cstdint>

namespace {

// A byte-class and state-table UTF-8 decoding automaton (Hoehrmann's DFA, in
// the form with 12 byte classes and 9 states 0..8). Classes:
//   0  00..7F          1  80..8F          9  90..9F          7  A0..BF
//   2  C2..DF          10 E0              3  E1..EC, EE..EF  4  ED
//   11 F0              6  F1..F3          5  F4              8  C0..C1, F5..FF
// States: 0 accept, 1 reject; 2 one continuation byte to go; 3 two to go;
// 4 after E0 (next A0..BF); 5 after ED (next 80..9F); 6 after F0 (next
// 90..BF); 7 three to go; 8 after F4 (next 80..8F).
constexpr uint8_t kAccept = 0;
constexpr uint8_t kReject = 1;

constexpr uint8_t byte_class(unsigned b) {
    if (b < 0x80) return 0;
    if (b < 0x90) return 1;
    if (b < 0xA0) return 9;
    if (b < 0xC0) return 7;
    if (b < 0xC2) return 8;
    if (b < 0xE0) return 2;
    if (b == 0xE0) return 10;
    if (b == 0xED) return 4;
    if (b < 0xF0) return 3;
    if (b == 0xF0) return 11;
    if (b < 0xF4) return 6;
    if (b == 0xF4) return 5;
    return 8;
}

struct ClassTable {
    uint8_t c[256];
    constexpr ClassTable() : c() {
        for (unsigned b = 0; b < 256; ++b) c[b] = byte_class(b);
    }
};
constexpr ClassTable kClasses;

// Next state, indexed by state * 16 + class (classes 12..15 are unused).
// Columns:        0  1  2  3  4  5  6  7  8  9 10 11
constexpr uint8_t kTransitions[9 * 16] = {
    /* 0 */ 0, 1, 2, 3, 5, 8, 7, 1, 1, 1, 4, 6, 1, 1, 1, 1,
    /* 1 */ 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    /* 2 */ 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1,
    /* 3 */ 1, 2, 1, 1, 1, 1, 1, 2, 1, 2, 1, 1, 1, 1, 1, 1,
    /* 4 */ 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1,
    /* 5 */ 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1,
    /* 6 */ 1, 1, 1, 1, 1, 1, 1, 3, 1, 3, 1, 1, 1, 1, 1, 1,
    /* 7 */ 1, 3, 1, 1, 1, 1, 1, 3, 1, 3, 1, 1, 1, 1, 1, 1,
    /* 8 */ 1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

}  // namespace

int64_t utf8_length(const char* text) {
    if (!text) return 0;
    int64_t count = 0;
    uint8_t state = kAccept;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        state = kTransitions[state * 16 + kClasses.c[*p]];
        if (state == kAccept)
            ++count;
        else if (state == kReject)
            return -(count + 2);
    }
    return state == kAccept ? count : -1;
}

int utf8_check(const char* text) {
    (void)utf8_length(text);
    return 0;
}

void utf16_to_8bit(const char16_t* text, char* out, int size) {
    if (size <= 0 || !out) return;
    int n = 0;
    if (text)
        for (; n < size - 1 && text[n]; ++n)
            out[n] = text[n] > 255 ? '?' : static_cast<char>(static_cast<unsigned char>(text[n]));
    out[n] = '\0';
}

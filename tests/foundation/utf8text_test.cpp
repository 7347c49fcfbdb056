// utf8text_test.cpp
#include "foundation/utf8text.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Utf8Length, Table) {
    struct Case { const char* text; int64_t length; };
    const Case cases[] = {
        {"", 0},
        {"A", 1},
        {"A\xC3\xA9", 2},
        {"\xC3", -1},                 // ends inside a character
        {"ab\xE2\x82", -1},
        {"\x41\xFF", -3},             // a bad byte after one character
        {"\x80", -2},                 // a lone continuation byte
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", 2},
        {"\xC0\xAF", -2},             // overlong "/"
        {"\xE0\x80\xAF", -2},         // overlong three-byte form
        {"\xED\xA0\x80", -2},         // a surrogate
        {"\xF4\x90\x80\x80", -2},     // above U+10FFFF
        {"\xF4\x8F\xBF\xBF", 1},      // U+10FFFF
        {"\xEF\xBF\xBF", 1},
        {"abc\xC3" "A", -5},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8_length(c.text), c.length) << c.text;
    EXPECT_EQ(utf8_length(nullptr), 0);
    EXPECT_EQ(utf8_length(std::string("x\xC3\xA9")), 2);
    EXPECT_EQ(utf8_check("\xFF"), 0);
}

// Whether bytes are exactly one UTF-8 character, judged by its code point.
bool one_valid_character(const std::string& s) {
    unsigned b = static_cast<unsigned char>(s[0]);
    size_t len;
    uint32_t cp;
    if (b < 0x80) return s.size() == 1;
    if ((b & 0xE0) == 0xC0) len = 2, cp = b & 0x1F;
    else if ((b & 0xF0) == 0xE0) len = 3, cp = b & 0x0F;
    else if ((b & 0xF8) == 0xF0) len = 4, cp = b & 0x07;
    else return false;
    if (s.size() != len) return false;
    for (size_t i = 1; i < len; ++i) {
        unsigned c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (c & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    return cp >= least[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

void expect_agrees(const std::string& s) {
    int64_t got = utf8_length(s.c_str());
    if (one_valid_character(s))
        EXPECT_EQ(got, 1) << std::hex << static_cast<unsigned>(static_cast<unsigned char>(s[0]));
    else
        EXPECT_EQ(got, -2) << std::hex << static_cast<unsigned>(static_cast<unsigned char>(s[0])) << " "
                           << static_cast<unsigned>(static_cast<unsigned char>(s[1]));
}

// Every two-byte sequence that does not start a longer character, every
// three-byte one, and four-byte ones at the edges of the continuation
// ranges, against a decoder that checks code points.
TEST(Utf8Length, AgreesWithCodePointRules) {
    for (unsigned a = 0x80; a < 0x100; ++a) {
        if (a >= 0xE0 && a <= 0xF4) continue;  // longer leads: two bytes end inside them
        for (unsigned b = 1; b < 0x100; ++b) expect_agrees({char(a), char(b)});
    }
    for (unsigned a = 0xE0; a < 0xF0; ++a)
        for (unsigned b = 0x01; b < 0x100; ++b)
            for (unsigned c = 0x01; c < 0x100; ++c) {
                std::string s{char(a), char(b), char(c)};
                if (one_valid_character(s) != (utf8_length(s.c_str()) == 1)) {
                    ADD_FAILURE() << std::hex << a << " " << b << " " << c;
                    return;
                }
            }
    const unsigned edges[] = {0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0};
    for (unsigned a = 0xF0; a < 0x100; ++a)
        for (unsigned b : edges)
            for (unsigned c : edges)
                for (unsigned d : edges) expect_agrees({char(a), char(b), char(c), char(d)});
}

TEST(Utf16To8bit, Table) {
    const char16_t text[] = {u'A', 0x263A, u'B', 0x00E9, 0x0100, 0};
    struct Case { int size; const char* want; };
    const Case cases[] = {
        {3, "A?"},
        {1, ""},
        {4, "A?B"},
        {10, "A?B\xE9?"},
    };
    for (const Case& c : cases) {
        char out[16];
        std::fill(std::begin(out), std::end(out), '#');
        utf16_to_8bit(text, out, c.size);
        EXPECT_STREQ(out, c.want) << c.size;
    }
    char untouched[2] = {'#', '#'};
    utf16_to_8bit(text, untouched, 0);
    utf16_to_8bit(text, untouched, -5);
    EXPECT_EQ(untouched[0], '#');
}

}  // namespace

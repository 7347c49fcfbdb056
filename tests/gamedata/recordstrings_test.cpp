// recordstrings_test.cpp - counted strings in record buffers
#include "gamedata/recordstrings.h"

#include <gtest/gtest.h>

#include "foundation/debuglog.h"
#include "support/intarrays.h"
#include "support/tempdir.h"

namespace {

class RecordStrings : public TempDirTest {};

TEST_F(RecordStrings, CountedStringsInRecords) {
    // Hand-made word string: length 3, one character per element.
    IntArray rec = words({3, 'a', 'b', 'c', 0});
    EXPECT_EQ(read_word_string(rec, 0, 10), "abc");
    EXPECT_EQ(read_word_string(rec, 0, 2), "ab");
    rec = words({3, 0, 'a', 300, 'c'});
    EXPECT_EQ(read_word_string(rec, 0, 10, 1), "ac");  // gap 1; 300 is no character
    rec = words({50, 'x', 'y'});
    EXPECT_EQ(read_word_string(rec, 0, 16), "xy");  // stops at the buffer's end
    IntArray big(0, 60);
    big[0] = 50;
    for (int i = 1; i <= 60; ++i) big[i] = 'q';
    EXPECT_EQ(read_word_string(big, 0, 16).size(), 16u);
    EXPECT_EQ(read_word_string(words({-4, 'a'}), 0, 16), "");

    // Packed: two characters per element, low byte first.
    rec = words({3, 0x6261, 0x0063, 0});
    EXPECT_EQ(read_packed_string(rec, 0, 20), "abc");
    EXPECT_EQ(read_packed_string(words({2, int16_t(0xC8E9)}), 0, 20), "\xE9\xC8");  // a sign-extended word
}

TEST_F(RecordStrings, WritingCountedStrings) {
    IntArray rec(0, 5);
    for (int i = 0; i <= 5; ++i) rec[i] = -1;
    write_packed_string("abc", rec, 0, 5);
    EXPECT_EQ(rec[0], 3);
    EXPECT_EQ(rec[1], 0x6261);  // "ab"
    EXPECT_EQ(rec[2], 0x0063);  // "c" and a zero high byte
    EXPECT_EQ(rec[3], 0);
    EXPECT_EQ(rec[4], -1);      // past the field
    EXPECT_EQ(read_packed_string(rec, 0, 6), "abc");

    for (int i = 0; i <= 5; ++i) rec[i] = 7;
    write_word_string("hi", rec, 0, 4);
    EXPECT_EQ(rec[0], 2);
    EXPECT_EQ(rec[1], 'h');
    EXPECT_EQ(rec[2], 'i');
    EXPECT_EQ(rec[3], 0);
    EXPECT_EQ(rec[4], 0);
    EXPECT_EQ(rec[5], 7);
    write_word_string("toolong", rec, 0, 3, 1);
    EXPECT_EQ(rec[0], 3);
    EXPECT_EQ(read_word_string(rec, 0, 10, 1), "too");

    // A field that runs past the buffer: what fits is written, the rest logged.
    IntArray small(0, 2);
    write_word_string("abcdef", small, 0, 6);
    EXPECT_EQ(small[2], 'b');
    EXPECT_EQ(read_log(), "write_word_string: field at 0 runs past the buffer (0..2)\r\n");

    std::string bytes(10, '\x55');
    write_shortlen_string("xyz", bytes, 1, 3);
    EXPECT_EQ(bytes, std::string("\x55\x55\x03\x00xyz\x00\x55\x55", 10));
    EXPECT_EQ(read_shortlen_string(bytes, 1, 10), "xyz");
    EXPECT_EQ(read_shortlen_string(bytes, 1, 2), "xy");
    EXPECT_EQ(read_shortlen_string(bytes, 9, 2), "");
}

TEST_F(RecordStrings, IntLengthBuffers) {
    IntArray buf = words({5, 0x64636261, 0x65, 0x7A7A7A7A});
    EXPECT_EQ(string_from_intlen_buffer(buf), "abcde");
    EXPECT_EQ(string_from_intlen_at(words({0, 2, 0x4241}), 1), "AB");
    EXPECT_EQ(string_from_intlen_buffer(words({100, 0x41})), std::string("A\0\0\0", 4));  // cut at the end
    EXPECT_EQ(string_from_intlen_buffer(words({-1, 0x41})), "");
}

}  // namespace

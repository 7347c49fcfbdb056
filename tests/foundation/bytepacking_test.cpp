// bytepacking_test.cpp - bytes kept two to an integer element
#include "foundation/bytepacking.h"

#include <gtest/gtest.h>

#include "support/intarrays.h"
#include "support/tempdir.h"

namespace {

class BytePacking : public TempDirTest {};

TEST_F(BytePacking, PackAndUnpack) {
    IntArray a(0, 3);
    str_to_words(std::string("\x41\xC1", 2), a, 0);
    EXPECT_EQ(a[0], -16063);  // 0xC141 sign-extended
    a[1] = 0x7777;
    str_to_words("xyz", a, 2);  // even start, odd length: last element only a low byte
    EXPECT_EQ(a[1], 'x' | ('y' << 8));
    EXPECT_EQ(a[2], 'z');
    a[3] = 0x1234;
    str_to_words("Q", a, 7);  // odd offset keeps the low byte
    EXPECT_EQ(a[3], 0x34 | ('Q' << 8));
    std::string text(5, '?');
    words_to_str(a, 1, text);
    EXPECT_EQ(text, std::string("\xC1xyz\0", 5));
    // Bytes outside the array are neither read nor written.
    std::string past(4, '?');
    words_to_str(a, 6, past);
    EXPECT_EQ(past, std::string("\x34Q\0\0", 4));
    str_to_words("abcdef", a, 6);
    EXPECT_EQ(a[3], 'a' | ('b' << 8));
}

TEST_F(BytePacking, PeekAndPokeBytes) {
    IntArray a = words({0x1234, 0x5678});
    EXPECT_EQ(peek8bit(a, 0), 0x34);
    EXPECT_EQ(peek8bit(a, 1), 0x12);
    EXPECT_EQ(peek8bit(a, 3), 0x56);
    EXPECT_EQ(read_log(), "");
    EXPECT_EQ(peek8bit(a, 4), 0);
    EXPECT_EQ(read_log(), "Dang rotten peek8bit(array(1),4) out of range\r\n");

    write_test_file(tmp.file("g_debug.txt"), "");
    poke8bit(a, 3, 300);
    EXPECT_EQ(a[1], 44 * 256 + 0x78);
    EXPECT_EQ(read_log(), "Warning: 300 is not an 8-bit number. Discarding bits: 256\r\n");
    a[0] = 0x7FFF1234;  // bits above 15 go
    poke8bit(a, 0, 0xAB);
    EXPECT_EQ(a[0], 0x12AB);
    write_test_file(tmp.file("g_debug.txt"), "");
    poke8bit(a, 5, 1);
    EXPECT_EQ(read_log(), "Dang rotten poke8bit(array(1),5,1) out of range\r\n");
    EXPECT_EQ(a[1], 44 * 256 + 0x78);
}

}  // namespace

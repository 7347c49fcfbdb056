// bitsets_test.cpp
#include "foundation/bitsets.h"

#include <gtest/gtest.h>

#include "foundation/bytepacking.h"
#include "support/tempdir.h"

namespace {

class BitSets : public TempDirTest {};

TEST_F(BitSets, BitsSpanElements) {
    IntArray bits(0, 20);
    setbit(bits, 10, 17, 1);
    EXPECT_EQ(bits[11], 2);
    EXPECT_EQ(readbit(bits, 10, 17), 1);
    EXPECT_EQ(readbit(bits, 11, 1), 1);
    EXPECT_EQ(readbit(bits, 10, 16), 0);
    setbit(bits, 0, 15, 99);  // any non-zero value sets
    EXPECT_EQ(bits[0], 0x8000);
    // Clearing touches only that bit, the upper 16 bits included.
    bits[3] = -1;
    setbit(bits, 3, 4, 0);
    EXPECT_EQ(bits[3], ~0x10);
    EXPECT_EQ(readbit(bits, 3, 4), 0);
    EXPECT_EQ(readbit(bits, 3, 5), 1);
    EXPECT_TRUE(read_log().empty());
}

TEST_F(BitSets, OverflowIsLoggedAndIgnored) {
    IntArray bits(0, 4);
    EXPECT_EQ(readbit(bits, 1, 64), 0);  // element 5, one past the end
    EXPECT_EQ(read_log(), "readbit overflow: ub 4, w 1, b 64\r\n");
    setbit(bits, 4, 16, 1);
    EXPECT_NE(read_log().find("setbit overflow: ub 4, w 4, b 16, v 1\r\n"), std::string::npos);
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(bits[i], 0);
    // Nothing outside the array is touched for negative positions either.
    EXPECT_EQ(readbit(bits, -1, 0), 0);
    setbit(bits, 0, -3, 1);
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(bits[i], 0);
}

TEST(BytePacking, PackAndUnpack) {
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

}  // namespace

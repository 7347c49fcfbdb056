// bitsets_test.cpp
#include "foundation/bitsets.h"

#include <gtest/gtest.h>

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

TEST_F(BitSets, BitsAsTruthValues) {
    IntArray g(0, 200);
    g[177] = 1 << 13;
    g[178] = 1;  // bit 16 of the set based at 177
    EXPECT_EQ(readbit_bool(g, 13, 177), -1);
    EXPECT_EQ(readbit_bool(g, 12, 177), 0);
    EXPECT_EQ(readbit_bool(g, 16, 177), -1);
    EXPECT_EQ(bit_is_set(g, 177, 13), -1);
    EXPECT_EQ(bit_is_set(g, 177, 14), 0);
}

}  // namespace

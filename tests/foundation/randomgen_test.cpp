// randomgen_test.cpp
#include "foundation/randomgen.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(RandomGen, SeedFiveDraws) {
    seed_mersenne_twister(5);
    EXPECT_EQ(rand_below(100), 74);
    EXPECT_EQ(rand_below(100), 77);
    EXPECT_EQ(rand_below(100), 19);
}

// The state is filled by our own rule; from there on the twist and the
// tempering are the standard ones, which the library engine checks: loaded
// with the same state words it must give the same words.
TEST(RandomGen, TwistAndTemperingMatchStandardEngine) {
    const double seeds[] = {0, 5, 123456789, 4294967295.0};
    for (double seed : seeds) {
        std::ostringstream state;
        uint32_t w = static_cast<uint32_t>(seed);
        for (int i = 0; i < 624; ++i) {
            state << w << ' ';
            w = w * 1664525u + 1013904223u;
        }
        state << 624;  // this library's position field; a position of 624 means "twist next"
        std::mt19937 reference;
        std::istringstream in(state.str());
        in >> reference;
        ASSERT_FALSE(in.fail());
        seed_mersenne_twister(seed);
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(rand_word(), reference()) << "seed " << seed << " word " << i;
    }
}

TEST(RandomGen, SeedIsTruncatedTowardsZeroToLow32Bits) {
    struct Case { double seed, same_as; };
    const Case cases[] = {
        {5.9, 5},
        {-5.9, -5},
        {-1, 4294967295.0},       // low 32 bits of the two's complement
        {4294967296.0 + 7, 7},
        {1e20, 1e20 - 4294967296.0 * std::floor(1e20 / 4294967296.0)},
    };
    for (const Case& c : cases) {
        seed_mersenne_twister(c.seed);
        uint32_t a = rand_word();
        seed_mersenne_twister(c.same_as);
        EXPECT_EQ(rand_word(), a) << c.seed;
    }
    seed_mersenne_twister(5);
    uint32_t five = rand_word();
    seed_mersenne_twister(6);
    EXPECT_NE(rand_word(), five);
}

TEST(RandomGen, ReseedingRepeatsTheSequence) {
    seed_mersenne_twister(42);
    std::vector<uint32_t> first;
    for (int i = 0; i < 700; ++i) first.push_back(rand_word());  // across a twist
    seed_mersenne_twister(42);
    for (int i = 0; i < 700; ++i) EXPECT_EQ(rand_word(), first[static_cast<size_t>(i)]);
}

TEST(RandomGen, FractionIsWordOver2To32) {
    seed_mersenne_twister(9);
    uint32_t w = rand_word();
    seed_mersenne_twister(9);
    double f = rand_fraction();
    EXPECT_EQ(f, w / 4294967296.0);
    for (int i = 0; i < 10000; ++i) {
        double x = rand_fraction();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
    }
}

TEST(RandomGen, BelowRanges) {
    seed_mersenne_twister(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(rand_below(1), 0);
        ASSERT_EQ(rand_below(0), 0);
        int pos = rand_below(6);
        ASSERT_GE(pos, 0);
        ASSERT_LE(pos, 5);
        int neg = rand_below(-6);
        ASSERT_GE(neg, -6);
        ASSERT_LE(neg, 0);
        seen.insert(neg);
    }
    // n < 0 floors: -6 is reachable, 0 only for a zero draw.
    EXPECT_TRUE(seen.count(-6));
    int big = rand_below(INT32_MIN);
    EXPECT_LE(big, 0);
}

TEST(RandomGen, SpreadRanges) {
    struct Case { int32_t value, percent, lo, hi; };
    const Case cases[] = {
        {100, 10, 90, 109},
        {50, 1, 50, 50},    // c = 0.5 rounds to 0
        {50, 3, 48, 51},    // c = 1.5 rounds to 2
        {50, 5, 48, 51},    // c = 2.5 rounds to 2
        {100, 60, 40, 159},
        {19, 27, 14, 23},
        {-100, 10, -110, -91},
        {0, 50, 0, 0},
    };
    seed_mersenne_twister(3);
    for (const Case& c : cases) {
        int lo = INT32_MAX, hi = INT32_MIN;
        for (int i = 0; i < 5000; ++i) {
            int r = rand_spread(c.value, c.percent);
            lo = std::min(lo, r);
            hi = std::max(hi, r);
        }
        EXPECT_EQ(lo, c.lo) << c.value << " by " << c.percent;
        EXPECT_EQ(hi, c.hi) << c.value << " by " << c.percent;
    }
    // Extreme percentages stay within 32 bits.
    int r = rand_spread(INT32_MAX, 1000);
    (void)r;
}

}  // namespace

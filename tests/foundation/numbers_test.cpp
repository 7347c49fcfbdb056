// numbers_test.cpp
#include "foundation/numbers.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Runs small tables of arguments through the numeric helpers and compares the results with literal
// answers. The tables lean on the edges: reversed or empty ranges, ties, the ends of the 32- and
// 64-bit ranges, and NaN and infinity. Truth results are -1 for true and 0 for false, so they are
// compared as numbers, not as bool. Where a helper has a wider twin, rows or separate calls repeat
// the check at that width, so a change to one must be carried to the others.
TEST(LimitInt, UpperBoundWins) {
    struct Case { int32_t value, lo, hi, want; };
    const Case cases[] = {
        {5, 0, 10, 5},
        {-3, 0, 10, 0},
        {11, 0, 10, 10},
        {5, 10, 0, 0},    // lo > hi: the upper test comes first
        {-5, 10, 0, 10},  // below hi: then the lower test applies
        {INT_MIN, INT_MIN, INT_MAX, INT_MIN},
    };
    // One table serves three widths: each int32 value is exact in int64 and in double, so the
    // results can be compared without a tolerance.
    for (const Case& c : cases) {
        EXPECT_EQ(limit_int(c.value, c.lo, c.hi), c.want) << c.value << " in " << c.lo << ".." << c.hi;
        EXPECT_EQ(limit_longint(c.value, c.lo, c.hi), c.want);
        EXPECT_EQ(limit_double(c.value, c.lo, c.hi), c.want);
    }
    // Narrowing to 32 bits would turn 2^40 into 0, so this call shows that the bounds keep their
    // full width.
    EXPECT_EQ(limit_longint(INT64_MAX, 0, int64_t(1) << 40), int64_t(1) << 40);
}

TEST(InRangeAndMinMax, TruthValuesAndTies) {
    EXPECT_EQ(in_range_int(3, 3, 5), -1);
    EXPECT_EQ(in_range_int(5, 3, 5), -1);
    EXPECT_EQ(in_range_int(6, 3, 5), 0);
    // Both ends belong to the range, but with the bounds reversed nothing does: 4 is not at least
    // 5.
    EXPECT_EQ(in_range_int(4, 5, 3), 0);
    EXPECT_EQ(max_int(-1, 7), 7);
    EXPECT_EQ(min_int(-1, 7), -1);
    EXPECT_EQ(max_longint(INT64_MIN, INT64_MAX), INT64_MAX);
    EXPECT_EQ(min_longint(INT64_MIN, INT64_MAX), INT64_MIN);
    // Equal doubles give a: tells +0 from -0.
    EXPECT_TRUE(std::signbit(max_double(-0.0, 0.0)));
    // EXPECT_EQ treats +0 and -0 as equal, so only the sign bit shows which argument came back.
    EXPECT_FALSE(std::signbit(min_double(0.0, -0.0)));
    EXPECT_EQ(max_double(1.5, 2.5), 2.5);
    EXPECT_EQ(min_double(1.5, 2.5), 1.5);
}

TEST(FloorDivLongint, RoundsDownEitherSide) {
    struct Case { int64_t a, b, q; };
    // C++ division truncates toward zero, which differs for negative inexact quotients: -9 / 8 is
    // -1.125, truncated to -1 but floored to -2. Exact quotients such as -8 / 8 must not be
    // lowered further.
    const Case cases[] = {
        {7, 2, 3}, {6, 2, 3}, {0, 5, 0}, {-1, 8, -1}, {-8, 8, -1}, {-9, 8, -2},
        {INT64_MIN / 2, 1, INT64_MIN / 2}, {-(int64_t(1) << 40) - 1, 1 << 20, -(int64_t(1) << 20) - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(floor_div_longint(c.a, c.b), c.q) << c.a << " / " << c.b;
}

TEST(WrapAdd, Table) {
    struct Case { int32_t value, lo, hi, step, want; };
    // Both ends count, so 0..9 has size 10: 5 + 23 = 28 leaves 8, and 5 - 23 = -18 leaves 2, not a
    // negative remainder. With a negative lo the offset is what wraps: -5 + 7 lies 12 above -10,
    // 12 leaves 2, giving -8.
    const Case cases[] = {
        {9, 0, 9, 1, 0},
        {0, 0, 9, -1, 9},
        {5, 0, 9, 23, 8},
        {5, 0, 9, -23, 2},
        {3, 3, 3, 1000, 3},
        {3, 3, 3, -7, 3},
        {4, 0, -1, 1, 0},     // empty range gives lo instead of dividing by zero
        {4, 7, 2, 1, 7},
        {INT_MAX, 0, INT_MAX, 1, 0},          // value + step would overflow 32 bits
        {INT_MIN, INT_MIN, INT_MAX, -1, INT_MAX},  // the range size itself is 2^32
        {0, INT_MIN, INT_MAX, INT_MIN, INT_MIN},
        {-5, -10, -1, 7, -8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrap_add(c.value, c.lo, c.hi, c.step), c.want)
            << c.value << " + " << c.step << " in " << c.lo << ".." << c.hi;
}

TEST(WrapAdd, LongintWidth) {
    EXPECT_EQ(wrap_add_longint(9, 0, 9, 1), 0);
    EXPECT_EQ(wrap_add_longint(5, 0, 9, 23), 8);
    EXPECT_EQ(wrap_add_longint(4, 0, -1, 1), 0);
    // Here the range size is 2^63, one more than int64 can hold; in the next row it is 2^64, which
    // overflows even an unsigned 64-bit integer.
    EXPECT_EQ(wrap_add_longint(INT64_MAX, 0, INT64_MAX, 1), 0);
    EXPECT_EQ(wrap_add_longint(INT64_MIN, INT64_MIN, INT64_MAX, -1), INT64_MAX);
    // The start value may lie outside the range: 2^40 is one past hi, the size is 2^40, and 2^40 +
    // 3 leaves 3.
    EXPECT_EQ(wrap_add_longint(int64_t(1) << 40, 0, (int64_t(1) << 40) - 1, 3), 3);
}

TEST(FiniteAndNan, Table) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(is_finite_double(DBL_MAX), -1);
    EXPECT_EQ(is_finite_double(-DBL_MAX), -1);
    EXPECT_EQ(is_finite_double(0.0), -1);
    EXPECT_EQ(is_finite_double(inf), 0);
    EXPECT_EQ(is_finite_double(-inf), 0);
    EXPECT_EQ(is_finite_double(nan), 0);
    EXPECT_EQ(is_finite_single(FLT_MAX), -1);
    EXPECT_EQ(is_finite_single(std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(is_finite_single(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(is_nan_double(nan), -1);
    // Infinity is neither finite nor NaN, so one test cannot be written as the negation of the
    // other.
    EXPECT_EQ(is_nan_double(inf), 0);
    EXPECT_EQ(is_nan_single(std::numeric_limits<float>::quiet_NaN()), -1);
    EXPECT_EQ(is_nan_single(1.0f), 0);
}

TEST(FractionInRange, BothDirections) {
    struct Case { double x, a, b, want; };
    // The fraction is measured from a towards b, whichever is larger: 7.5 between 10 and 0 is -2.5
    // / -10 = 0.25. Clamping follows that direction too, so 12 lies before the start of 10..0 and
    // gives 0.
    const Case cases[] = {
        {5, 0, 10, 0.5},
        {-1, 0, 10, 0},
        {0, 0, 10, 0},
        {10, 0, 10, 1},
        {12, 0, 10, 1},
        {5, 10, 0, 0.5},
        {12, 10, 0, 0},
        {-2, 10, 0, 1},
        {7.5, 10, 0, 0.25},
        {3, 3, 3, 0},     // an empty range: at a counts first, no division
        {4, 3, 3, 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(fraction_in_range(c.x, c.a, c.b), c.want) << c.x << " in " << c.a << ".." << c.b;
}

TEST(CountBits, Table) {
    EXPECT_EQ(count_bits(0), 0);
    EXPECT_EQ(count_bits(1), 1);
    EXPECT_EQ(count_bits(0xF0F0u), 8);
    EXPECT_EQ(count_bits(0xFFFFFFFFu), 32);
    // The top bit counts like the others, so the argument must be handled as unsigned.
    EXPECT_EQ(count_bits(0x80000001u), 2);
    EXPECT_EQ(same_int(-17), -17);
}

}  // namespace

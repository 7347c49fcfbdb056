// curves_test.cpp
#include "gamedata/curves.h"

#include <gtest/gtest.h>

#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "gamedata/generaldata.h"

namespace {

// Checks experience costs, stat growth and limits against worked values, mostly at the ends of
// their ranges, where results are held at a bound and don't overflow. The quadratic curve and the
// limits read settings from the global gen array, so the fixture clears it before and after each
// test, and a test sets the entries it needs before calling.
class Curves : public ::testing::Test {
protected:
    void SetUp() override { clear_gen(); }
    void TearDown() override { clear_gen(); }
};

TEST_F(Curves, ExperienceToTheNextLevel) {
    const int32_t first[] = {0, 30, 41, 54, 70, 89, 112, 139, 172, 211, 258};
    for (int level = 0; level <= 10; ++level) EXPECT_EQ(exp_to_next_level(level), first[level]) << level;
    EXPECT_EQ(exp_to_next_level(-3), 0);
    // Level 54 is the last one below the cap of 1000000; higher levels cost exactly the cap.
    EXPECT_EQ(exp_to_next_level(54), 864219);
    EXPECT_EQ(exp_to_next_level(55), 1000000);
    EXPECT_EQ(exp_to_next_level(60), 1000000);
    EXPECT_EQ(exp_to_next_level(2000000000), 1000000);

    const int32_t totals[] = {0, 30, 71, 125, 195, 284};
    for (int level = 0; level <= 5; ++level) EXPECT_EQ(total_exp_to_level(level), totals[level]) << level;
    int32_t sum = 0;
    for (int level = 1; level <= 99; ++level) sum += exp_to_next_level(level);
    EXPECT_EQ(total_exp_to_level(99), sum);
    EXPECT_EQ(total_exp_to_level(1000000), INT32_MAX);  // would not fit
    // From level 55 on every level costs the cap.
    EXPECT_EQ(total_exp_to_level(55), 6183838);
    // Level 2196 is 2141 levels past 55: 6183838 + 2141 * 1000000 = 2147183838. One more level
    // would pass INT32_MAX, so the total stops there.
    EXPECT_EQ(total_exp_to_level(2196), 2147183838);
    EXPECT_EQ(total_exp_to_level(2197), INT32_MAX);
    EXPECT_EQ(total_exp_to_level(INT32_MAX), INT32_MAX);
}

TEST_F(Curves, StatAtLevel) {
    struct Case { int level; int32_t value; };
    // Level 0 gives the first value and 99 the last, but 100 goes on beyond it. Level 50 gives 334
    // where a straight line would give about 509, so growth is slow at first.
    const Case cases[] = {{0, 10}, {1, 13}, {50, 334}, {99, 999}, {100, 1016}, {-1, 0}};
    for (const Case& c : cases) EXPECT_EQ(stat_at_level(c.level, 10, 999), c.value) << c.level;
    for (int level : {0, 1, 37, 99, 250}) EXPECT_EQ(stat_at_level(level, 42, 42), 42) << level;
    EXPECT_EQ(stat_at_level(99, 500, 0), 0);  // a falling curve
    EXPECT_EQ(stat_at_level(2000000000, 0, 2000000000), INT32_MAX);  // kept in range
}

TEST_F(Curves, QuadraticCurve) {
    // With a maximum level of 0 there is no range to place the level in, and the end value comes
    // back as it is.
    gen[genMaxLevel] = 0;
    EXPECT_EQ(stat_curve_at_level(5, 10, 100, 0.5), 100.0);
    gen[genMaxLevel] = 100;
    EXPECT_EQ(stat_curve_at_level(-1, 10, 100, 0.5), 0.0);
    // Level 50 of 100 is 0.5: the line gives 10 + 100 * 0.5 = 60 and the square 10 + 100 * 0.25 =
    // 35, each with 0.1 on top.
    EXPECT_DOUBLE_EQ(stat_curve_at_level(50, 10, 110, 0.5), 60.1);   // straight line
    EXPECT_DOUBLE_EQ(stat_curve_at_level(50, 10, 110, 0.25), 35.1);  // pure square
    EXPECT_DOUBLE_EQ(stat_curve_at_level(100, 10, 110, 0.25), 110.1);
}

TEST_F(Curves, LimitsFromTheGeneralData) {
    gen[genLevelCap] = 50;
    gen[genMaxLevel] = 99;
    // The lower of the two settings wins, whichever it is.
    EXPECT_EQ(current_level_cap(), 50);
    gen[genLevelCap] = 120;
    EXPECT_EQ(current_level_cap(), 99);

    EXPECT_EQ(max_tag(), 999);
    setbit(gen, genBits2, genbit2ManyTags, 1);
    EXPECT_EQ(max_tag(), 15999);

    struct Case { int32_t setting, last; };
    // The last slot is rounded up to the end of a row of three: 10 lies in slots 9 to 11 and gives
    // 11. A setting of 0 means the whole inventory.
    const Case cases[] = {{0, 599}, {1, 2}, {2, 2}, {3, 5}, {10, 11}, {598, 599}, {599, 599},
                          {5000, 599}, {-7, 2}};  // stored settings outside the inventory are kept in it
    for (const Case& c : cases) {
        gen[genMaxInventory] = c.setting;
        EXPECT_EQ(last_inventory_slot(), c.last) << c.setting;
    }
}

}  // namespace

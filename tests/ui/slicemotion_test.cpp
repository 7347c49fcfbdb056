// slicemotion_test.cpp - timed moves, velocities and frozen subtrees
#include "ui/slicemotion.h"

#include <gtest/gtest.h>

#include "support/slicefixture.h"

namespace {

using SliceMotionTest = SliceTest;

// Measures motion through a member pointer, so one helper serves either axis. The int32_t
// subtraction limits it to steps that fit in 32 bits.
std::vector<int32_t> steps_of(Slice* sl, int ticks, int32_t Slice::*axis) {
    std::vector<int32_t> steps;
    for (int i = 0; i < ticks; ++i) {
        const int32_t before = sl->*axis;
        AdvanceSlice(sl);
        steps.push_back(sl->*axis - before);
    }
    return steps;
}

TEST_F(SliceMotionTest, TimedMovesCarryTheFractionAndEndExactly) {
    struct Case { int32_t from, to, ticks; std::vector<int64_t> steps; };
    // In the first row 10/3 moves 3 and carries 0.33; 7/2 + 0.33 = 3.83 moves 4 and carries -0.17;
    // 3 - 0.17 = 2.83 moves 3.
    const Case cases[] = {
        {0, 10, 3, {3, 4, 3, 0}},
        {0, -10, 3, {-3, -4, -3, 0}},
        {0, 5, 2, {2, 3, 0}},    // 2.5 rounds to the even 2
        {0, 7, 2, {4, 3, 0}},    // 3.5 rounds to the even 4
        {5, 5, 4, {0, 0, 0, 0, 0}},
        {0, 1, 4, {0, 1, 0, 0}},  // 0.25, then 1/3 + 0.25 rounds up; the rest carries -0.42
        {INT32_MIN, INT32_MAX, 2, {2147483648LL, 2147483647LL, 0}},  // halfway, 2^31 - 0.5, rounds to even
    };
    for (const Case& c : cases) {
        Slice* sl = tree();
        sl->X = c.from;
        sl->VelX = 9;
        // An endless velocity is set first, so the zeros checked below can come only from
        // SetSliceTarg.
        sl->VelTicksX = -1;
        // Y gets its own target, one pixel up per tick, so both axes must arrive together.
        SetSliceTarg(sl, c.to, -c.ticks, c.ticks);
        EXPECT_EQ(sl->VelX, 0) << "a timed move cancels velocity";
        EXPECT_EQ(sl->VelTicksX, 0);
        // Steps are 64-bit because the INT32_MIN row moves 2147483648 in one tick, one more than
        // int32_t holds.
        std::vector<int64_t> steps;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const int64_t before = sl->X;
            AdvanceSlice(sl);
            steps.push_back(sl->X - before);
        }
        EXPECT_EQ(steps, c.steps) << c.from << " to " << c.to << " in " << c.ticks;
        EXPECT_EQ(sl->X, c.to);
        EXPECT_EQ(sl->Y, -c.ticks);
        EXPECT_EQ(sl->TargTicks, 0);
    }
}

TEST_F(SliceMotionTest, VelocityRunsForItsTicksOrWithoutEnd) {
    Slice* sl = tree();
    sl->VelX = 2;
    sl->VelTicksX = 2;
    sl->VelY = -3;
    sl->VelTicksY = -1;
    EXPECT_EQ(steps_of(sl, 4, &Slice::X), (std::vector<int32_t>{2, 2, 0, 0}));
    EXPECT_EQ(sl->VelX, 0);
    EXPECT_EQ(sl->VelTicksX, 0);
    // Y ran during the same four ticks that steps_of measured on X: 4 * -3 = -12.
    EXPECT_EQ(sl->Y, -12) << "a negative tick count never runs out";
    EXPECT_EQ(sl->VelTicksY, -1);

    // VelTicksX is still 0 from the run above, so a speed alone moves nothing.
    sl->VelX = 5;  // no ticks: no motion
    EXPECT_EQ(steps_of(sl, 1, &Slice::X), (std::vector<int32_t>{0}));
}

TEST_F(SliceMotionTest, AFrozenSliceFreezesItsSubtree) {
    Slice* top = tree();
    Slice* frozen = NewSlice(top);
    Slice* under = NewSlice(frozen);
    Slice* free_sibling = NewSlice(top);
    for (Slice* sl : {top, frozen, under, free_sibling}) {
        sl->VelX = 1;
        sl->VelTicksX = -1;
    }
    frozen->Mobile = 0;
    // Only top is advanced by hand; the others move, or stay, through its recursion.
    AdvanceSlice(top);
    AdvanceSlice(top);
    EXPECT_EQ(top->X, 2);
    EXPECT_EQ(frozen->X, 0);
    EXPECT_EQ(under->X, 0);
    EXPECT_EQ(free_sibling->X, 2);
    // Freezing top stops free_sibling too, although its own Mobile is still set.
    top->Mobile = 0;
    AdvanceSlice(top);
    EXPECT_EQ(top->X, 2);
    EXPECT_EQ(free_sibling->X, 2);
}

TEST_F(SliceMotionTest, NullSlicesAreLogged) {
    SetSliceTarg(nullptr, 1, 1, 1);
    AdvanceSlice(nullptr);
    const std::string log = read_log();
    EXPECT_NE(log.find("SetSliceTarg null ptr"), std::string::npos);
    EXPECT_NE(log.find("AdvanceSlice null ptr"), std::string::npos);
}

}  // namespace

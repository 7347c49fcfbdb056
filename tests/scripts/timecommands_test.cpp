// timecommands_test.cpp - the clock, fine-timer, random-seed and script
// timer commands, on an injected local clock and the fake fine timer
#include "scripts/timecommands.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field/plotstrings.h"
#include "field/plottimers.h"
#include "foundation/localclock.h"
#include "foundation/randomgen.h"
#include "scripts/scriptstate.h"
#include "support/scriptfixture.h"
#include "support/testbackend.h"

namespace {

// Runs the time commands as scripts and compares their results with values worked out by hand. The
// clock routine hands out these two strings at each call, so a test can change the time between
// two scripts. Timer tests fill entries of the shared timers table, run a command and look at the
// fields it left. TearDown puts the clock routine, the timers and the plotstrings back, but not
// these strings.
std::string clock_time = "09:05:07";
std::string clock_date = "03-04-2025";

class TimeCommands : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        set_local_clock_routine([](std::string& time_text, std::string& date_text) {
            time_text = clock_time;
            date_text = clock_date;
        });
    }
    void TearDown() override {
        set_local_clock_routine(nullptr);
        // A test may have resized the table with cmd470, so this restores its length as well as
        // its contents.
        timers.assign(kPlotTimers, PlotTimer{});
        plotstrings.fill(PlotString{});
        ScriptTest::TearDown();
    }
};

TEST_F(TimeCommands, ClockFieldsComeFromTheTimeAndDateTexts) {
    struct Case {
        int id;
        int32_t value;
    };
    // Each part of the texts holds a different number, so two swapped fields would show. Commands
    // 200 to 202 take the time from left to right; in the date, 227 reads the first part, 226 the
    // second and 228 the last.
    const Case cases[] = {{200, 9}, {201, 5}, {202, 7}, {227, 3}, {226, 4}, {228, 2025}};
    for (const Case& c : cases) EXPECT_EQ(value_of("cmd" + std::to_string(c.id) + "()"), c.value) << c.id;
    clock_time = "";  // a clock that gave nothing reads as 0
    EXPECT_EQ(value_of("cmd202()"), 0);
    // TearDown leaves this string alone, so the test restores it for those that follow.
    clock_time = "09:05:07";
}

TEST_F(TimeCommands, TheSystemClockTextsHaveTheirShape) {
    set_local_clock_routine(nullptr);
    const std::string t = local_time_text(), d = local_date_text();
    // The size is asserted first, so that a short text ends the test before it is indexed.
    ASSERT_EQ(t.size(), 8u) << t;
    EXPECT_EQ(t[2], ':');
    EXPECT_EQ(t[5], ':');
    ASSERT_EQ(d.size(), 10u) << d;
    EXPECT_EQ(d[2], '-');
    EXPECT_EQ(d[5], '-');
}

TEST_F(TimeCommands, FineTimeWrapsThroughTheSignedRangeAndKeepsGrowing) {
    struct Case {
        double t, per_second;
        int32_t count;
    };
    // The product is rounded and then kept to 32 bits: 2147484.0 * 1000 is 2147484000, and less
    // 2^32 that is -2147483296. Exactly 2^32 comes out as 0, and so does a value that is not a
    // number.
    const Case cases[] = {
        {1.5, 1000.0, 1500},
        {2147483.647, 1000.0, 2147483647},
        {2147483647.5, 1.0, INT32_MIN},      // rounds up to 2^31, which wraps
        {2147483646.5, 1.0, 2147483646},     // halves go to even
        {2147484.0, 1000.0, -2147483296},
        {4294967.296, 1000.0, 0},
        {-0.001, 1000.0, -1},
        {2147.483648, 1000000.0, INT32_MIN},
        {std::nan(""), 1000.0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapped_time_count(c.t, c.per_second), c.count) << c.t;

    install_fake_clock(2147484.0);
    const int32_t before = value_of("cmd273()");
    EXPECT_LT(before, 0);
    advance_fake_clock(1.0);
    // One second adds 1000 even when the count is negative, so differences between two readings
    // still hold after the wrap.
    EXPECT_EQ(value_of("cmd273()"), before + 1000);
    install_fake_clock(12.0);
    EXPECT_EQ(value_of("cmd542()"), 12000000);
}

TEST_F(TimeCommands, SeedRandomRepeatsTheDraws) {
    // Each call moves the shared generator on by four words, so two results compare only when each
    // follows its own seeding.
    auto draws = [] {
        std::vector<uint32_t> d;
        for (int i = 0; i < 4; ++i) d.push_back(rand_word());
        return d;
    };
    run_fresh("do(cmd108(5))");
    const std::vector<uint32_t> first = draws();
    run_fresh("do(cmd108(5))");
    EXPECT_EQ(draws(), first);
    run_fresh("do(cmd108(6))");
    EXPECT_NE(draws(), first);
    run_fresh("do(cmd108(0))");  // the fine timer's value: the fake clock's
    const std::vector<uint32_t> timed = draws();
    // Seeding by hand from the fake clock must give the draws that the script got with seed 0.
    seed_mersenne_twister(fake_clock_now());
    EXPECT_EQ(draws(), timed);
}

TEST_F(TimeCommands, SetTimerLeavesWhatItIsGivenMinusOneFor) {
    run_fresh("do(cmd260(0, 10, -1, 5, -1, -1))");
    // The arguments after the timer's id are count, speed, trigger, string and flags.
    EXPECT_EQ(timers[0].count, 10);
    EXPECT_EQ(timers[0].speed, 18) << "the default speed";
    EXPECT_EQ(timers[0].trigger, 5);
    EXPECT_EQ(timers[0].flags, 0);

    timers[1].count = 3;
    // An expired timer keeps its speed as -speed - 1, so 18 is held as -19, and setting the timer
    // turns it back: 19 - 1 = 18.
    timers[1].speed = -19;  // expired at speed 18
    timers[1].flags = 2;
    run_fresh("do(cmd260(1, -1, -1, -1, -1, -1))");
    EXPECT_EQ(timers[1].speed, 18) << "running again at its old speed";
    EXPECT_EQ(timers[1].count, 3);
    EXPECT_EQ(timers[1].flags, 2);

    timers[2].speed = 7;
    timers[2].ticks = 4;
    run_fresh("do(cmd260(2, 65, -1, -1, 3, 1))");
    EXPECT_EQ(timers[2].speed, 7) << "-1 keeps a speed that is set";
    EXPECT_EQ(timers[2].ticks, 0);
    // The field holds the string's id plus one, so string 3 is kept as 4 while its text is in
    // plotstrings[3].
    EXPECT_EQ(timers[2].plotstring, 4);
    // 65 seconds are one minute and five seconds; the minute is padded with a blank and the second
    // with a zero.
    EXPECT_EQ(plotstrings[3].text, " 1: 05") << "the time left, shown at once";
    EXPECT_EQ(timers[2].flags, 1);

    run_fresh("do(cmd260(2, 10, -5, -1, 100, -1))");
    EXPECT_EQ(timers[2].speed, 7) << "another negative speed leaves it";
    EXPECT_EQ(timers[2].plotstring, 4) << "a bad string id is reported and kept out";
    EXPECT_NE(read_log().find("settimer: invalid string ID 100"), std::string::npos) << read_log();
    // Only the string id was refused: the new count of 10 was still taken and shown in the string
    // set earlier.
    EXPECT_EQ(plotstrings[3].text, " 0: 10");
}

TEST_F(TimeCommands, TimerIdsFollowTheTableSize) {
    // 16 is the first id past the table's starting size. A refused id does not end the script, as
    // all three reports appear.
    run_fresh("do(cmd260(16, 1, 1, 1, -1, -1), cmd261(-1), setvar(&g0, cmd262(16)))");
    std::string log = read_log();
    EXPECT_NE(log.find("settimer: invalid timer ID 16"), std::string::npos) << log;
    EXPECT_NE(log.find("stoptimer: invalid timer ID -1"), std::string::npos) << log;
    EXPECT_NE(log.find("readtimer: invalid timer ID 16"), std::string::npos) << log;

    timers[3].count = 44;
    timers[3].speed = 2;
    // Growing the table to 20 makes id 16 valid within the same script and leaves the entries
    // already there as they were.
    run_fresh("do(cmd470(20), cmd260(16, 9, 1, 1, -1, -1), setvar(&g0, cmd262(16)), cmd261(3))");
    EXPECT_EQ(timers.size(), 20u);
    EXPECT_EQ(globals[0], 9);
    EXPECT_EQ(timers[3].count, 44) << "kept";
    EXPECT_EQ(timers[3].speed, 0) << "stopped";

    run_fresh("do(cmd470(100001), cmd470(-1))");
    EXPECT_EQ(timers.size(), 20u);
    log = read_log();
    EXPECT_NE(log.find(": invalid number of timers 100001"), std::string::npos) << log;

    // A size of 0 still leaves one timer, so timer 0 can be read.
    run_fresh("do(cmd470(0), setvar(&g0, cmd262(0)))");
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(globals[0], 0) << "one empty timer";
    EXPECT_EQ(timers[0].speed, 0);
}

TEST_F(TimeCommands, SuspendAndResumePauseEveryTimer) {
    // The table is resized first, so that the pause is checked on a table of another length than
    // the starting one.
    run_fresh("do(cmd470(18), cmd415())");
    for (const PlotTimer& t : timers) ASSERT_EQ(t.paused, -1);
    run_fresh("do(cmd416())");
    for (const PlotTimer& t : timers) ASSERT_EQ(t.paused, 0);
}

}  // namespace

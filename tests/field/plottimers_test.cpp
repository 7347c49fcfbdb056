// plottimers_test.cpp - script timers counting down, showing their time,
// and what happens when they run out, on the map and in battle
#include "field/plottimers.h"

#include <climits>

#include <gtest/gtest.h>

#include "field/playstate.h"
#include "field/plotstrings.h"
#include "support/fieldstate.h"

namespace {

using PlotTimers = FieldTest;

// A unit lasts speed ticks and the timer expires one unit after reaching 0, so it runs (count + 1)
// * speed ticks: (2 + 1) * 10 = 30.
TEST_F(PlotTimers, SpeedTenCountTwoExpiresOnTheThirtiethTick) {
    timers[4] = PlotTimer{};
    timers[4].count = 2;
    timers[4].speed = 10;
    timers[4].trigger = 77;
    // The field holds the string's index plus one, so 6 writes plotstrings[5], and 0 means no
    // string.
    timers[4].plotstring = 6;  // script string 5
    tick_count = 500;

    std::vector<int32_t> counts;
    for (int tick = 1; tick <= 30; ++tick) {
        update_plot_timers(kTimerModeMap);
        if (tick == 1) {
            EXPECT_EQ(plotstrings[5].text, " 0: 02") << "filled on the first tick it runs";
        }
        if (tick == 10 || tick == 20) counts.push_back(timers[4].count);
        if (tick < 30) {
            EXPECT_TRUE(recorded_triggers.empty()) << "tick " << tick;
        }
    }
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 0}));
    // Expiry leaves the count at -1 and turns the speed into -speed - 1, here -10 - 1 = -11. The
    // negative speed marks the timer as expired and keeps it from firing again.
    EXPECT_EQ(timers[4].count, -1);
    EXPECT_EQ(timers[4].speed, -11);
    // The finish tick is copied from tick_count, which this test holds at 500 while the timer
    // runs.
    EXPECT_EQ(timers[4].finish_tick, 500);
    EXPECT_EQ(plotstrings[5].text, " 0: 00") << "keeps the last time shown";
    ASSERT_EQ(recorded_triggers.size(), 1u);
    EXPECT_EQ(recorded_triggers[0].n, 77);
    EXPECT_EQ(recorded_triggers[0].kind, "timer");
    EXPECT_FALSE(recorded_triggers[0].double_check);
    EXPECT_EQ(recorded_triggers[0].args, (std::vector<std::pair<std::string, int32_t>>{{"id", 4}}));

    for (int tick = 0; tick < 50; ++tick) update_plot_timers(kTimerModeMap);
    EXPECT_EQ(recorded_triggers.size(), 1u) << "an expired timer stays still";
}

TEST_F(PlotTimers, TheStringShowsMinutesAndSeconds) {
    timers[0].count = 125;
    timers[0].speed = 1;
    timers[0].plotstring = 1;
    // At speed 1 a single pass completes a unit: 125 becomes 124, which is 2 * 60 + 4.
    update_plot_timers(kTimerModeMap);
    EXPECT_EQ(plotstrings[0].text, " 2: 04");
    plotstrings[0].text = "mine";
    // One pass is now half a unit, so the count does not change and the text is left alone.
    timers[0].speed = 2;
    update_plot_timers(kTimerModeMap);
    EXPECT_EQ(plotstrings[0].text, "mine") << "a string with text is not filled between units";
}

TEST_F(PlotTimers, AGameOverTimerStopsThePass) {
    // The fields are count, speed, ticks, trigger, flags, string, paused and finish tick. A count
    // of 0 at speed 1 expires on the first pass.
    timers[0] = {0, 1, 0, kTimerGameOver, 0, 0, 0, 0};
    timers[1] = {0, 1, 0, 9, 0, 0, 0, 0};
    update_plot_timers(kTimerModeMap);
    EXPECT_EQ(party_died, 1);
    EXPECT_EQ(quit_request, 1);
    EXPECT_EQ(timers[1].ticks, 0) << "a later timer waits for the next tick";
    EXPECT_EQ(timers[1].count, 0);
    EXPECT_TRUE(recorded_triggers.empty());
    // Timer 0 now has a negative speed and is passed over, so timer 1 gets its turn and fires its
    // trigger.
    update_plot_timers(kTimerModeMap);
    EXPECT_EQ(timers[1].count, -1);
    EXPECT_EQ(recorded_triggers.size(), 1u);
}

TEST_F(PlotTimers, InBattleOnlyTimersWithFlagTwoRun) {
    timers[0] = {5, 3, 0, -1, 0, 0, 0, 0};
    timers[1] = {5, 3, 0, -1, kTimerRunsInBattle, 0, 0, 0};
    update_plot_timers(kTimerModeBattle);
    EXPECT_EQ(timers[0].ticks, 0);
    EXPECT_EQ(timers[1].ticks, 1);
    EXPECT_FALSE(timer_inactive_in_mode(kTimerModeMap, timers[0]));
    EXPECT_TRUE(timer_inactive_in_mode(kTimerModeBattle, timers[0]));
    EXPECT_FALSE(timer_inactive_in_mode(kTimerModeBattle, timers[1]));
}

// The answer comes from the expired state and not from a one-time event, so asking does not use it
// up. It holds until a positive speed makes the timer run again.
TEST_F(PlotTimers, AnExpiredBattleEndingTimerEndsEveryBattle) {
    timers[2] = {0, 1, 0, -1, kTimerEndsBattle, 0, 0, 0};
    EXPECT_FALSE(timers_end_battle()) << "without flag 2 it does not run in battle";
    update_plot_timers(kTimerModeMap);  // expires on the map
    EXPECT_TRUE(timers_end_battle());
    EXPECT_TRUE(timers_end_battle()) << "until a script sets it again";
    timers[2].speed = 4;
    EXPECT_FALSE(timers_end_battle());
}

TEST_F(PlotTimers, PausedUnsetAndOddTimers) {
    timers[0] = {3, 2, 0, 5, 0, 0, -1, 0};  // paused
    timers[1] = {3, 0, 0, 5, 0, 0, 0, 0};   // not set
    // Count 3 at speed 1 expires on the fourth of the five passes, so the speed becomes -2
    // although no trigger is recorded.
    timers[2] = {3, 1, 0, -7, 0, 0, 0, 0};  // an unknown trigger below -2: nothing
    // Both numbers sit at their limits: adding to the ticks or subtracting from the count would
    // overflow. The timer expires with its count still at INT_MIN.
    timers[3] = {INT_MIN, 1, INT_MAX, -1, 0, 0, 0, 0};
    // The first pass completes a unit and the ticks start over, so the other four passes are far
    // from the next one and the count falls just once, from 4 to 3.
    timers[4] = {4, INT_MAX, INT_MAX, -1, 0, 0, 0, 0};
    for (int tick = 0; tick < 5; ++tick) update_plot_timers(kTimerModeMap);
    EXPECT_EQ(timers[0].ticks, 0);
    EXPECT_EQ(timers[1].ticks, 0);
    EXPECT_EQ(timers[2].speed, -2);
    EXPECT_TRUE(recorded_triggers.empty());
    EXPECT_EQ(timers[3].count, INT_MIN);
    EXPECT_EQ(timers[3].speed, -2);
    EXPECT_EQ(timers[4].count, 3);
}

TEST_F(PlotTimers, StringIdsOutsideTheHundredAreIgnored) {
    // 101 is the first id past the end, since it would mean index 100. Two passes take each timer
    // through its last unit and its expiry, so both moments of writing text are tried.
    for (int32_t id : {500, 101, -3}) {
        timers[0] = {1, 1, 0, -1, 0, id, 0, 0};
        update_plot_timers(kTimerModeMap);
        update_plot_timers(kTimerModeMap);
    }
    for (const PlotString& s : plotstrings) EXPECT_EQ(s.text, "");
    timers[0] = {1, 1, 0, -1, 0, 100, 0, 0};
    update_plot_timers(kTimerModeMap);
    EXPECT_EQ(plotstrings[99].text, " 0: 00");
}

TEST_F(PlotTimers, ResetKeepsTheFinishTick) {
    // Eight different values make it plain which fields the reset clears.
    timers[3] = {1, 2, 3, 4, 5, 6, 7, 8};
    reset_plot_timers();
    EXPECT_EQ(timers[3].count, 0);
    EXPECT_EQ(timers[3].speed, 0);
    EXPECT_EQ(timers[3].plotstring, 0);
    EXPECT_EQ(timers[3].paused, 0);
    EXPECT_EQ(timers[3].finish_tick, 8);
}

}  // namespace

// frametiming_test.cpp - tick pacing on a fake clock: sleeping advances it.
#include "presentation/frametiming.h"

#include <gtest/gtest.h>

#include "foundation/hirestimer.h"
#include "presentation/gfxbackend.h"
#include "support/tempdir.h"
#include "support/testbackend.h"

namespace {

// Checks on a fake clock that setwait and dowait together hold a tick to its length. The fixture
// resets the pacing state, empties the backend and puts a counter in the io_waitprocessing slot.
// Tests then alternate setwait, simulated work and dowait, and judge the outcome by timer_now, by
// the recorded fake_sleeps or by the log. Sleeps are whole milliseconds, hence the tolerances of
// about one millisecond.
int waitprocessing_calls = 0;
void count_waitprocessing() { ++waitprocessing_calls; }

class FrameTimingTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        reset_frame_timing();
        install_fake_clock();
        unload_backend();
        waitprocessing_calls = 0;
        gfx_backend_slots.io_waitprocessing = count_waitprocessing;
    }
    void TearDown() override {
        unload_backend();
        remove_fake_clock();
        reset_frame_timing();
        TempDirTest::TearDown();
    }
    // One tick: setwait, work_ms of work, dowait; the time dowait returned.
    double tick(int ms, double work_ms) {
        setwait(ms);
        advance_fake_clock(work_ms / 1000.0);
        dowait();
        return timer_now();
    }
};

TEST_F(FrameTimingTest, SteadyTicksKeepTheirLength) {
    tick(55, 10);  // the first deadline comes from 0 and is raised to the 17 ms floor
    double last = tick(55, 10);
    for (int i = 0; i < 20; ++i) {
        double t = tick(55, 10);
        EXPECT_NEAR(t - last, 0.055, 0.0011) << "tick " << i;
        last = t;
    }
    for (int ms : fake_sleeps) {
        EXPECT_GE(ms, 1);
        EXPECT_LE(ms, 5);
    }
    // The backend must get one io_waitprocessing call per sleep, so it keeps its turn during a
    // long wait.
    EXPECT_EQ(waitprocessing_calls, static_cast<int>(fake_sleeps.size()));
}

TEST_F(FrameTimingTest, LostTimeIsNotMadeUp) {
    for (int i = 0; i < 3; ++i) tick(55, 10);
    setwait(55);
    advance_fake_clock(0.255);  // the tick overruns by 200 ms
    size_t sleeps_before = fake_sleeps.size();
    dowait();
    EXPECT_EQ(fake_sleeps.size(), sleeps_before) << "an overrun tick does not wait";
    double start = timer_now();
    setwait(55);
    dowait();
    // The overrun left the deadline behind the clock, so this 55 ms tick shrinks to the 17 ms
    // floor but does not vanish.
    EXPECT_GT(timer_now() - start, 0.017);
    EXPECT_LE(timer_now() - start, 0.0181);
}

TEST_F(FrameTimingTest, RepeatedSetwaitIsCappedAtOneAndAHalfTicks) {
    for (int i = 0; i < 3; ++i) tick(55, 0);
    setwait(55);
    double start = timer_now();
    setwait(55);
    dowait();
    // 667 is about 1000 / 1.5, so the cap is 55 / 667 = 0.0825 s, where two full ticks would take
    // 0.110 s.
    EXPECT_NEAR(timer_now() - start, 55.0 / 667.0, 0.0011);
}

TEST_F(FrameTimingTest, ShortTicksStillTakeSeventeenMilliseconds) {
    double last = tick(5, 0);
    for (int i = 0; i < 5; ++i) {
        double t = tick(5, 0);
        EXPECT_NEAR(t - last, 0.017, 0.0011);
        last = t;
    }
}

TEST_F(FrameTimingTest, SecondDeadlineIsReportedEachPeriod) {
    std::vector<double> expiries;
    for (int i = 0; i < 40; ++i) {
        // The second argument starts a 100 ms deadline, and dowait returns true on the tick that
        // finds it expired. An expiry is noticed at a tick's end, so it can come about one 17 ms
        // tick late.
        setwait(17, 100);
        if (dowait()) expiries.push_back(timer_now());
    }
    ASSERT_GE(expiries.size(), 5u);
    for (size_t i = 2; i < expiries.size(); ++i) EXPECT_NEAR(expiries[i] - expiries[i - 1], 0.1, 0.018);
}

TEST_F(FrameTimingTest, DowaitWithoutSetwaitIsLoggedOnce) {
    setwait(55);
    dowait();
    dowait();
    std::string log = read_log();
    size_t first = log.find("dowait called without setwait");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("dowait called without setwait", first + 1), std::string::npos);
    // The dowait without a setwait still counts as a tick.
    EXPECT_EQ(tickcount(), 2);
}

TEST_F(FrameTimingTest, WithoutSpeedControlNothingWaits) {
    set_speed_control(false);
    setwait(55);
    EXPECT_TRUE(dowait());
    EXPECT_TRUE(dowait());
    EXPECT_TRUE(fake_sleeps.empty());
    EXPECT_EQ(tickcount(), 2);
    EXPECT_EQ(read_log().find("dowait called without setwait"), std::string::npos);
}

}  // namespace

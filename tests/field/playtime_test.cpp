// playtime_test.cpp - the play-time clock in the general data, its text for
// the save slots, and the numbering of the checkpoint screenshots
#include "field/playtime.h"

#include <gtest/gtest.h>

#include "field/runstate.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "gamedata/globalstrings.h"
#include "presentation/frametiming.h"
#include "presentation/videopages.h"
#include "support/testgame.h"

namespace {

// Tests move time by changing this variable. The clock function reads it afresh at each call, so a
// change takes effect at the next update_play_time without installing the clock again.
double fake_seconds = 0.0;
double fake_clock() { return fake_seconds; }

class PlayTime : public TestGameTest {
protected:
    void SetUp() override {
        TestGameTest::SetUp();
        // The quarter second keeps the half-second steps clear of whole seconds: 5000.75 is still
        // second 5000, and 5001.25 is second 5001.
        fake_seconds = 5000.25;
        set_playtime_clock(fake_clock);
        playtime_last_second = 0.0;
        checkpoint_count = 0;
        autosnap = 0;
        for (int w : {genDays, genHours, genMinutes, genSeconds}) gen[w] = 0;
        // With the last second at 0, the clock's 5000 looks like a jump and gains a second. That
        // is why the seconds are zeroed again afterwards; otherwise the tests would start at 1.
        update_play_time();  // the first call catches up with the clock
        gen[genSeconds] = 0;
    }
    void TearDown() override {
        set_playtime_clock(nullptr);
        playtime_last_second = 0.0;
        checkpoint_count = 0;
        autosnap = 0;
        orig_dir.clear();
        // Two tests open video pages with init_video_state. Slots can be empty, hence the check
        // before each page is freed.
        for (size_t i = 0; i < vpages.size(); ++i)
            if (vpages[i]) freepage(int32_t(i));
        TestGameTest::TearDown();
    }
    static std::string clock_text() {
        return std::to_string(gen[genDays]) + "d " + std::to_string(gen[genHours]) + ":" +
               std::to_string(gen[genMinutes]) + ":" + std::to_string(gen[genSeconds]);
    }
};

// The clock reads 5000.75, 5001.25, 5001.75, 5002.25 and so on. A second is gained when the whole
// part changes, not when a full second has been added up.
TEST_F(PlayTime, HalfASecondATickGainsASecondEverySecondTick) {
    std::vector<int> seconds;
    for (int tick = 0; tick < 6; ++tick) {
        fake_seconds += 0.5;
        update_play_time();
        seconds.push_back(gen[genSeconds]);
    }
    EXPECT_EQ(seconds, (std::vector<int>{0, 1, 1, 2, 2, 3}));
}

// A forward jump counts as one second however long it is, so time the program spent stopped does
// not become play time. Here 5000.25 goes to 5010.25, and 5010.75 is still in second 5010.
TEST_F(PlayTime, AJumpOfTheClockEitherWayGainsOneSecond) {
    fake_seconds += 10.0;
    update_play_time();
    EXPECT_EQ(gen[genSeconds], 1) << "ten seconds gone by at once";
    fake_seconds += 0.5;
    update_play_time();
    EXPECT_EQ(gen[genSeconds], 1) << "counted from the whole second after the jump";

    // The clock goes from 5010.75 to -2189.25. A step back of this size is taken as a new starting
    // point, so the next whole second counts normally.
    fake_seconds -= 2 * 3600.0;
    update_play_time();
    EXPECT_EQ(gen[genSeconds], 2) << "two hours back";
    fake_seconds += 1.0;
    update_play_time();
    EXPECT_EQ(gen[genSeconds], 3) << "and on from there";

    fake_seconds -= 1800.0;  // back by less than an hour: the clock waits for it
    update_play_time();
    EXPECT_EQ(gen[genSeconds], 3);
}

// 32767 is the largest signed 16-bit value; the day count holds there while the smaller units go
// on wrapping.
TEST_F(PlayTime, UnitsCarryAndDaysStopAt32767) {
    gen[genDays] = 32766;
    gen[genHours] = 23;
    gen[genMinutes] = 59;
    gen[genSeconds] = 59;
    fake_seconds += 1.0;
    update_play_time();
    EXPECT_EQ(clock_text(), "32767d 0:0:0");

    gen[genHours] = 23;
    gen[genMinutes] = 59;
    gen[genSeconds] = 59;
    fake_seconds += 1.0;
    update_play_time();
    EXPECT_EQ(clock_text(), "32767d 0:0:0") << "hours still wrap, days stay";
}

// Units of zero or less are left out, so -1 days disappears. Each named unit ends in a space, one
// takes the singular, and no units at all give an empty string.
TEST_F(PlayTime, StringNamesEachUnitOfAtLeastOne) {
    struct Case {
        int days, hours, minutes;
        const char* text;
    };
    const Case cases[] = {
        {1, 0, 2, "1 day 2 minutes "},
        {0, 0, 0, ""},
        {2, 1, 1, "2 days 1 hour 1 minute "},
        {0, 5, 0, "5 hours "},
        {-1, 0, 30, "30 minutes "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(playtime_string(c.days, c.hours, c.minutes), c.text) << c.days << " " << c.hours << " " << c.minutes;
}

TEST_F(PlayTime, StringTakesTheGamesOwnUnitWords) {
    // Each string takes 11 bytes, a length byte and room for ten characters, so string 155 has its
    // length at offset 1705 and its text from 1706. The lambda does not clip: longer text would
    // run into the next string.
    global_strings.assign(11 * 160, '\0');
    const auto put = [](int n, const std::string& s) {
        global_strings[size_t(11 * n)] = char(s.size());
        global_strings.replace(size_t(11 * n + 1), s.size(), s);
    };
    put(155, "Tage");
    put(158, "Minute");
    EXPECT_EQ(playtime_string(3, 0, 1), "3 Tage 1 Minute ");
    // The table is global and this fixture's TearDown does not empty it, so the German words would
    // stay for later tests.
    global_strings.clear();
}

TEST_F(PlayTime, CheckpointsGoToTheStartFolderAndNeverWrapAround) {
    init_video_state();
    orig_dir = tmp.path();
    save_checkpoint_screenshot();
    EXPECT_TRUE(test_file_exists(tmp.file("checkpoint00000.bmp")));
    // Five digits are a minimum width and not a limit. The two calls use 99999 and 100000, leaving
    // the counter at 100001.
    checkpoint_count = 99999;
    save_checkpoint_screenshot();
    save_checkpoint_screenshot();
    EXPECT_TRUE(test_file_exists(tmp.file("checkpoint99999.bmp")));
    EXPECT_TRUE(test_file_exists(tmp.file("checkpoint100000.bmp"))) << "six digits, not checkpoint00000 again";
    EXPECT_EQ(checkpoint_count, 100001);
}

TEST_F(PlayTime, AutosnapTakesACheckpointOnEveryNthFrameTick) {
    init_video_state();
    orig_dir = tmp.path();
    reset_frame_timing();
    set_speed_control(false);
    autosnap = 3;
    for (int tick = 0; tick < 7; ++tick) {
        update_play_time();
        dowait();
    }
    // Speed control and frame timing are shared settings that TearDown leaves alone, so the test
    // puts them back before its checks.
    set_speed_control(true);
    reset_frame_timing();
    EXPECT_EQ(checkpoint_count, 3) << "frame ticks 0, 3 and 6";
    EXPECT_TRUE(test_file_exists(tmp.file("checkpoint00002.bmp")));
}

}  // namespace

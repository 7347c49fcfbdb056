// recordedinput_test.cpp - the tests' own input recordings: a course of held
// keys is written byte for byte as the player's recorder writes the same
// course typed at the keyboard, and the replay gives each tick's keys back.
#include "support/recordedinput.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "presentation/inputrecording.h"
#include "presentation/keyboard.h"
#include "support/inputfixture.h"
#include "support/testbackend.h"

namespace {

constexpr int kA = 30;
constexpr int kB = 48;

class RecordedInputTest : public InputTest {};

TEST_F(RecordedInputTest, TheStepsAreWrittenAsTheRecorderWritesTheSameKeys) {
    // A step names the tick at which the set of held keys changes and gives the whole new set, not
    // just the difference. An empty set as the last step lets the remaining keys go.
    const struct {
        const char* name;
        std::vector<HeldKeysStep> steps;
    } cases[] = {
        {"one key held three ticks", {{0, {kA}}, {3, {}}}},
        {"a late press, then nothing", {{2, {kA}}, {3, {}}}},
        {"two keys overlapping", {{0, {kA}}, {2, {kA, kB}}, {4, {kB}}, {5, {}}}},
        {"a key pressed twice", {{1, {kA}}, {2, {}}, {3, {kA}}, {4, {}}}},
    };
    for (const auto& c : cases) {
        const std::string file = tmp.file("typed.tvn");
        tick();
        // The clock is read directly before recording starts, with no tick between, because
        // input_recording_bytes is given this value to build the same bytes.
        const double seed = fake_clock_now();
        start_recording_input(file);
        size_t next = 0;
        std::vector<int> down;
        // The last step's tick is included, so that the final release is recorded too.
        for (int32_t t = 0; t <= c.steps.back().tick; ++t) {
            if (next < c.steps.size() && c.steps[next].tick == t) {
                const std::vector<int>& now = c.steps[next].keys;
                auto in = [](const std::vector<int>& keys, int key) {
                    return std::find(keys.begin(), keys.end(), key) != keys.end();
                };
                // Comparing the old and new sets leaves a key found in both untouched. Going from
                // {A} to {A, B} presses B only, and going on to {B} releases A only.
                for (int key : down)
                    if (!in(now, key)) testgfx_release_key(key);
                for (int key : now)
                    if (!in(down, key)) testgfx_press_key(key);
                down = now;
                ++next;
            }
            // The key changes are made before the tick, so they belong to tick t.
            tick();
        }
        // The recording is stopped before the file is read back for the comparison.
        stop_recording_input();
        EXPECT_EQ(input_recording_bytes(c.steps, seed), read_test_file(file)) << c.name;
        reset_input_recording();
    }
    read_log();
}

TEST_F(RecordedInputTest, AReplayedScriptGivesEachTickItsKeys) {
    InputScript script;
    // The script waits through ticks 0 and 1, has A down on tick 2 and up on 3, then B down on 4
    // to 6 and up on 7. That makes 2 + 2 + 4 = 8 ticks.
    script.wait(2).press(kA).hold(kB, 3);
    const std::vector<HeldKeysStep> steps = script.steps();
    ASSERT_EQ(script.now(), 8);
    EXPECT_EQ(steps.back().tick, 7);  // B let go
    EXPECT_TRUE(steps.back().keys.empty());

    write_input_recording(tmp.file("script.tvn"), steps);
    start_replaying_input(tmp.file("script.tvn"));
    ASSERT_TRUE(replaying_input());
    // keyval: 7 newly pressed, 1 held, 0 up.
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {0, 0}, {0, 0}, {7, 0}, {0, 0}, {0, 7}, {0, 1}, {0, 1}, {0, 0}, {0, 0},
    };
    // Entry t holds the values for A and B after tick t. A key held for several ticks reads 7 on
    // the first and 1 on the following ones, as B does on ticks 4, 5 and 6.
    for (size_t t = 0; t < expected.size(); ++t) {
        tick();
        EXPECT_EQ(keyval(kA), expected[t].first) << "tick " << t;
        EXPECT_EQ(keyval(kB), expected[t].second) << "tick " << t;
    }
    // The nine ticks checked above reach past the last step at tick 7, so by this tenth one the
    // recording must have run out and live input be back.
    tick();
    EXPECT_FALSE(replaying_input());
    EXPECT_NE(read_log().find("The end of the input playback file was reached."), std::string::npos);
}

}  // namespace

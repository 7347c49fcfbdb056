// slicemotioncommands_test.cpp - the script commands that move slices by
// velocity and to targets, stop them, ask whether they move, and wait until
// they rest
#include "scripts/slicemotioncommands.h"

#include <string>

#include <gtest/gtest.h>

#include "field/fieldhooks.h"
#include "scripts/plotslicehandles.h"
#include "scripts/scriptinstances.h"
#include "scripts/scriptstate.h"
#include "scripts/scripttick.h"
#include "support/scriptslices.h"
#include "ui/gameslices.h"
#include "ui/slicemotion.h"
#include "ui/slices.h"

namespace {

// Adds the tick order that the waiting tests depend on, and a way to see whether the running
// script is held up.
class SliceMotionCommands : public ScriptSliceTest {
protected:
    // One field tick: the scripts, then the slices move.
    void tick() {
        // Scripts go first, so a script sees where the slices stood after the previous tick. A
        // wait therefore ends one tick after the slice arrives.
        run_script_tick();
        AdvanceSlice(SliceTable.Root);
    }
    // active_script is -1 when no script runs, so it must be tested before it is used as an index.
    bool waiting() const { return active_script >= 0 && running_scripts[size_t(active_script)].state == ssWait; }
};

TEST_F(SliceMotionCommands, TimedMoveNeedsATickAndArrivesOnTime) {
    const int32_t h = make(slContainer);
    Slice* sl = plotslice(h);
    sl->X = 5;
    sl->Y = 6;
    exec(cmd(506, {h, 50, 60, 0}));
    EXPECT_NE(new_log().find("Scripterr(5): " + name(506) + ": ticks arg 0 mustn't be < 1"), std::string::npos);
    exec(cmd(507, {h, 1, 1, -3}));
    EXPECT_NE(new_log().find("Scripterr(5): " + name(507) + ": ticks arg -3 mustn't be < 1"), std::string::npos);
    // Both refused moves must leave no timer behind, or the slice would start moving anyway.
    EXPECT_EQ(sl->TargTicks, 0);

    // A velocity with -1 ticks runs without an end. If the timed move left it in place, it would
    // disturb the arrival at 50, 60.
    sl->VelX = 4;
    sl->VelTicksX = -1;
    exec(cmd(506, {h, 50, 60, 1}));
    EXPECT_EQ(sl->VelX, 0);  // a timed move replaces the velocity
    EXPECT_EQ(eval(cmd(509, {h})), 1);
    AdvanceSlice(SliceTable.Root);
    EXPECT_EQ(sl->X, 50);
    EXPECT_EQ(sl->Y, 60);
    EXPECT_EQ(eval(cmd(509, {h})), 0);

    // Command 507 takes a distance, not a place: from 50, 60 a move by -10, 4 ends at 40, 64,
    // after two ticks.
    exec(cmd(507, {h, -10, 4, 2}));
    AdvanceSlice(SliceTable.Root);
    AdvanceSlice(SliceTable.Root);
    EXPECT_EQ(sl->X, 40);
    EXPECT_EQ(sl->Y, 64);
}

TEST_F(SliceMotionCommands, VelocitiesRunTheirTicksAndStopClearsAll) {
    const int32_t h = make(slContainer);
    Slice* sl = plotslice(h);
    sl->TargTicks = 5;
    exec(cmd(500, {h, 3, 2}) + ", " + cmd(501, {h, -1, -1}));
    EXPECT_EQ(sl->TargTicks, 0);  // a velocity replaces a timed move
    EXPECT_EQ(eval(cmd(502, {h})), 3);
    EXPECT_EQ(eval(cmd(503, {h})), -1);
    // X uses up its two ticks and stops at 6, while Y with its -1 ticks goes on to -3. One axis
    // still in motion is enough for command 509 to answer 1.
    for (int i = 0; i < 3; ++i) AdvanceSlice(SliceTable.Root);
    EXPECT_EQ(sl->X, 6);  // two ticks of 3
    EXPECT_EQ(sl->Y, -3);
    EXPECT_EQ(eval(cmd(509, {h})), 1);

    exec(cmd(504, {h, 7, 8, 1}));
    EXPECT_EQ(sl->VelTicksX, 1);
    EXPECT_EQ(sl->VelTicksY, 1);
    exec(cmd(505, {h}));
    EXPECT_EQ(sl->VelX, 0);
    EXPECT_EQ(sl->VelY, 0);
    EXPECT_EQ(sl->VelTicksX, 0);
    EXPECT_EQ(sl->VelTicksY, 0);
    globals[1] = 99;
    run_fresh("do(setvar(&g0, 99), setvar(&g0, " + cmd(509, {h}) + "))");
    EXPECT_EQ(globals[0], 0);  // no value: not 1
}

TEST_F(SliceMotionCommands, WaitForSliceEndsWhenItRests) {
    const int32_t h = make(slContainer);
    // The move takes three ticks and the script reads X after the wait. It resumes on the fourth
    // tick and finds 30.
    script(100, "do(" + cmd(506, {h, 30, 0, 3}) + ", " + cmd(508, {h}) + ", setvar(&g0, " + cmd(348, {h}) + "))");
    trigger_script(100, true, "test", "");
    tick();
    EXPECT_TRUE(waiting());
    tick();
    tick();  // the slice arrives at the end of this tick
    EXPECT_TRUE(waiting());
    tick();
    EXPECT_EQ(active_script, -1);
    EXPECT_EQ(globals[0], 30);
}

TEST_F(SliceMotionCommands, WaitForSliceEndsWhenItsHandleIsFreed) {
    const int32_t h = make(slContainer);
    // A velocity with -1 ticks never runs out, so this wait can't end by the slice coming to rest.
    // Only the deletion below can release the script.
    script(100, "do(" + cmd(500, {h, 1, -1}) + ", " + cmd(508, {h}) + ", setvar(&g0, 1))");
    trigger_script(100, true, "test", "");
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_TRUE(waiting());
    Slice* sl = plotslice(h);
    DeleteSlice(&sl);
    tick();
    EXPECT_EQ(active_script, -1);
    EXPECT_EQ(globals[0], 1);
    EXPECT_NE(new_log().find("Scripterr(2): "), std::string::npos);

    // A bad handle does not wait at all.
    exec(cmd(508, {h}) + ", setvar(&g0, 2)");
    EXPECT_EQ(globals[0], 2);
    EXPECT_NE(new_log().find("Scripterr(5): " + name(508) + ": slice handle " + std::to_string(h) +
                             " has already been deleted"),
              std::string::npos);
}

}  // namespace

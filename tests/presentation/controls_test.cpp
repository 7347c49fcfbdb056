// controls_test.cpp - the control state from keys and the first joystick.
#include "presentation/controls.h"

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "foundation/services.h"
#include "presentation/keyboard.h"
#include "support/inputfixture.h"

namespace {

class ControlsTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // The four limits are exclusive: a stick resting exactly on -50 does not count as pushed
        // up.
        joystick[joyUpThreshold] = -50;
        joystick[joyDownThreshold] = 50;
        joystick[joyLeftThreshold] = -50;
        joystick[joyRightThreshold] = 50;
        joystick[joyUseButton] = joyButton1;
        joystick[joyMenuButton] = joyButton2;
        // Marks the joystick settings as loaded; with 0 the stick is read but moves no control.
        gen[genJoy] = 1;
    }
    // Sets both the backend's record, which a read returns, and the flag that says this stick was
    // found. Bit 0 of buttons is joyButton1 and bit 1 is joyButton2.
    static void plug_joystick(int32_t buttons, int32_t x, int32_t y) {
        backend().joysticks[0] = {true, buttons, x, y};
        joystick_present[0] = true;
    }
    // Five ticks of readcontrols; the chosen control each tick.
    static std::vector<int32_t> five_ticks(int control) {
        // Time advances before each read, and the repeat state carries over from one round to the
        // next, so the values only make sense as a sequence.
        std::vector<int32_t> seen;
        for (int t = 0; t < 5; ++t) {
            tick();
            readcontrols();
            seen.push_back(controls[static_cast<size_t>(control)]);
        }
        return seen;
    }
};

TEST_F(ControlsTest, KeysFoldIntoTheControls) {
    struct Case {
        int scancode;
        int control;
    };
    const Case cases[] = {{72, ccUp}, {80, ccDown}, {75, ccLeft}, {77, ccRight}, {57, ccUse}, {28, ccUse},
                          {29, ccUse}, {1, ccCancel}, {15, ccMenu}, {51, ccExtra}};
    for (const Case& c : cases) {
        // 29 in the table stands for Ctrl, which the test backend knows under its own constant.
        // The release below must use the same translation, or the key would stay down for the next
        // case.
        testgfx_press_key(c.scancode == 29 ? kScLeftCtrl : c.scancode);
        tick();
        readcontrols();
        // A fresh key press reads 7 on its first tick, and the control is back at 0 one tick after
        // the release.
        EXPECT_EQ(controls[static_cast<size_t>(c.control)], 7) << c.scancode;
        testgfx_release_key(c.scancode == 29 ? kScLeftCtrl : c.scancode);
        tick();
        readcontrols();
        EXPECT_EQ(controls[static_cast<size_t>(c.control)], 0) << c.scancode;
    }
    // Alt is the second cancel key; its filtered form presses on release.
    testgfx_press_key(kScLeftAlt);
    // The first tick sees Alt go down and the second sees it come up, which is when the press
    // counts. Reading once after both is enough to find it.
    tick();
    testgfx_release_key(kScLeftAlt);
    tick();
    readcontrols();
    EXPECT_GT(controls[ccCancel], 1);
}

TEST_F(ControlsTest, WithoutJoystickTheRepeatMemoryStays) {
    controls[ccRepeatMemory] = 3;
    testgfx_press_key(72);
    tick();
    readcontrols();
    EXPECT_EQ(controls[ccUp], 7);
    // A read with keys alone leaves the joystick's memory as it was.
    EXPECT_EQ(controls[ccRepeatMemory], 3);
}

TEST_F(ControlsTest, HeldDirectionsAlternate) {
    struct Case {
        const char* name;
        int32_t x, y;
        int control;
        std::vector<int32_t> values;
    };
    // The first tick of a held direction gives 3, then the value swaps between 1 and 2. Up goes on
    // with 2 and the other three with 1.
    const Case cases[] = {
        {"up", 0, -100, ccUp, {3, 2, 1, 2, 1}},
        {"down", 0, 100, ccDown, {3, 1, 2, 1, 2}},
        {"left", -100, 0, ccLeft, {3, 1, 2, 1, 2}},
        {"right", 100, 0, ccRight, {3, 1, 2, 1, 2}},
        {"centre", 0, 0, ccUp, {0, 0, 0, 0, 0}},
        {"on the threshold", 50, -50, ccUp, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Drops the repeat state of the previous direction, so each case starts afresh with 3.
        reset_controls();
        plug_joystick(0, c.x, c.y);
        EXPECT_EQ(five_ticks(c.control), c.values) << c.name;
    }
}

TEST_F(ControlsTest, JoystickIgnoredUntilItsSettingsAreLoaded) {
    gen[genJoy] = 0;
    plug_joystick(1, 0, -100);
    EXPECT_EQ(five_ticks(ccUp), (std::vector<int32_t>{0, 0, 0, 0, 0}));
    // The position still arrives in the record; only its effect on the controls is held back.
    EXPECT_EQ(joystick[joyY], -100) << "it is still read";
}

TEST_F(ControlsTest, UseButtonCyclesWhileHeld) {
    plug_joystick(1, 0, 0);
    // The first tick merely notices the button. After that the value runs 2, 1, 0 and starts again
    // for as long as the button is held.
    EXPECT_EQ(five_ticks(ccUse), (std::vector<int32_t>{0, 2, 1, 0, 2}));
}

TEST_F(ControlsTest, MenuButtonTapGivesMenuThenCancel) {
    // Bit 1 is the second button, which the fixture assigns to the menu.
    plug_joystick(2, 0, 0);
    tick();
    readcontrols();  // noticed
    EXPECT_EQ(controls[ccMenu], 0);
    tick();
    readcontrols();
    EXPECT_EQ(controls[ccMenu], 2);
    backend().joysticks[0].buttons = 0;
    std::vector<int32_t> menu, cancel;
    for (int t = 0; t < 4; ++t) {
        tick();
        readcontrols();
        menu.push_back(controls[ccMenu]);
        cancel.push_back(controls[ccCancel]);
    }
    // Menu is still 2 on the first tick after the release, and cancel follows only once menu has
    // gone back to 0.
    EXPECT_EQ(menu, (std::vector<int32_t>{2, 0, 0, 0}));
    EXPECT_EQ(cancel, (std::vector<int32_t>{0, 2, 1, 0}));
}

TEST_F(ControlsTest, ButtonWordsThatNameNoButtonGiveNoPresses) {
    // Settings never filled in leave 0 (the x axis) in both words; a centred
    // stick must not look like a held button.
    for (int32_t bad : {0, 1, 4, -1, 99}) {
        reset_controls();
        // The word is an index into the joystick record, and a held button reads 0 there. A
        // centred axis reads 0 as well, so an index that is not a button has to be rejected rather
        // than looked up.
        joystick[joyUseButton] = bad;
        joystick[joyMenuButton] = bad;
        // Both buttons are down, so the zeros come from the bad settings and not from an idle
        // stick.
        plug_joystick(3, 0, 0);
        std::vector<int32_t> use = five_ticks(ccUse);
        EXPECT_EQ(use, (std::vector<int32_t>{0, 0, 0, 0, 0})) << bad;
        EXPECT_EQ(controls[ccMenu], 0) << bad;
        EXPECT_EQ(controls[ccCancel], 0) << bad;
    }
}

TEST_F(ControlsTest, SecondJoystickIsUsedWhenTheFirstIsAbsent) {
    backend().joysticks[1] = {true, 0, 0, -100};
    joystick_present[1] = true;
    tick();
    readcontrols();
    EXPECT_EQ(controls[ccUp], 3);

    // The flag is still set at this point. The failed read clears it, and the direction falls to 0
    // instead of repeating.
    backend().joysticks[1].present = false;  // unplugged
    tick();
    readcontrols();
    EXPECT_FALSE(joystick_present[1]);
    EXPECT_EQ(controls[ccUp], 0);
}

// The hook's lambda captures nothing, so its count lives at namespace scope and each run of the
// test resets it.
int calibrations = 0;
TEST_F(ControlsTest, CtrlAndTheCalibrationKeyCalibrateAndProbeBothJoysticks) {
    calibrations = 0;
    menu_hooks.calibrate_joystick = [] { ++calibrations; };
    // Only the backend knows of this stick; its presence flag is left to the probe.
    backend().joysticks[1] = {true, 0, 0, 0};
    testgfx_press_key(kScLeftCtrl);
    testgfx_press_key(control_keys[11]);
    tick();
    readcontrols();
    // One read with both keys down calls the hook exactly once.
    EXPECT_EQ(calibrations, 1);
    EXPECT_FALSE(joystick_present[0]);
    EXPECT_TRUE(joystick_present[1]);
}

int reloads = 0;
TEST_F(ControlsTest, SpawnedByTheEditorReloadsChangedLumpsFirst) {
    reloads = 0;
    field_hooks.reload_changed_global_lumps = [] { ++reloads; };
    readcontrols();
    EXPECT_EQ(reloads, 0);
    running_as_slave = true;
    readcontrols();
    // The flag is global, so it is cleared before the check and does not leak into later tests.
    running_as_slave = false;
    EXPECT_EQ(reloads, 1);
}

TEST_F(ControlsTest, ReadJoystickWritesOnlyOnSuccess) {
    JoystickRecord rec{};
    // 7 marks untouched words: after the failed read they must still be there.
    rec.fill(7);
    EXPECT_FALSE(read_joystick(rec, 0));
    EXPECT_EQ(rec[0], 7);
    backend().joysticks[0] = {true, 2, -30, 40};
    EXPECT_TRUE(read_joystick(rec, 0));
    EXPECT_EQ(rec[joyX], -30);
    EXPECT_EQ(rec[joyY], 40);
    // Buttons are stored inverted: with mask 2, the idle first button reads -1 and the held second
    // one reads 0.
    EXPECT_EQ(rec[joyButton1], -1);
    EXPECT_EQ(rec[joyButton2], 0);
    // The thresholds are settings in the same record, and a successful read must not overwrite
    // them.
    EXPECT_EQ(rec[joyUpThreshold], 7);
    int32_t b = 0, x = 0, y = 0;
    // The raw form returns the button mask itself instead of one word per button.
    EXPECT_TRUE(read_joystick_raw(0, b, x, y));
    EXPECT_EQ(b, 2);
}

}  // namespace

// inputcommands_test.cpp - the keyboard as scripts read it, and the key,
// joystick and mouse commands, on the test backend's scripted input
#include "scripts/inputcommands.h"

#include <array>
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "field/gameloop.h"
#include "field/playstate.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "presentation/keyboard.h"
#include "scripts/scriptkeys.h"
#include "scripts/scriptstate.h"
#include "support/scriptfixture.h"
#include "support/testbackend.h"

namespace {

// Checks what scripts read from the keyboard, joysticks and mouse. A test puts its input straight
// into key_states(), the mouse record or the test backend's state, then calls script_keyval() or
// runs a command expression and compares the result. All of that state is global, so the fixture
// clears it both before and after each test, inside the time the test window is open.
class InputCommands : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        open_test_window();
        clear_input_state();
        mouse = MouseInfo{};
        mouse_enabled = 0;
    }
    void TearDown() override {
        clear_input_state();
        mouse = MouseInfo{};
        mouse_enabled = 0;
        close_test_window();
        ScriptTest::TearDown();
    }
    // Sets joystick j on the test backend. Bit 0 of buttons is button 1; a negative x is left and
    // a negative y is up.
    static void joystick(int j, int32_t buttons, int32_t x, int32_t y) {
        testgfx_state().joysticks[size_t(j)] = TestJoystick{true, buttons, x, y};
    }
};

TEST_F(InputCommands, KeypadKeysAndTheirDuplicatesAnswerAsOne) {
    struct Case {
        int pressed, asked;
        bool folded;  // answers while the folding is on
    };
    // Folding is not always mutual: with 107 held, 74 answers, but with 74 held, 107 does not. The
    // pair 111 and 78 behaves the same way.
    const Case cases[] = {
        {105, 72, true},  {72, 105, true},  {71, 104, true}, {83, 116, true},
        {102, 53, true},  {53, 102, true},  {103, 28, true}, {28, 103, true},
        {118, 69, true},  {69, 118, true},  {74, 107, false}, {107, 74, true},
        {111, 78, true},  {78, 111, false}, {84, 117, false}, {72, 73, false},
    };
    for (const Case& c : cases) {
        // Without this the key of the case before would still be down and could answer for this
        // one.
        clear_input_state();
        key_states()[c.pressed] = 3;
        EXPECT_EQ(script_keyval(c.asked), c.folded ? 3 : 0) << c.pressed << " asked as " << c.asked;
        EXPECT_EQ(script_keyval(c.pressed), 3);
        setbit(gen, genBits2, genbit2NoKeypadFolding, 1);
        EXPECT_EQ(script_keyval(c.asked), 0) << "folding off: " << c.pressed << " asked as " << c.asked;
        // The bit lives in gen and would otherwise stay on for the next case.
        setbit(gen, genBits2, genbit2NoKeypadFolding, 0);
    }
    EXPECT_EQ(script_keyval(128), 0);
    EXPECT_EQ(script_keyval(-1), 0);
}

TEST_F(InputCommands, KeyvalRefuses127WhereKeyIsPressedReadsIt) {
    key_states()[127] = 1;
    // 7 has its three low bits set; cmd30 drops the one worth 4 and yields 3.
    key_states()[126] = 7;
    key_states()[30] = 2;
    EXPECT_EQ(value_of("cmd30(126)"), 3) << "the pressed-this-tick bit is left out";
    EXPECT_EQ(value_of("cmd30(30)"), 2);
    EXPECT_EQ(value_of("cmd30(127)"), 0);
    EXPECT_EQ(value_of("cmd30(-1)"), 0);
    const std::string log = read_log();
    EXPECT_NE(log.find("invalid scancode keyval(127)"), std::string::npos) << log;
    EXPECT_NE(log.find("invalid scancode keyval(-1)"), std::string::npos) << log;
    // cmd235 answers yes or no, so key 30, whose state is 2, also gives 1.
    EXPECT_EQ(value_of("cmd235(127, 0)"), 1);
    EXPECT_EQ(value_of("cmd235(30, 0)"), 1);
    EXPECT_EQ(value_of("cmd235(31, 0)"), 0);
    EXPECT_EQ(value_of("cmd235(0, 0)"), 0);
    // 148 is one past the last joystick code, 147.
    EXPECT_EQ(value_of("cmd235(148, 0)"), 0);
}

TEST_F(InputCommands, JoystickKeysButtonsAndAxes) {
    joystick(2, 0b101, -55, 70);  // buttons 1 and 3, left and down
    // Exactly 50 and -50 already count as pushed: the cases below find right and up pressed on
    // this joystick.
    joystick(7, 0b10, 50, -50);
    struct Case {
        const char* expression;
        int32_t value;
    };
    // For cmd235, 128 is button 1, and 144 to 147 are left, right, up and down. cmd242 counts
    // buttons from 1, and its 0 and -5 answer like button 1. cmd243 takes a percent of its second
    // argument: 70 of 10 is 7, and axis 5 is read as axis 1.
    const Case cases[] = {
        {"cmd235(128, 2)", 1},  {"cmd235(129, 2)", 0},  {"cmd235(130, 2)", 1},
        {"cmd235(144, 2)", 1},  {"cmd235(145, 2)", 0},  {"cmd235(146, 2)", 0},
        {"cmd235(147, 2)", 1},  {"cmd235(145, 99)", 1}, {"cmd235(146, 99)", 1},  // joystick 99 is 7
        {"cmd235(128, 0)", 0},  // joystick 0 cannot be read
        {"cmd242(0, 2)", 1},    {"cmd242(1, 2)", 1},    {"cmd242(2, 2)", 0},
        {"cmd242(3, 2)", 1},    {"cmd242(-5, 2)", 1},   {"cmd242(2, 9)", 1},
        {"cmd242(1, 0)", 0},
        {"cmd243(0, 10, 2)", -6},  // the integer below -5.5
        {"cmd243(1, 10, 2)", 7},   {"cmd243(5, 100, 2)", 70},
        {"cmd243(0, 10, 0)", 0},   // a failed read
    };
    for (const Case& c : cases) EXPECT_EQ(value_of(c.expression), c.value) << c.expression;
}

TEST_F(InputCommands, AxisScalingIsHeldToThe32BitRange) {
    EXPECT_EQ(scaled_joystick_axis(-55, 10), -6);
    EXPECT_EQ(scaled_joystick_axis(100, INT32_MAX), INT32_MAX);
    EXPECT_EQ(scaled_joystick_axis(100, INT32_MIN), INT32_MIN);
    // -100 percent of INT32_MIN is 2147483648, one more than fits.
    EXPECT_EQ(scaled_joystick_axis(-100, INT32_MIN), INT32_MAX) << "past the top: held there";
    // The exact result is -1932735283.2, and rounding goes down, not towards zero.
    EXPECT_EQ(scaled_joystick_axis(90, INT32_MIN), -1932735284);
}

TEST_F(InputCommands, TheMouseCommandsReadAndMoveThePointer) {
    TestBackendState& b = testgfx_state();
    b.mouse_x = 40;
    b.mouse_y = 60;
    EXPECT_EQ(value_of("cmd159()"), 1);
    EXPECT_EQ(mouse_enabled, 1);
    EXPECT_EQ(b.cursor_visible, 0);
    EXPECT_EQ(value_of("cmd160()"), 40);
    EXPECT_EQ(value_of("cmd161()"), 60);

    // 500 is held to the right edge, 319, and -3 to 0.
    run_fresh("do(cmd163(500, -3))");
    EXPECT_EQ(b.mouse_x, 319);
    EXPECT_EQ(b.mouse_y, 0);
    EXPECT_EQ(mouse.x, 319) << "read again";

    // Bit n is button n, so buttons 1 and 2 are held and only button 0 was clicked.
    mouse.buttons = 0b110;
    mouse.clicks = 0b001;
    struct Case {
        const char* expression;
        int32_t value;
    };
    const Case cases[] = {
        {"cmd162(0)", 0}, {"cmd162(1)", 1}, {"cmd162(2)", 1}, {"cmd162(-1)", 0}, {"cmd162(3)", 0},
        {"cmd492(0)", 1}, {"cmd492(1)", 0}, {"cmd492(-1)", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(value_of(c.expression), c.value) << c.expression;
    // With all bits set, a 0 for button 3 can only come from the range check.
    mouse.buttons = mouse.clicks = -1;
    EXPECT_EQ(value_of("cmd162(3)"), 0) << "no value, even with every bit set";
    EXPECT_EQ(value_of("cmd492(3)"), 0);
}

TEST_F(InputCommands, MouseRegionRaisesEachMaximumToItsMinimum) {
    struct Case {
        int32_t xmin, xmax, ymin, ymax;
        std::array<int, 4> rect;
    };
    // Each value is first held to the screen, then a maximum below its minimum is raised to it:
    // 150 and 20 become 150 and 150. Four times -1 is passed on unchanged, but a single other
    // value, as in the case before, makes every -1 an ordinary number that becomes 0.
    const Case cases[] = {
        {200, 100, 0, 199, {200, 200, 0, 199}},
        {-5, 400, 150, 20, {0, 319, 150, 150}},
        {400, 0, 300, 0, {319, 319, 199, 199}},
        {-1, -1, -1, 0, {0, 0, 0, 0}},
        {-1, -1, -1, -1, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        run_fresh("do(cmd164(" + std::to_string(c.xmin) + ", " + std::to_string(c.xmax) + ", " +
                  std::to_string(c.ymin) + ", " + std::to_string(c.ymax) + "))");
        EXPECT_EQ(testgfx_state().mouse_rect, c.rect) << c.xmin << " " << c.xmax << " " << c.ymin << " " << c.ymax;
    }
}

}  // namespace

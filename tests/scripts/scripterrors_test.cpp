// scripterrors_test.cpp
#include "scripts/scripterrors.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/services.h"
#include "presentation/gfxbackend.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/presentationhooks.h"
#include "scripts/commandtable.h"
#include "scripts/scriptentries.h"
#include "scripts/scriptinstances.h"
#include "scripts/scriptstate.h"
#include "support/scriptfixture.h"
#include "support/testbackend.h"

namespace {

constexpr int kReportProbe = 600;  // reports a problem through the foundation's entry
constexpr int kLoopProbe = 610;    // one loop iteration: kStep seconds pass; maybe a key
constexpr double kStep = 1.0 / 128;  // exact in binary, so the fake times add up exactly

struct DialogCall {
    std::string message;
    int level;
};
// Filled by the recording dialog that SetUp installs; a report filtered out by its level leaves no
// entry.
std::vector<DialogCall> dialog_calls;

class ScriptErrors : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        dialog_calls.clear();
        // Replaces the real dialog with a recorder that copies the message and returns at once, so
        // these tests need no screen or keys.
        script_entries.error_dialog = [](std::string& message, int level) { dialog_calls.push_back({message, level}); };
    }
};

TEST_F(ScriptErrors, EveryReportIsLoggedAndOnlyThoseAboveTheLevelReachTheDialog) {
    // The comparison is strict: level 5 is logged but not shown at errlvl 5, while level 6 is
    // both.
    errlvl = 5;
    scripterr("first", 5);
    scripterr("second", 6);
    scripterr("third", 0);
    EXPECT_EQ(read_log(), "Scripterr(5): first\r\nScripterr(6): second\r\nScripterr(0): third\r\n");
    ASSERT_EQ(dialog_calls.size(), 1u);
    EXPECT_EQ(dialog_calls[0].message, "second");
    EXPECT_EQ(dialog_calls[0].level, 6);
}

TEST_F(ScriptErrors, ReportsNameTheCommandInsideTheInterpreterOnly) {
    // Inside the interpreter the report takes the script error route and gains a level and the
    // command's name. The same call made after run_script is logged as the bare text, without its
    // level.
    register_script_command(kReportProbe, [] { report_script_or_debug("bad thing", 3); });
    script(1, "do(cmd600())");
    run_script(1);
    report_script_or_debug("outside", 3);
    EXPECT_EQ(read_log(), "Scripterr(3): cmd600: bad thing\r\noutside\r\n");
    EXPECT_EQ(scriptname(0), "[none]");
    EXPECT_EQ(scriptname(7), "[id 7]");
}

// ---- The stuck-script check ------------------------------------------------

double loop_start = 0;
double press_from = -1;  // seconds into the loop from which each iteration presses a key; -1 never
// Limits the probe to a single key; without it a key is pressed in every iteration from press_from
// on.
bool press_once = false;
double dialog_at = -1;
int dialogs = 0;

// Serves as the clock, the keyboard and the emergency stop of the loop. Script time passes only
// when this command runs, so the results do not depend on the machine's speed.
void loop_probe() {
    advance_fake_clock(kStep);
    const double t = fake_clock_now() - loop_start;
    if (press_from >= 0 && t >= press_from) {
        testgfx_press_key(30);
        // Disarms the probe, since a negative press_from means no key.
        if (press_once) press_from = -1;
    }
    // Ends the script's while condition after 256 steps of 1/128 s, so a loop that is not
    // interrupted still finishes.
    if (t >= 2.0) globals[0] = 1;
}

class StuckScript : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        use_test_backend();
        init_graphics();
        clear_input_state();
        register_script_command(kLoopProbe, loop_probe);
        press_from = -1;
        press_once = false;
        dialog_at = -1;
        dialogs = 0;
        script_entries.interrupt_dialog = [] {
            dialogs += 1;
            dialog_at = fake_clock_now() - loop_start;
            kill_all_scripts();  // "Stop all scripts"
            return true;
        };
        // Global 1 is set after the loop, so it tells whether the script ran to its end (1) or was
        // stopped inside the loop (0).
        script(1, "do(while(==(g0, 0), do(cmd610())), setvar(1, 1))");
        // Later log checks skip this many characters and see just what the loop wrote.
        log_base = read_log().size();  // the backend's start-up lines
    }
    void TearDown() override {
        // Undoes the graphics, input and backend setup, all of it global state, before the base
        // fixture cleans up its own part.
        close_graphics();
        init_backend_list();
        reset_presentation_hooks();
        clear_input_state();
        testgfx_reset();
        ScriptTest::TearDown();
    }
    void run_loop() {
        // Must be set right before the run, as both the probe and the dialog measure from it.
        loop_start = fake_clock_now();
        run_script(1);
    }
    std::string loop_log() const { return read_log().substr(log_base); }
    size_t log_base = 0;
};

TEST_F(StuckScript, ALoopWithoutAKeyIsNeverInterrupted) {
    run_loop();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(globals[1], 1);
    // The loop ended through the probe's own limit and not through an early stop.
    EXPECT_GE(fake_clock_now() - loop_start, 2.0);
    EXPECT_EQ(loop_log(), "");
}

TEST_F(StuckScript, AKeyAfterTheFirstSecondIsIgnoredOnceThenOpensTheDialog) {
    press_from = 1.1;
    run_loop();
    ASSERT_EQ(dialogs, 1);
    // The first check comes at most a step after 1.1 s, the next at most a
    // step after 0.1 s more.
    EXPECT_GT(dialog_at, 1.1);
    // The keys start at 1.1015625 s and the upper bound is 1.215625 s, which leaves one step of
    // delay for each of the two checks.
    EXPECT_LE(dialog_at, 1.1 + 0.1 + 2 * kStep);
    EXPECT_EQ(globals[1], 0);  // the dialog stopped the script
    EXPECT_EQ(active_script, -1);
    EXPECT_EQ(loop_log(), "Script interpreter: ignoring interruption\r\nScript interpreter: received interruption\r\n");
}

TEST_F(StuckScript, AKeyPressedEarlyIsIgnoredOnce) {
    // The key falls exactly on step 64, before the first second is over. It is still noticed later
    // and logged as ignored, but with no second key the dialog stays closed.
    press_from = 0.5;
    press_once = true;
    run_loop();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(globals[1], 1);
    EXPECT_EQ(loop_log(), "Script interpreter: ignoring interruption\r\n");
}

TEST_F(StuckScript, WithoutADialogTheScriptGoesOn) {
    // With no dialog installed an interruption can be logged but nobody can stop the script, so it
    // has to run on to the probe's limit at 2 s.
    script_entries.interrupt_dialog = nullptr;
    press_from = 1.0;
    run_loop();
    EXPECT_EQ(globals[1], 1);
    const std::string log = loop_log();
    // Searches for the line instead of comparing the whole log, because keys keep coming until the
    // loop ends.
    EXPECT_NE(log.find("Script interpreter: received interruption"), std::string::npos) << log;
}

}  // namespace

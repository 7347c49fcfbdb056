// scripterrordialogs_test.cpp
#include "scripts/scripterrordialogs.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field/debugkeys.h"
#include "field/playstate.h"
#include "field/playtime.h"
#include "field/programexit.h"
#include "field/runstate.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "presentation/keyboard.h"
#include "scripts/commandtable.h"
#include "scripts/scriptcache.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptstate.h"
#include "scripts/triggerlog.h"
#include "support/exitguard.h"
#include "support/scriptscreenfixture.h"
#include "support/testbackend.h"
#include "support/testfiles.h"

namespace {

constexpr int kReportProbe = 600;  // reports "bad thing" at level 6, noting whether a dialog showed
constexpr int kLoopProbe = 610;    // one loop iteration: kStep seconds pass; a key from 1.1 s on
constexpr double kStep = 1.0 / 128;  // exact in binary, so the fake times add up exactly
constexpr int kTitleY = 7;

// Cleared in SetUp, because the probe that fills it is a plain function with no access to the
// fixture.
std::vector<bool> dialog_shown;  // one per report of the probe

// Keys are queued before the report that opens a dialog, since scripterr returns only after the
// dialog has closed. A test therefore lists its answers first and triggers the error afterwards.
class ScriptErrorDialogs : public ScriptScreenTest {
protected:
    void SetUp() override {
        ScriptScreenTest::SetUp();
        dialog_shown.clear();
        // A dialog adds at least one frame to shown(), so comparing the frame count before and
        // after the report tells whether one opened.
        register_script_command(kReportProbe, [] {
            const size_t before = shown().size();
            scripterr("bad thing", 6);
            dialog_shown.push_back(shown().size() > before);
        });
    }
    // Reports at the level outside any script: whether the dialog showed.
    // One expected to show is left with Escape.
    static bool report_shows(int level, bool expected) {
        const size_t before = shown().size();
        // The key is queued only when a dialog should consume it. An Escape left over from a
        // hidden report would answer the next dialog instead.
        if (expected) press({kScEsc});
        scripterr("report", level);
        return shown().size() > before;
    }
    // Moves down from the first item, so the argument is the zero-based index of the menu item
    // when the cursor starts at the top.
    static void choose(int downs) {
        for (int i = 0; i < downs; ++i) press({kScDown});
        press({kScEnter});
    }
    // Characters of the title at its place in the last frame shown.
    static int title_chars(int x) { return text_chars_at(shown().back(), x, kTitleY, kTestTextColour); }
};

TEST_F(ScriptErrorDialogs, SuppressingASourceHidesItsReportsFromThatNodeOnly) {
    // The probe reports at level 6, just above this level, so a report that stays hidden was
    // hidden by its source and not by its level.
    errlvl = 5;
    // The report inside the loop comes twice from one node, then once from another.
    script(1, "vars 1\ndo(for(&l0, 1, 2, 1, do(cmd600())), cmd600())");
    // These five key steps serve two dialogs: three Downs and Enter answer the first report, and
    // Escape closes the third. The second report must not open a dialog, or it would take the
    // Escape.
    choose(3);  // "Suppress errors from this source"
    press({kScEsc});
    start(1);
    run();
    // The loop runs with l0 at 1 and 2, so its node reports twice: shown, then suppressed. The
    // call after the loop is a different node and shows again.
    EXPECT_EQ(dialog_shown, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(text_chars_at(shown()[0], 108, kTitleY, kTestTextColour), 13) << "Script Error!";
    EXPECT_EQ(active_script, -1) << "the script ran on after each report";
    const std::string line = "Scripterr(6): bad thing\r\n";
    const std::string log = read_log();
    // The comparison runs from the first match to the end of the log, so it also fails if anything
    // is logged after the third report.
    EXPECT_EQ(log.substr(log.find(line)), line + line + line) << "every report is logged, suppressed or not";
}

TEST_F(ScriptErrorDialogs, TitleAndPrefixFollowTheLevel) {
    struct Case {
        int level;
        const char* title;
        int title_x;
        const char* prefix;
    };
    // The x positions fit titles centred on x 160 with characters 8 pixels wide: "Script
    // Diagnostic" has 17 characters, 136 pixels, and 160 - 68 gives 92.
    const Case cases[] = {
        {1, "Script Diagnostic", 92, ""},
        {3, "Script Warning", 104, ""},
        {5, "Script Error!", 108, ""},
        {6, "Script Error!", 108, "Script data may be corrupt or unsupported:\n"},
        {7, "Impossible error/engine bug!", 48, "PLEASE REPORT THIS POSSIBLE ENGINE BUG\n"},
    };
    script(1, "do()");
    // The script is started but not run, which keeps it on the instance stack while the dialogs
    // open.
    start(1);  // the call chain names it
    for (const Case& c : cases) {
        press({kScEsc});
        std::string message = "bad";
        // The message is passed by reference and the dialog rewrites it, adding the prefix for the
        // level and the call chain. It is therefore built anew for each case.
        script_error_dialog(message, c.level);
        EXPECT_EQ(message, std::string(c.prefix) + "bad\n\n  Call chain (current script last):\n[id 1]") << c.level;
        EXPECT_EQ(title_chars(c.title_x), int(std::string(c.title).size())) << c.level;
    }
    // One Escape per case was played, so each dialog closed on a single key.
    EXPECT_EQ(steps_played(), int(std::size(cases)));
}

TEST_F(ScriptErrorDialogs, LevelChoicesRaiseTheDisplayLevel) {
    struct Case {
        int downs;
        int reported;
        int errlvl_after;
        int hidden, still_shown;
    };
    // Each report at level 4 starts from errlvl 0 and so is shown. The choice then sets the
    // threshold: at 4, a level 4 report is hidden and 5 still shows; at 6, only reports such as
    // level 7 get through.
    const Case cases[] = {
        {2, 4, 4, 4, 5},  // "Set error suppression level to 4"
        {1, 4, 6, 6, 7},  // "Don't display any more script errors"
        {0, 4, 0, 1, 4},  // "Ignore" changes nothing
    };
    for (const Case& c : cases) {
        // The previous case may have raised the level, which would hide this case's first report
        // and leave its keys unplayed.
        errlvl = 0;
        choose(c.downs);
        scripterr("report", c.reported);
        EXPECT_EQ(errlvl, c.errlvl_after) << c.downs;
        // With errlvl still 0 a level 1 report would open a dialog with no key queued for it, so
        // the hidden check is skipped for "Ignore".
        if (c.errlvl_after > 0) {
            EXPECT_FALSE(report_shows(c.hidden, false)) << c.downs;
        }
        EXPECT_TRUE(report_shows(c.still_shown, true)) << c.downs;
    }
    read_log();
}

TEST_F(ScriptErrorDialogs, ExitGameEndsTheProgramWithoutFade) {
    choose(4);
    // In this fixture the exit surfaces as an exception, which lets the test go on to check the
    // exit record and the log.
    EXPECT_THROW(scripterr("report", 6), ExitCalled);
    EXPECT_EQ(exits(), "0,0");
    EXPECT_NE(read_log().find("scripterr: User opted to quit\r\n"), std::string::npos);
}

TEST_F(ScriptErrorDialogs, TheDebuggerItemOpensTheDebugger) {
    // With the debugger active the menu gains an item at the top, so Enter alone selects it
    // without moving the cursor.
    script_debug_flags = 1;
    press({kScEnter});  // the cursor starts on "Return to debugger"
    press({kScEsc});    // leaves the debugger, switching it off
    scripterr("report", 6);
    EXPECT_EQ(script_debug_flags, 0);
    // Enter was taken by the dialog and Escape by the debugger, which proves that the second
    // screen really opened.
    EXPECT_EQ(steps_played(), 2);
    EXPECT_GT(text_chars_at(shown().front(), 0, 184, kTestUiColour3), 30) << "the hint under the menu";
    read_log();
}

TEST_F(ScriptErrorDialogs, AutotestEndsTheRunAtTheFirstShownError) {
    // The hook is pointed at field_exit_program so that the block ends the program with status 255
    // instead of throwing. No key is queued, because the run has to end without an answer to the
    // dialog.
    EXPECT_PROGRAM_EXIT(
        {
            field_hooks.exit_program = field_exit_program;
            autotesting = true;
            orig_dir = tmp.path();
            checkpoint_count = 0;
            scripterr("report", 6);
        },
        255, "");
    // The zero in the file name comes from checkpoint_count, and the directory from orig_dir, both
    // set inside the block.
    EXPECT_TRUE(test_file_exists(tmp.file("checkpoint00000.bmp")));
}

// ---- The stuck-script dialog -----------------------------------------------

double loop_start = 0;
// Seconds from loop_start to the opening of the dialog; -1 means that none opened.
double dialog_at = -1;
std::vector<LoadedScript*> thread_records;  // of the instances over instance 0 as the dialog opens

// Runs an endless script loop on a fake clock, so the stuck-script check fires at a predictable
// time without real waiting.
class StuckScriptDialog : public ScriptScreenTest {
protected:
    void SetUp() override {
        ScriptScreenTest::SetUp();
        dialog_at = -1;
        thread_records.clear();
        // Time moves by 1/128 s per iteration, so the first key comes at iteration 141, at
        // 1.1015625 s; iteration 140 is still at 1.09375 s.
        register_script_command(kLoopProbe, [] {
            advance_fake_clock(kStep);
            if (fake_clock_now() - loop_start >= 1.1) testgfx_press_key(30);
        });
        // This callback is the first queued step, ahead of the keys a test adds. It must record
        // the instances now, because choosing to stop the thread removes them before the test can
        // look.
        then([] {
            dialog_at = fake_clock_now() - loop_start;
            for (int32_t i = 1; i <= active_script; ++i) thread_records.push_back(running_scripts[size_t(i)].loaded);
        });
    }
    void TearDown() override {
        // Logging is a global switch and would otherwise stay on for later tests.
        script_logging = false;
        ScriptScreenTest::TearDown();
    }
};

TEST_F(StuckScriptDialog, StoppingTheThreadResumesTheSuspendedScript) {
    script_log_path = tmp.file("script_log.txt");
    begin_script_trigger_log();
    script(1, "do(cmd1(10))");  // waits; the thread below suspends it
    script(2, "do(call3())");
    script(3, "do(call4())");
    script(4, "do(while(1, do(cmd610())))");
    start(1);
    run();
    ASSERT_EQ(running_scripts[0].state, ssWait);
    start(2);
    // Both instances are marked as already logged before the loop begins. Script 2 is then
    // expected to get the single finished line, while script 1 is resumed and gets none.
    running_scripts[0].log_shown = running_scripts[1].log_shown = true;
    press({kScDown});
    press({kScEnter});  // "Stop the script thread"
    // Taken just before the run, since the fake clock is not back at zero here and the limits are
    // measured from the start of the loop.
    loop_start = fake_clock_now();
    run();

    EXPECT_GT(dialog_at, 1.1) << "the first check after 1.1 s only logs";
    EXPECT_LE(dialog_at, 1.1 + 0.1 + 2 * kStep);
    // The recording callback, Down and Enter.
    EXPECT_EQ(steps_played(), 3);
    EXPECT_EQ(text_chars_at(shown()[0], 92, kTitleY, kTestTextColour), 17) << "A script is stuck";
    EXPECT_EQ(active_script, 0);
    EXPECT_EQ(running_scripts[0].state, ssWait) << "the suspended script resumed";
    // Instances 1 to 3 hold scripts 2, 3 and 4; instance 0 is the suspended one and is not
    // recorded.
    ASSERT_EQ(thread_records.size(), 3u);
    for (LoadedScript* record : thread_records) EXPECT_EQ(record->refcount, 0) << record->id;
    const std::string log = read_test_file(script_log_path);
    EXPECT_NE(log.find("\r\n           | -[id 2] finished"), std::string::npos) << log;
    EXPECT_EQ(log.find("] finished"), log.rfind("] finished")) << "one finished line\n" << log;
    const std::string debug_log = read_log();
    EXPECT_NE(debug_log.find("Script interpreter: ignoring interruption\r\nScript interpreter: received interruption\r\n"),
              std::string::npos)
        << debug_log;
}

TEST_F(StuckScriptDialog, ExitGameQuitsAtOnce) {
    script(4, "do(while(1, do(cmd610())))");
    // Going to the end and one up finds the item whatever the number of items above it.
    press({kScEnd});
    press({kScUp});
    press({kScEnter});  // "Exit game": the last item but one
    start(4);
    loop_start = fake_clock_now();
    EXPECT_THROW(run(), ExitCalled);
    // The exception leaves the interpreter without its normal return, so the flag is reset by hand
    // to keep later tests from seeing a running interpreter.
    inside_interpreter = false;
    EXPECT_EQ(exits(), "0,0");
    EXPECT_NE(read_log().find("script_interrupt: User opted to quit\r\n"), std::string::npos);
}

}  // namespace

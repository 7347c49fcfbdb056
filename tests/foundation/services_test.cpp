// services_test.cpp
#include "foundation/services.h"

#include <gtest/gtest.h>

#include "foundation/buildversion.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "support/exitguard.h"
#include "support/capture_screens.h"
#include "support/tempdir.h"

namespace {

using ::testing::ExitedWithCode;

class Services : public TempDirTest {};

TEST(SharedState, StartingValues) {
    // The live keys must start out equal to the defaults, so both arrays are compared with the
    // same list.
    const int keys[] = {72, 80, 75, 77, 57, 28, 29, 1, 119, 1, 15, 36, 51};
    for (int i = 0; i < kControlKeyCount; ++i) {
        EXPECT_EQ(default_control_keys[i], keys[i]) << i;
        EXPECT_EQ(control_keys[i], keys[i]) << i;
    }
    // Both ends are valid indexes, so the array has 361 elements.
    EXPECT_EQ(gen.lbound(), 0);
    EXPECT_EQ(gen.ubound(), 360);
    EXPECT_EQ(buffer.lbound(), 0);
    EXPECT_EQ(buffer.ubound(), 16384);
    EXPECT_FALSE(running_as_slave);
}

TEST_F(Services, NeutralDefaults) {
    // Id 0 has a text of its own, and other ids, negative ones included, are shown as numbers.
    EXPECT_EQ(scriptname(0), "[none]");
    EXPECT_EQ(scriptname(42), "[id 42]");
    EXPECT_EQ(scriptname(-7), "[id -7]");
    EXPECT_EQ(game_setoption("errlvl", "3"), 0);
    EXPECT_FALSE(game_file_write_filter("/any/file", true));
    // A limit of 0 means no limit. With 4 the text is cut after four characters, even in the
    // middle of a code, and the code itself is left unexpanded.
    EXPECT_EQ(expand_text_codes("Hi ${H0}!", 0), "Hi ${H0}!");
    EXPECT_EQ(expand_text_codes("Hi ${H0}!", 4), "Hi $");
    std::string line = "abc";
    // The false result says that nothing was edited, and the line must be unchanged.
    EXPECT_FALSE(edit_line_string(line, 10));
    EXPECT_EQ(line, "abc");
    // With nothing installed these calls have no work to do, and they must not write to the log
    // either.
    reload_changed_global_lumps();
    copy_battle_lumps_to_temp();
    calibrate_joystick();
    load_joyset();
    EXPECT_EQ(read_log(), "");
}

TEST_F(Services, ScriptReportGoesToTheLogAsAnError) {
    report_script_or_debug("SliceParent: not a slice", 5);
    EXPECT_TRUE(debug_log_errors);
    EXPECT_EQ(read_log(), "SliceParent: not a slice\r\n");
}

struct Report {
    std::string text;
    int level;
};
// Lives outside the test so that the installed routine can reach it without capturing anything.
std::vector<Report> reports;

TEST_F(Services, InstalledRoutinesReplaceTheDefaults) {
    reports.clear();
    script_hooks.report_script_or_debug = [](const std::string& text, int level) {
        reports.push_back({text, level});
    };
    script_hooks.scriptname = [](int id) { return id == 5 ? std::string("hello") : std::string("?"); };
    field_hooks.game_setoption = [](const std::string& name, const std::string&) { return name == "slave" ? 2 : 0; };
    report_script_or_debug("bad frame", 7);
    EXPECT_EQ(scriptname(5), "hello");
    EXPECT_EQ(game_setoption("slave", "pipe"), 2);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "bad frame");
    EXPECT_EQ(reports[0].level, 7);
    // The installed routine takes the place of the default one, so the message must not reach the
    // log as well.
    EXPECT_EQ(read_log(), "");
    // Restores the defaults, which also keeps the installed routines from affecting later code.
    reset_service_hooks();
    EXPECT_EQ(scriptname(5), "[id 5]");
}

TEST_F(Services, OrderlyExitRemovesAnErrorFreeLog) {
    // Information does not count as an error, so the exit is free to delete the log.
    debug_info("just information");
    EXPECT_PROGRAM_EXIT(exit_program(false, 0), 0, "");
    EXPECT_FALSE(test_file_exists(tmp.file("g_debug.txt")));
}

TEST_F(Services, ExitKeepsTheLogAfterAnErrorOrWithAnErrorCode) {
    // Logging an error is enough to keep the log, even though the exit code is 0.
    debug("an error");
    EXPECT_PROGRAM_EXIT(exit_program(true, 0), 0, "");
    EXPECT_EQ(read_log(), "an error\r\n");
    // Clears the error mark so that only the exit code of 1 can be the reason for keeping the log.
    debug_log_errors = false;
    // The error screen's exit leaves the log for the next run to archive.
    EXPECT_PROGRAM_EXIT(exit_program(false, 1), 1, "");
    EXPECT_EQ(read_log(), "an error\r\n");
}

TEST_F(Services, InstalledExitRoutineThatReturnsStillEnds) {
    // The routine returns without ending the program, so exit_program has to finish the job itself
    // with the code it was given.
    field_hooks.exit_program = [](bool, int) {};
    EXPECT_PROGRAM_EXIT(exit_program(false, 3), 3, "");
}

TEST_F(Services, EditorVersionMismatchIsFatal) {
    EXPECT_EQ(editor_version_mismatch_text("TORVANEL old 20200101 r1"),
              "This version of Game differs from the version of Vantor which spawned it and cannot be used for "
              "the \"Test Game\" option. Download and place matching versions in the same directory before "
              "trying again.\nGame is version TORVANEL wip 20121212 r5493\nVantor is version TORVANEL old 20200101 r1");
    CaptureScreens screens;
    // Only the start of the version line is compared, which leaves the rest of the version text
    // open.
    EXPECT_PROGRAM_EXIT(fatal_editor_version_mismatch(), 1, "Game is version TORVANEL ");
}

}  // namespace

// player_test.cpp - runs of the player program itself: what it leaves behind
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "presentation/keyboard.h"
#include "program/playerrun.h"
#include "support/demogame.h"
#include "support/recordedinput.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// Esc on every second tick, from the first on: it leaves the title screen
// whenever that shows.
std::vector<HeldKeysStep> escape_presses(int count) {
    InputScript s;
    // One idle tick comes before the first press. The presses then repeat count times, so the
    // title screen may show early or late and still meet one.
    s.wait(1);
    for (int i = 0; i < count; ++i) s.press(kScEsc);
    return s.steps();
}

// Each test gets a fresh tree with separate folders for the start, the logs, the game and the
// temporary files, so a log left in the wrong place can be told from one in the right place.
class Player : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // This folder must exist before run_player is called: the child opens output.txt in it and
        // changes into it, and ends with code 120 if either fails.
        fs::create_directory(tmp.file("run"));
        fs::create_directory(tmp.file("logs"));
        fs::create_directory(tmp.file("games"));
        fs::create_directory(tmp.file("temp"));
        demo = make_demo_rpg(tmp.file("games/demo.rpg"), tmp.file("build/"));
        escape = tmp.file("escape.rec");
        write_input_recording(escape, escape_presses(100));
    }
    // The slash at the end matters, because run_player and the tests append file names directly to
    // this string.
    std::string run_folder() const { return tmp.file("run/"); }
    std::string demo;
    std::string escape;  // the input that leaves the demo's title screen
    // The folder must end in a slash. Given "logs" without one, this would look for
    // "logsg_debug.txt", and a check that no log exists would pass for nothing.
    bool log_in(const std::string& folder) const { return fs::exists(folder + "g_debug.txt"); }
};

TEST_F(Player, AnOrderlyRunLeavesNoLog) {
    EXPECT_EQ(run_player(run_folder(), {"-replayinput", escape, demo}), 0);
    EXPECT_FALSE(log_in(run_folder()));
    EXPECT_EQ(run_player(run_folder(), {"-v"}), 0);
    EXPECT_FALSE(log_in(run_folder()));
    // Each run truncates output.txt, so this text comes from the -v run alone.
    EXPECT_NE(read_test_file(run_folder() + "output.txt").find("TORVANEL "), std::string::npos);
}

TEST_F(Player, ALogFolderTakesTheLogAndNothingIsLeftWithoutAnError) {
    EXPECT_EQ(run_player(run_folder(), {"-log", tmp.file("logs"), "-replayinput", escape, demo}), 0);
    EXPECT_FALSE(log_in(run_folder()));
    EXPECT_FALSE(log_in(tmp.file("logs/")));
}

TEST_F(Player, AnErrorKeepsTheLogInTheLogFolder) {
    // A replay file that does not exist: an error logged after -log was read.
    EXPECT_EQ(run_player(run_folder(), {"-log", tmp.file("logs"), "-replayinput", tmp.file("absent.rec")}), 1);
    EXPECT_FALSE(log_in(run_folder()));
    // An ASSERT, since the checks below read this file.
    ASSERT_TRUE(log_in(tmp.file("logs/")));
    const std::string log = read_test_file(tmp.file("logs/g_debug.txt"));
    // Position 0 means that the log begins with this text, not merely that it contains it.
    EXPECT_EQ(log.find("TORVANEL "), 0u) << "the lines before -log came along: " << log;
    EXPECT_NE(log.find("input cannot be replayed from"), std::string::npos) << log;
    EXPECT_NE(read_test_file(run_folder() + "output.txt").find("input cannot be replayed from"), std::string::npos);
}

TEST_F(Player, ABadCommandLineIsAFailure) {
    // Code 1 is the player's own: run_player gives -1, 120 or 121 when the child is killed or
    // cannot be started.
    EXPECT_EQ(run_player(run_folder(), {"-gfx", "nonesuch"}), 1);
    EXPECT_NE(read_test_file(run_folder() + "output.txt").find("\"nonesuch is not a valid graphics backend"),
              std::string::npos);
}

TEST_F(Player, TheDemoIsPlayedAndNothingIsLeft) {
    // The log starts in the current folder and moves beside the game.
    EXPECT_EQ(run_player(run_folder(), {"-errlvl", "-replayinput", escape, "../games/demo.rpg"}, tmp.file("temp")),
              0)
        << read_test_file(run_folder() + "output.txt");
    EXPECT_FALSE(log_in(run_folder()));
    EXPECT_FALSE(log_in(tmp.file("games/")));
    // is_empty throws on a missing folder, so the folder itself must also outlast the run.
    EXPECT_TRUE(fs::is_empty(tmp.file("temp"))) << "the temporary folder is left";
    // run_player points APPDATA at the run folder, which is why the preferences are looked for
    // here.
    EXPECT_TRUE(fs::is_directory(run_folder() + "TORVANEL/demo")) << "the preferences folder";
    EXPECT_TRUE(fs::exists(demo));
}

TEST_F(Player, AnEditorChannelThatCannotBeOpenedEndsTheProgram) {
    EXPECT_EQ(run_player(run_folder(), {"-slave", tmp.file("no-channel"), demo}, tmp.file("temp")), 1);
    EXPECT_NE(read_test_file(run_folder() + "output.txt").find("Failed to open channel"), std::string::npos);
    // Without -log, the log of a failed start stays in the folder the player started in.
    EXPECT_TRUE(log_in(run_folder()));
    EXPECT_TRUE(fs::is_empty(tmp.file("temp")));
}

}  // namespace

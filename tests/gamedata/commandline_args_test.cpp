// commandline_args_test.cpp - where the walk over the program's arguments
// stops, and what it leaves for the game's start-up
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/debuglog.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "gamedata/commandline.h"
#include "presentation/textinput.h"
#include "support/commandlinefixture.h"
#include "support/tempdir.h"
#include "support/testbackend.h"

namespace {

std::vector<std::string> claimed;  // what the player's own option handler was given
int claim_errlvl(const std::string& name, const std::string& value) {
    if (name != "errlvl") return 0;
    claimed.push_back(value);
    return 2;
}

// None of these command lines may end the program; the test programs fail
// at once on an end no test expects.
class CommandLineWalk : public CommandLineTest {
protected:
    void SetUp() override {
        CommandLineTest::SetUp();
        field_hooks.game_setoption = claim_errlvl;
        claimed.clear();
    }
    static void reset() {
        CommandLineTest::reset();
        claimed.clear();
    }
};

TEST_F(CommandLineWalk, TheFirstEmptyArgumentEndsIt) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> left;
        bool full, time;
    };
    const Case cases[] = {
        {{"a", "", "-v", "b"}, {"a"}, false, false},  // "-v" would end the program
        {{"", "a"}, {}, false, false},
        {{"a", "", "b"}, {"a"}, false, false},
        {{"g", "", ""}, {"g"}, false, false},
        {{"-nosuch", "", "b"}, {"-nosuch"}, false, false},  // an unknown switch takes no value
        {{"-full-upgrade", "", "-time-upgrade"}, {}, true, false},
        {{"-time-upgrade", "g", "", "-full-upgrade", "h"}, {"g"}, false, true},
        {{"g", "", "-help"}, {"g"}, false, false},
    };
    for (const Case& c : cases) {
        reset();
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "torvanel-game");
        process_command_line(args);
        EXPECT_EQ(leftovers(), c.left) << ::testing::PrintToString(c.args);
        EXPECT_EQ(cmdline_args[0], "");
        EXPECT_EQ(full_upgrade, c.full) << ::testing::PrintToString(c.args);
        EXPECT_EQ(time_upgrade, c.time) << ::testing::PrintToString(c.args);
    }
}

// An empty argument right after a value-taking switch is that switch's
// value, so the walk goes on after it.
TEST_F(CommandLineWalk, AnEmptyValueIsTakenByItsSwitch) {
    process_command_line(std::vector<std::string>{"torvanel-game", "-errlvl", "", "g", "", "h"});
    EXPECT_EQ(claimed, std::vector<std::string>{""});
    EXPECT_EQ(leftovers(), std::vector<std::string>{"g"});

    reset();
    process_command_line(std::vector<std::string>{"torvanel-game", "-log", "", "g"});
    EXPECT_EQ(log_dir, tmp.path()) << "an empty folder is the start-up folder";
    EXPECT_EQ(leftovers(), std::vector<std::string>{"g"});
}

TEST_F(CommandLineWalk, TheProgramsOwnArgumentsStopAlike) {
    std::string prog = "torvanel-game", game = "game.rpg", empty, version = "-v";
    char* argv[] = {prog.data(), game.data(), empty.data(), version.data(), nullptr};
    process_command_line(4, argv);
    EXPECT_EQ(leftovers(), std::vector<std::string>{"game.rpg"});
}

}  // namespace

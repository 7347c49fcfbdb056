// commandline_test.cpp
#include "gamedata/commandline.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "foundation/buildversion.h"
#include "foundation/debuglog.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "presentation/inputrecording.h"
#include "presentation/textinput.h"
#include "support/exitguard.h"
#include "support/commandlinefixture.h"
#include "support/tempdir.h"
#include "support/testbackend.h"

namespace {

using ::testing::ExitedWithCode;

// The start-up window writes its text between markers to stderr, so that a
// death test can match the whole text; the runs here have no terminal, so
// the window shows.
void marked_startup_screen(const std::string& text) { std::fprintf(stderr, "<<%s>>", text.c_str()); }
bool no_terminal() { return false; }

// Puts a backslash before each character with a meaning in a regular expression, so "a.b" becomes
// "a\.b" and matches only itself.
std::string regex_quote(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

// A death test looks for its pattern anywhere in stderr. With the markers in the pattern, text
// added before or after the expected message makes the match fail.
std::string whole_text(const std::string& text) { return "<<" + regex_quote(text) + ">>"; }

// Two hooks work together here: the terminal check reports no terminal, which sends messages to
// the start-up window, and the window hook writes them to stderr with markers. A test that
// replaces only the check gets the printed form instead.
class CommandLine : public CommandLineTest {
protected:
    void SetUp() override {
        CommandLineTest::SetUp();
        message_screen_hooks.startup_error_screen = marked_startup_screen;
        set_terminal_check(no_terminal);
    }
};

TEST(SwitchArgs, OnlyADashStartsASwitch) {
    struct Case { std::string arg; int result; std::string name; };
    // A switch gives -1 and loses one or two leading dashes, no more: "---x" becomes "-x". A lone
    // dash is still a switch, with an empty name. Anything else gives 0 and stays as it was.
    const Case cases[] = {
        {"-log", -1, "log"}, {"--log", -1, "log"}, {"---x", -1, "-x"}, {"-", -1, ""},
        {"/log", 0, "/log"}, {"/-log", 0, "/-log"}, {"game.rpg", 0, "game.rpg"}, {"", 0, ""},
    };
    for (const Case& c : cases) {
        // is_switch_arg strips the dashes from its argument in place, so it gets a copy of the
        // table's text.
        std::string arg = c.arg;
        EXPECT_EQ(is_switch_arg(arg), c.result) << c.arg;
        EXPECT_EQ(arg, c.name) << c.arg;
    }
}

TEST(SignedNumberText, LeadingBlankForNonNegative) {
    EXPECT_EQ(signed_number_text(0), " 0");
    EXPECT_EQ(signed_number_text(5), " 5");
    EXPECT_EQ(signed_number_text(-12), "-12");
}

// The result tells the walk how many arguments were used: 0 leaves the switch to other handlers, 2
// takes the switch and its value. The value is logged so that the test can check what was passed.
int claim_errlvl(const std::string& name, const std::string& value) {
    if (name != "errlvl") return 0;
    debug_info("errlvl " + value);
    return 2;
}

TEST_F(CommandLine, ArgumentsNoHandlerTakes) {
    struct Case { std::vector<std::string> args; std::vector<std::string> left; };
    // A switch that nobody claims stays among the leftovers, and so does the argument after it. A
    // claimed one goes, with its value only if it takes one: "-w" leaves the path behind it, while
    // "-errlvl" takes the "4".
    const Case cases[] = {
        {{"game.rpg"}, {"game.rpg"}},
        {{"-w", "/games/x.rpg", "-f"}, {"/games/x.rpg"}},
        {{"/version"}, {"/version"}},  // a path here, not a switch
        {{"-V"}, {"-V"}},              // names are compared exactly
        {{"-", "a"}, {"-", "a"}},
        {{"a", "", "-v", "b"}, {"a"}},  // an empty argument ends the walk
        {{"", "a"}, {}},
        {{"-nosuch", "value"}, {"-nosuch", "value"}},
        {{"--full-upgrade", "-time-upgrade", "g"}, {"g"}},
        {{"-errlvl", "4", "g"}, {"g"}},
        {{"-errlvl", "-w", "g"}, {"g"}},  // a switch as the value: emptied, and skipped
    };
    field_hooks.game_setoption = claim_errlvl;
    for (const Case& c : cases) {
        // Emptied so that one case's leftovers can't appear in the next. The upgrade flags and the
        // log are not reset, so the checks after the loop cover all the cases together.
        cmdline_args.redim(0, 0);
        run(c.args);
        EXPECT_EQ(leftovers(), c.left) << ::testing::PrintToString(c.args);
        EXPECT_EQ(cmdline_args[0], "");
    }
    EXPECT_TRUE(full_upgrade);
    EXPECT_TRUE(time_upgrade);
    // Two cases reach the handler. The second had "-w" in the value's place, so it logs an empty
    // value after the blank.
    EXPECT_EQ(read_log(), "errlvl 4\r\nerrlvl \r\n");
}

TEST_F(CommandLine, SwitchesGoToTheBackendBeforeTheGeneralOptions) {
    // The backend is offered each switch with the argument that follows it. It claims neither, so
    // "-nosuch" and "1" are left over; "1" has no dash and is not offered itself. The general
    // options then claim "-no-native-kbd" alone, so "x" stays a leftover although the backend saw
    // it as the value.
    run({"-nosuch", "1", "-no-native-kbd", "x"});
    const auto& options = testgfx_state().options;
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0], "nosuch=1");
    EXPECT_EQ(options[1], "no-native-kbd=x");
    EXPECT_TRUE(no_native_kbd);
    EXPECT_EQ(leftovers(), (std::vector<std::string>{"-nosuch", "1", "x"}));
    EXPECT_EQ(read_log(), "Native text input disabled\r\n");
}

TEST_F(CommandLine, LogFolder) {
    // The relative "logs" is resolved from the start-up folder, which is the temporary one here,
    // and the stored folder ends in a slash. It must exist before the run, since the switch
    // doesn't accept a missing folder.
    const std::string logs = tmp.path() + "logs";
    ASSERT_EQ(makedir(logs), 0);
    run({"-log", "logs", "g"});
    EXPECT_EQ(log_dir, logs + "/");
    EXPECT_EQ(leftovers(), std::vector<std::string>{"g"});

    cmdline_args.redim(0, 0);
    run({"-log", "-w", "g"});  // no value: the start-up folder; "-w" is skipped
    EXPECT_EQ(log_dir, tmp.path());
    EXPECT_EQ(leftovers(), std::vector<std::string>{"g"});
}

TEST_F(CommandLine, BadLogFoldersEndTheProgram) {
    write_test_file(tmp.file("plain"), "");
    // One folder doesn't exist and the other name is a plain file; both get the same message,
    // which shows the resolved path and not the text as typed.
    for (const std::string& bad : {std::string("/no/such/folder"), std::string("plain")}) {
        std::string folder = absolute_path_from_start_dir(bad, true);
        EXPECT_PROGRAM_EXIT(run({"-log", bad}), 1,
                    whole_text("log dir \"" + folder + "\" is not valid.\r\n"
                               "a valid argument to -log must be a writable folder that exists."))
            << bad;
    }
}

TEST_F(CommandLine, VersionAndHelpEndTheProgram) {
    // Text that was asked for ends the program with code 0, a bad switch value with 1. The game
    // name after the version switch doesn't keep the program running.
    for (const char* v : {"--version", "-v", "-version"})
        EXPECT_PROGRAM_EXIT(run({v, "game.rpg"}), 0, whole_text(version_text())) << v;
    for (const char* h : {"-?", "-h", "--help"})
        EXPECT_PROGRAM_EXIT(run({h}), 0, whole_text(help_text())) << h;
}

bool a_terminal() { return true; }

// Started from a terminal, the text stays there: it is printed (errors to
// stderr) and the program ends without a window or a wait.
TEST_F(CommandLine, InATerminalTextIsPrintedAndTheProgramEnds) {
    set_terminal_check(a_terminal);
    const std::string first_line = version_text().substr(0, version_text().find("\r\n"));
    // The death test sees only stderr, but this text is printed to stdout, so stdout is redirected
    // first. The outer parentheses keep the comma between the two calls from splitting the macro's
    // arguments. The leading "^" shows that no window marker comes before the text.
    EXPECT_PROGRAM_EXIT((::dup2(STDERR_FILENO, STDOUT_FILENO), run({"-v"})), 0, "^" + regex_quote(first_line));
    EXPECT_PROGRAM_EXIT(run({"-log", "/no/such/folder"}), 1, "^log dir \"/no/such/folder/\" is not valid");
}

TEST_F(CommandLine, VersionText) {
    struct utsname u;
    ASSERT_EQ(::uname(&u), 0);
    const std::string line = "TORVANEL " + build_release_label() + " " + build_date() + "." + build_revision() +
                             " gfx_test+directx+sdl+fb/music_sdl ";
    std::string text = version_text();
    EXPECT_EQ(text.substr(0, line.size()), line);
    size_t end = text.find("\r\n");
    EXPECT_EQ(text.substr(0, end), version_line());
    // Read from the running system, so the check holds on whichever machine runs the test.
    const std::string system = std::string(" ") + u.sysname + " " + u.machine;
    EXPECT_EQ(version_line().substr(version_line().size() - system.size()), system);
    int lines = 0;
    // Steps two bytes past each line end, or the same one would be found forever. With the check
    // that the text ends in "\r\n", four line ends mean four complete lines.
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(CommandLine, HelpTextNamesThisBuildsBackends) {
    std::string text = help_text();
    EXPECT_EQ(text.substr(0, 46), "-? -h -help         Display this help screen\r\n");
    EXPECT_NE(text.find("\r\n                      test directx sdl fb  (tried in that order)\r\n"), std::string::npos);
    // The options of the backend in use come last, right after the general ones.
    const std::string tail = "-w -windowed        Start in windowed mode (default)\r\n"
                             " Backend-specific options for gfx_test: (use -gfx to see others)\r\n"
                             "The test backend has no options\r\n";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(CommandLine, RecordingAndReplayingInput) {
    run({"-recordinput", "keys.rec", "g"});
    EXPECT_TRUE(recording_input());
    // The 12-byte heading is in the file as soon as recording starts, before it is stopped.
    EXPECT_EQ(read_test_file(tmp.file("keys.rec")).substr(0, 12), "TORVANELkeys");
    EXPECT_EQ(leftovers(), std::vector<std::string>{"g"});
    EXPECT_EQ(read_log().find("Replacing"), std::string::npos) << "a new recording replaces nothing";
    // Ends the first recording, so that the next run meets a file that already exists under the
    // same name.
    stop_recording_input();
    run({"-recordinput", "keys.rec"});  // this time there is one to replace
    EXPECT_NE(read_log().find("Replacing the input recording that already existed"), std::string::npos);
    stop_recording_input();

    // A full path is accepted here, where the recording runs gave a name relative to the start-up
    // folder.
    run({"-replayinput", tmp.file("keys.rec")});
    EXPECT_TRUE(replaying_input());
}

TEST_F(CommandLine, InputFilesThatCannotBeUsedEndTheProgram) {
    // The folder is never created, so opening the file fails; the message gives the relative name
    // resolved from the start-up folder.
    const std::string missing = tmp.path() + "no/such/folder/keys.rec";
    EXPECT_PROGRAM_EXIT(run({"-recordinput", "no/such/folder/keys.rec"}), 1,
                whole_text("input cannot be recorded to \"" + missing + "\" because the file is not writeable.\r\n"));
    EXPECT_PROGRAM_EXIT(run({"-replayinput", "absent.rec"}), 1,
                whole_text("input cannot be replayed from \"" + tmp.path() +
                           "absent.rec\" because the file is not readable.\r\n"));
}

}  // namespace

// messagescreens_test.cpp
#include "foundation/messagescreens.h"

#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "foundation/buildversion.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/services.h"
#include "support/exitguard.h"
#include "support/capture_screens.h"
#include "support/tempdir.h"

namespace {

using ::testing::ExitedWithCode;

// These tests check what the error, notice and start-up screens show, log and return, and when
// they end the program. CaptureScreens stands in for the real display: it records each message,
// answers with the chosen key and can run a callback while a screen is up. Tests without it go
// through the console form, with its terminal check and key reader replaced by small functions.
// Where the program is expected to end, the call runs in a death test's child process, so the
// evidence is the exit code, stderr and the log file, not variables changed inside the call.
class MessageScreens : public TempDirTest {};

TEST(ErrorScreenMessage, Texts) {
    const std::string mail = "\nIf this error is unexpected, please send an e-mail to " + crash_report_address();
    // The text depends on the fatal flag alone: a fatal error offers only quitting, a non-fatal
    // one also offers to go on. The address part is taken from the same function as the code, so
    // the test does not repeat it.
    EXPECT_EQ(error_screen_message("bad lump", true),
              "bad lump\n\nAn error has occurred! Press any key to quit." + mail);
    EXPECT_EQ(error_screen_message("bad lump", false),
              "bad lump\n\nAn error has occurred! Press ESC to cleanly quit, or any other key to ignore the "
              "error and try to continue." + mail);
}

TEST_F(MessageScreens, NonFatalErrorReturnsOnAnyOtherKey) {
    CaptureScreens screens;
    // Any code other than kEscapeScancode would do here.
    screens.key = 57;
    show_error_screen("unlump: bad name", false);
    ASSERT_EQ(screens.errors.size(), 1u);
    EXPECT_EQ(screens.errors[0].message, error_screen_message("unlump: bad name", false));
    EXPECT_FALSE(screens.errors[0].fatal);
    // The display is restored once the screen has been answered, which matters because the program
    // goes on.
    EXPECT_EQ(screens.restored, 1);
    EXPECT_FALSE(error_screen_showing());
    // An error marks the log as worth keeping. A notice leaves this flag unset, as
    // NoticeIsLoggedAsInformation shows.
    EXPECT_TRUE(debug_log_errors);
    EXPECT_EQ(read_log(), "error: unlump: bad name\r\n");
    // The screen is idle again, so the next error shows.
    show_error_screen("second", false);
    EXPECT_EQ(screens.errors.size(), 2u);
}

TEST_F(MessageScreens, EscapeOnANonFatalErrorQuitsWithCodeOne) {
    CaptureScreens screens;
    screens.key = kEscapeScancode;
    // The pattern is a regular expression, so the question mark has to be escaped.
    EXPECT_PROGRAM_EXIT(show_error_screen("ignore me?", false), 1, "error: ignore me\\?");
    EXPECT_EQ(read_log(), "error: ignore me?\r\n");  // kept for the next run's archive
}

TEST_F(MessageScreens, FatalErrorEndsThroughTheExitRoutine) {
    CaptureScreens screens;
    // The hook writes its arguments to the log, because the log file is what the parent process
    // can still read. "exit 1" without "fade" shows that it was called with fade false and code 1.
    // The hook itself returns, yet the program still ends.
    field_hooks.exit_program = [](bool fade, int code) {
        debug_info(std::string("exit ") + (fade ? "fade " : "") + std::to_string(code));
    };
    EXPECT_PROGRAM_EXIT(fatal_error("no gen lump"), 1, "error: no gen lump");
    EXPECT_EQ(read_log(), "error: no gen lump\r\nexit 1\r\n");
}

TEST_F(MessageScreens, NestedErrorReturnsAtOnce) {
    CaptureScreens screens;
    // Raises a second error while the first is on screen. It is neither shown nor logged, which
    // keeps an error inside the drawing code from calling the screen again without end.
    screens.while_showing = [] { show_error_screen("inner", false); };
    show_error_screen("outer", false);
    EXPECT_EQ(screens.errors.size(), 1u);
    EXPECT_EQ(read_log(), "error: outer\r\n");
}

TEST_F(MessageScreens, NestedFatalErrorStillExits) {
    CaptureScreens screens;
    // A fatal error may not be dropped like the ordinary nested one: returning would let its
    // caller carry on. Both texts reach the log, outer first.
    screens.while_showing = [] { fatal_error("inner fatal"); };
    EXPECT_PROGRAM_EXIT(show_error_screen("outer", false), 1, "error: inner fatal");
    EXPECT_EQ(read_log(), "error: outer\r\nerror: inner fatal\r\n");
}

TEST_F(MessageScreens, NoticeIsLoggedAsInformation) {
    CaptureScreens screens;
    show_notice("Unrecognised commandline argument x ignored");
    EXPECT_FALSE(debug_log_errors);
    // Logged without the "error: " prefix and without the key prompt, which is added for the
    // screen only.
    EXPECT_EQ(read_log(), "Unrecognised commandline argument x ignored\r\n");
    ASSERT_EQ(screens.messages.size(), 1u);
    EXPECT_EQ(screens.messages[0], "Unrecognised commandline argument x ignored\nPress any key...");
}

TEST_F(MessageScreens, StartupErrorIsAFailure) {
    CaptureScreens screens;
    debug_info("a start-up line");
    // The text comes first on stderr, without the "error: " prefix, as the ^ demands. The exit
    // code is 1, so the log with the earlier line is kept.
    EXPECT_PROGRAM_EXIT(fatal_startup_error("log dir \"x\" is not valid."), 1, "^log dir \"x\" is not valid.");
    EXPECT_EQ(read_log(), "a start-up line\r\nlog dir \"x\" is not valid.\r\n");  // kept, with the error
}

TEST_F(MessageScreens, StartupTextEndsTheProgramInOrder) {
    CaptureScreens screens;
    debug_info("a start-up line");
    // The text goes to stdout; route it to stderr so the death test sees it.
    EXPECT_PROGRAM_EXIT((::dup2(STDERR_FILENO, STDOUT_FILENO), show_startup_text("TORVANEL wip")), 0,
                        "^TORVANEL wip");
    EXPECT_FALSE(test_file_exists(tmp.file("g_debug.txt"))) << "nothing went wrong: no log";
}

// Replaces the terminal check, so the outcome does not depend on how the tests are started.
bool no_terminal() { return false; }
// Prints the window's text in brackets to stderr, where the death test can see it and its order
// against the plain text.
void startup_window_on_stderr(const std::string& text) { std::fprintf(stderr, "[window: %s]", text.c_str()); }

TEST_F(MessageScreens, WithoutATerminalTheStartupWindowShows) {
    set_terminal_check(no_terminal);
    message_screen_hooks.startup_error_screen = startup_window_on_stderr;
    // Both outputs are expected: the text goes to stderr first, then the window shows the same
    // text.
    EXPECT_PROGRAM_EXIT(fatal_startup_error("bad option"), 1, "bad option\n\\[window: bad option\\]");
}

int escape_key() { return kEscapeScancode; }

// The fixture's console reads no key, as when stdin is not a terminal.
TEST_F(MessageScreens, ConsoleFormCarriesOnWithoutATerminal) {
    expect_logged_errors();  // the error screen logs its text
    ::testing::internal::CaptureStderr();
    show_error_screen("disk full", false);
    std::string err = ::testing::internal::GetCapturedStderr();
    // Stderr gets the log line first and then the full screen text. With no key to read the call
    // returns as if the error had been ignored, instead of waiting.
    EXPECT_EQ(err, "error: disk full\n" + error_screen_message("disk full", false) + "\n");
    EXPECT_FALSE(error_screen_showing());
}

TEST_F(MessageScreens, ConsoleFormQuitsOnEscape) {
    // The same console form with a reader that answers Escape: the key, not the kind of display,
    // decides that the program quits.
    set_console_key_reader(escape_key);
    EXPECT_PROGRAM_EXIT(show_error_screen("disk full", false), 1, "Press ESC to cleanly quit");
}

TEST_F(MessageScreens, ConsoleMessagesPrint) {
    ::testing::internal::CaptureStdout();
    show_message_wait("Saved.");
    draw_centered_message("Loading...\n", 15, 0);
    // show_message_wait adds the line end that "Saved." lacks, while the centred message already
    // has one and does not get a second. Neither call waits for a key here.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Saved.\nLoading...\n");
}

}  // namespace

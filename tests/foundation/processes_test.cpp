// processes_test.cpp
#include "foundation/processes.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/channels.h"
#include "support/tempdir.h"

namespace {

// Starts real children, such as the test child, /bin/sh and /bin/cat, and checks how their
// arguments, piped lines, logged output and exit codes come through. The fixture keeps one process
// handle and one channel; tests fill them with an open call, wait for the child, then ask
// process_running for the code. A test that opens more than one child must clean up before it
// reuses the handle. TearDown releases whatever is left, so a test that stops at a failed ASSERT
// does not leak its child's handle.
constexpr int kWaitMs = 10000;  // upper bound only: every wait ends on an event
const std::string child = TEST_CHILD_PROGRAM;

class Processes : public TempDirTest {
protected:
    // The channel goes first, so a child still reading its input sees the end before its handle is
    // released. Both members may be null here, as in tests that clean up themselves.
    void TearDown() override {
        channel_close(&channel);
        cleanup_process(&process);
        TempDirTest::TearDown();
    }
    std::string next_line() {
        std::string line;
        return channel_wait_for_msg(&channel, "", line, kWaitMs) ? line : "<none>";
    }
    ProcessHandle process = nullptr;
    IPCChannel* channel = nullptr;
};

TEST(SplitArguments, Table) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
    };
    // Quotes group blanks into a word without starting a new one, so x"y z"w is the single word xy
    // zw. An empty pair still makes an empty word, and an unclosed quote runs to the end of the
    // text.
    const Case cases[] = {
        {"", {}},
        {"a b  c", {"a", "b", "c"}},
        {" -c \"exit 3\" ", {"-c", "exit 3"}},
        {"x\"y z\"w", {"xy zw"}},
        {"a \"\" b", {"a", "", "b"}},
        {"\"open", {"open"}},
    };
    for (const Case& c : cases) EXPECT_EQ(split_arguments(c.text), c.words) << c.text;
}

TEST_F(Processes, ExitCodes) {
    struct Case {
        const char* program;
        std::string arguments;
        int code;
    };
    // A child ended by a signal is expected to report 128 plus the signal number: the shell kills
    // itself with signal 9, which gives 137.
    const Case cases[] = {
        {"/bin/true", "", 0},
        {"/bin/sh", "-c \"exit 3\"", 3},
        {"/bin/sh", "-c \"kill -9 $$\"", 128 + 9},
        {child.c_str(), "exit 7", 7},
    };
    for (const Case& c : cases) {
        process = open_process(c.program, c.arguments);
        ASSERT_NE(process, nullptr) << c.program;
        EXPECT_TRUE(wait_for_process(process, kWaitMs));
        // No case expects -99, so a code that was never written cannot pass for a result.
        int code = -99;
        EXPECT_EQ(process_running(process, &code), 0);
        EXPECT_EQ(code, c.code) << c.program << " " << c.arguments;
        EXPECT_EQ(process_running(process, nullptr), 0);
        cleanup_process(&process);
        EXPECT_EQ(process, nullptr);
    }
}

TEST_F(Processes, RunningUntilItEnds) {
    process = open_piped_process(child, "line-exit 3", &channel);
    ASSERT_NE(process, nullptr);
    int code = -99;
    // While the child runs the answer is -1 and the code stays untouched. The child waits for a
    // line on its input, so this check does not race with its exit; "go" below releases it.
    EXPECT_EQ(process_running(process, &code), -1);
    EXPECT_EQ(code, -99);
    EXPECT_EQ(channel_write_line(&channel, "go"), -1);
    EXPECT_TRUE(wait_for_process(process, kWaitMs));
    EXPECT_EQ(process_running(process, &code), 0);
    EXPECT_EQ(code, 3);
}

TEST_F(Processes, KillEndsASleeper) {
    process = open_process(child, "pause");
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process_running(process, nullptr), -1);
    kill_process(process);
    int code = -99;
    // There is no wait after the kill, so kill_process may return only once the child has ended.
    EXPECT_EQ(process_running(process, &code), 0);
    EXPECT_EQ(code, 1);
    kill_process(process);  // an ended process is left alone
    EXPECT_EQ(read_log(), "");
}

// However the child takes the request - ignoring it until forced, or
// handling it and exiting with a code of its own - the result is 1.
TEST_F(Processes, KilledChildEndsWithOne) {
    for (const char* mode : {"stubborn", "polite 7"}) {
        process = open_piped_process(child, mode, &channel);
        ASSERT_NE(process, nullptr) << mode;
        // Waiting for "ready" lets the child reach its own handling of the request. A kill sent
        // earlier could end it by default and test neither mode.
        ASSERT_EQ(next_line(), "ready") << mode;
        kill_process(process);
        int code = -99;
        EXPECT_EQ(process_running(process, &code), 0) << mode;
        EXPECT_EQ(code, 1) << mode;
        // Both are reused in the next round. An open channel passed to open_piped_process is
        // logged as an error, which would break the empty log expected at the end.
        channel_close(&channel);
        cleanup_process(&process);
    }
    EXPECT_EQ(read_log(), "");
}

TEST_F(Processes, PipedChildEchoes) {
    process = open_piped_process(child, "echo", &channel);
    ASSERT_NE(process, nullptr);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel_write_line(&channel, "hello"), -1);
    EXPECT_EQ(next_line(), "hello");
    // /bin/cat does the same.
    cleanup_process(&process);
    // The old channel is left open on purpose: the call logs an error about it but still succeeds
    // and delivers a new, working channel.
    process = open_piped_process("/bin/cat", "", &channel);
    ASSERT_NE(process, nullptr);
    EXPECT_NE(read_log().find("Error: open_piped_process found open IPCChannel argument"), std::string::npos);
    EXPECT_EQ(channel_write_line(&channel, "hello"), -1);
    EXPECT_EQ(next_line(), "hello");
    channel_close(&channel);  // cat sees the end of its input
    EXPECT_TRUE(wait_for_process(process, kWaitMs));
}

TEST_F(Processes, ArgumentsReachTheChildUnchanged) {
    expect_logged_errors();  // the child's end closes the channel, which is logged
    process = open_piped_process(child, "args a \"b c\"  $HOME;x", &channel);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(next_line(), "[a]");
    EXPECT_EQ(next_line(), "[b c]");
    EXPECT_EQ(next_line(), "[$HOME;x]");  // no shell
    EXPECT_EQ(next_line(), "<none>");      // the child's end closed
    EXPECT_EQ(channel, nullptr);
}

// The list form hands each element over as it is: quotes, blanks, ";",
// "$(...)" and backticks are only bytes, as no shell ever sees them.
TEST_F(Processes, ArgumentListReachesTheChildByteExact) {
    // Each of the three files would appear only if a shell ran its part: the command after ";",
    // the "$(...)" or the backticks. The text also ends in a backslash, a word and a blank to
    // catch lost escapes or trimming.
    const std::string text = "it's \"odd\"; touch " + tmp.file("made1") + " $(touch " + tmp.file("made2") + ") `touch " +
                             tmp.file("made3") + "` \\ end ";
    process = open_process_args(child, {"write", tmp.file("out"), text}, ChildOutput::kInherit);
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(wait_for_process(process, kWaitMs));
    int code = -99;
    EXPECT_EQ(process_running(process, &code), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_test_file(tmp.file("out")), text);
    for (const char* made : {"made1", "made2", "made3"}) EXPECT_FALSE(test_file_exists(tmp.file(made))) << made;
}

TEST_F(Processes, OutputGoesToTheDebugLog) {
    process = open_process_args(child, {"progress"}, ChildOutput::kDebugLog);
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(wait_for_process(process, kWaitMs));
    // The child has already ended, so this one call has to log all that is left of its output.
    log_process_output(process);
    EXPECT_EQ(read_log(), "test_child: 30%\r\ntest_child: done\r\ntest_child: unfinished\r\n");
    log_process_output(process);  // nothing more
    EXPECT_EQ(read_log(), "test_child: 30%\r\ntest_child: done\r\ntest_child: unfinished\r\n");
}

TEST_F(Processes, ListFormReadsTheNullDevice) {
    // The child reads to the end of its input at once instead of waiting on ours.
    process = open_process_args(child, {"line-exit", "4"}, ChildOutput::kDebugLog);
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(wait_for_process(process, kWaitMs));
    int code = -99;
    EXPECT_EQ(process_running(process, &code), 0);
    EXPECT_EQ(code, 4);
    // The log joins the list with blanks and without quotes, so "a b" and "c" read as a b c.
    EXPECT_EQ(open_process_args(tmp.file("no-such-program"), {"a b", "c"}, ChildOutput::kDebugLog), nullptr);
    EXPECT_NE(read_log().find("CreateProcess(" + tmp.file("no-such-program") + ", a b c) failed: "), std::string::npos);
}

TEST_F(Processes, VisibleProcessIsPlacedAt55) {
    // The shell's exit code is that of the test command, 0 only if the variable is exactly 5,5.
    // The leading x keeps the comparison well formed when the variable is unset.
    process = open_visible_process("/bin/sh", "-c \"test x$SDL_VIDEO_WINDOW_POS = x5,5\"");
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(wait_for_process(process, kWaitMs));
    int code = -99;
    EXPECT_EQ(process_running(process, &code), 0);
    EXPECT_EQ(code, 0);
}

TEST_F(Processes, MissingProgramAndNullHandles) {
    EXPECT_EQ(open_process(tmp.file("no-such-program"), "x y"), nullptr);
    EXPECT_NE(read_log().find("CreateProcess(" + tmp.file("no-such-program") + ", x y) failed: "), std::string::npos);
    EXPECT_EQ(open_piped_process(tmp.file("no-such-program"), "", &channel), nullptr);
    EXPECT_EQ(channel, nullptr);
    // A null handle counts as ended, not as running.
    EXPECT_EQ(process_running(nullptr, nullptr), 0);
    kill_process(nullptr);
    cleanup_process(&process);
    cleanup_process(nullptr);
}

}  // namespace

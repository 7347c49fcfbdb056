// debuglog_test.cpp
#include "foundation/debuglog.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/tempdir.h"

namespace {

// Drives the debug log through real files in a temporary folder and compares their exact bytes.
// Tests that need an earlier run write g_debug.txt or g_debug_archive.txt themselves before
// calling start_debug_log or set_log_dir. The logging calls share global state: debug marks the
// run as having errors, and finish_debug_log uses that mark to keep the log or delete it.
class DebugLog : public TempDirTest {};

TEST_F(DebugLog, InfoOnlyRunLeavesNoLog) {
    debug_info("hello");
    EXPECT_EQ(read_log(), "hello\r\n");
    finish_debug_log();
    EXPECT_FALSE(test_file_exists(tmp.file("g_debug.txt")));
}

TEST_F(DebugLog, ErrorKeepsLog) {
    debug_info("a");
    debug("b");
    // The line from debug makes this call keep the file; it also records the path in kept_log_path
    // and clears the error flag.
    finish_debug_log();
    EXPECT_EQ(read_log(), "a\r\nb\r\n");
    EXPECT_FALSE(debug_log_errors);
    EXPECT_NE(kept_log_path.find("g_debug.txt"), std::string::npos);
    // The kept log is not archived by a second start in the same run.
    start_debug_log();
    EXPECT_TRUE(test_file_exists(tmp.file("g_debug.txt")));
}

TEST_F(DebugLog, CapAllowsOneLineThenOneNotice) {
    // The log is exactly at its cap of 2097152 bytes, and only a size above the cap stops output.
    // "still" therefore gets in, the next line is replaced by the notice, and the third leaves no
    // trace.
    write_test_file(tmp.file("g_debug.txt"), std::string(2097152, 'x'));
    debug_info("still");
    debug_info("dropped");
    debug_info("dropped too");
    std::string log = read_log();
    // The 7 is "still" with its line end, the 57 the notice with its own.
    EXPECT_EQ(log.size(), 2097152u + 7 + 57);
    EXPECT_EQ(log.substr(2097152), "still\r\ntoo much debug() output, not printing any more messages\r\n");
}

// Builds exactly total bytes of CRLF lines: 100 bytes each, with a last line that takes up the
// rest. For 10240 that is 101 full lines and one of 140 bytes. A total below 2 would wrap the
// unsigned subtraction.
std::string lines_of(size_t total, char c) {
    std::string s;
    while (s.size() + 200 <= total) s += std::string(98, c) + "\r\n";
    s += std::string(total - s.size() - 2, c) + "\r\n";
    return s;
}

// Stands before each archived log, so a newly created archive begins with it too.
const std::string kSeparator = "\r\n \\....----~~~~````\\\r\n";

TEST_F(DebugLog, ArchiveKeepsTailOfOldArchiveFromLineStart) {
    std::string log = lines_of(10 * 1024, 'L');
    std::string archive = lines_of(200 * 1024, 'A');
    write_test_file(tmp.file("g_debug.txt"), log);
    write_test_file(tmp.file("g_debug_archive.txt"), archive);
    start_debug_log();
    EXPECT_FALSE(test_file_exists(tmp.file("g_debug.txt")));
    // 128 KB - 10 KB = 118 KB of the old archive, from the first line start in it.
    size_t from = archive.find('\n', archive.size() - 118 * 1024) + 1;
    // The window opens at 204800 - 120832 = 83968, inside a line; the next line feed is at 83999,
    // so copying starts at 84000.
    EXPECT_EQ(read_test_file(tmp.file("g_debug_archive.txt")), archive.substr(from) + kSeparator + log);
}

TEST_F(DebugLog, MissingArchiveIsCreated) {
    write_test_file(tmp.file("g_debug.txt"), "old line\r\n");
    start_debug_log();
    ASSERT_EQ(kSeparator.size(), 23u);
    EXPECT_EQ(read_test_file(tmp.file("g_debug_archive.txt")), kSeparator + "old line\r\n");
    EXPECT_FALSE(test_file_exists(tmp.file("g_debug.txt")));
}

TEST_F(DebugLog, NoOldLogArchivesNothing) {
    start_debug_log();
    EXPECT_FALSE(test_file_exists(tmp.file("g_debug_archive.txt")));
}

TEST_F(DebugLog, OldLogStaysWhenTheArchiveCannotBeWritten) {
    write_test_file(tmp.file("g_debug.txt"), "precious\r\n");
    // A folder under the archive's name makes the final rename fail whatever rights the test runs
    // with.
    std::filesystem::create_directory(tmp.file("g_debug_archive.txt"));
    start_debug_log();
    // The old log stays whole, and says why it was not archived.
    const std::string log = read_log();
    EXPECT_EQ(log.substr(0, 10), "precious\r\n");
    EXPECT_NE(log.find("start_debug_log: could not rename " + tmp.file("g_debug_archive.txt.tmp")), std::string::npos);
}

TEST_F(DebugLog, LogWritesAgainOnceTheFullLogIsGone) {
    // One byte over the cap, so even the first line is turned away.
    write_test_file(tmp.file("g_debug.txt"), std::string(2097153, 'x'));
    debug_info("dropped");
    EXPECT_TRUE(debug_log_full);
    std::filesystem::remove(tmp.file("g_debug.txt"));
    debug_info("fresh");
    EXPECT_FALSE(debug_log_full);
    EXPECT_EQ(read_log(), "fresh\r\n");
}

TEST_F(DebugLog, UnopenableLogTakesNoLine) {
    expect_logged_errors();  // the error goes nowhere: there is no log to read
    log_dir = tmp.file("missing-folder/");
    debug("nowhere");
    // The error counts even though its line could not be written, and the missing folder is not
    // created for it.
    EXPECT_TRUE(debug_log_errors);
    EXPECT_FALSE(test_file_exists(tmp.file("missing-folder")));
}

TEST_F(DebugLog, LongOldLogKeepsLast128KFromLineStart) {
    std::string log = lines_of(300 * 1024, 'L');
    write_test_file(tmp.file("g_debug.txt"), log);
    write_test_file(tmp.file("g_debug_archive.txt"), lines_of(200 * 1024, 'A'));
    start_debug_log();
    // None of the old archive: the log's own tail fills the window.
    size_t from = log.find('\n', log.size() - 131072) + 1;
    // Here the window opens at 307200 - 131072 = 176128, and the first whole line after it starts
    // at 176200.
    EXPECT_EQ(read_test_file(tmp.file("g_debug_archive.txt")), kSeparator + log.substr(from));
}

TEST_F(DebugLog, MovingTheLogTakesThisRunsLinesAlong) {
    expect_logged_errors();  // the error line moved to the other folder with the log
    std::filesystem::create_directory(tmp.file("logs"));
    write_test_file(tmp.file("logs/g_debug.txt"), "from an earlier run\r\n");
    debug_info("version line");
    debug("an error before the move");
    set_log_dir(tmp.file("logs"));
    EXPECT_EQ(log_dir, tmp.file("logs/"));
    EXPECT_FALSE(test_file_exists(tmp.file("g_debug.txt")));
    debug_info("after");
    EXPECT_EQ(read_test_file(tmp.file("logs/g_debug.txt")), "version line\r\nan error before the move\r\nafter\r\n");
    // The earlier run's log went into that folder's archive first.
    EXPECT_NE(read_test_file(tmp.file("logs/g_debug_archive.txt")).find("from an earlier run"), std::string::npos);
    // The error flag survives the move, so the log in its new place is still one to keep.
    EXPECT_TRUE(debug_log_errors);
}

TEST_F(DebugLog, MovingToTheSameFolderKeepsTheLog) {
    debug_info("line");
    // The same folder spelled without its slash must be recognised, or the current log would be
    // archived as an earlier run's.
    set_log_dir(tmp.path().substr(0, tmp.path().size() - 1));  // no trailing "/"
    EXPECT_EQ(read_log(), "line\r\n");
    EXPECT_FALSE(test_file_exists(tmp.file("g_debug_archive.txt")));
}

}  // namespace

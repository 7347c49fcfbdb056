// debuglog_test.cpp
#include "foundation/debuglog.h"

#include <gtest/gtest.h>

#include "support/tempdir.h"

namespace {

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
    finish_debug_log();
    EXPECT_EQ(read_log(), "a\r\nb\r\n");
    EXPECT_FALSE(debug_log_errors);
    EXPECT_NE(kept_log_path.find("g_debug.txt"), std::string::npos);
    // The kept log is not archived by a second start in the same run.
    start_debug_log();
    EXPECT_TRUE(test_file_exists(tmp.file("g_debug.txt")));
}

TEST_F(DebugLog, CapAllowsOneLineThenOneNotice) {
    write_test_file(tmp.file("g_debug.txt"), std::string(2097152, 'x'));
    debug_info("still");
    debug_info("dropped");
    debug_info("dropped too");
    std::string log = read_log();
    EXPECT_EQ(log.size(), 2097152u + 7 + 57);
    EXPECT_EQ(log.substr(2097152), "still\r\ntoo much debug() output, not printing any more messages\r\n");
}

std::string lines_of(size_t total, char c) {
    std::string s;
    while (s.size() + 200 <= total) s += std::string(98, c) + "\r\n";
    s += std::string(total - s.size() - 2, c) + "\r\n";
    return s;
}

TEST_F(DebugLog, ArchiveKeepsTailOfOldArchiveFromLineStart) {
    std::string log = lines_of(10 * 1024, 'L');
    std::string archive = lines_of(200 * 1024, 'A');
    write_test_file(tmp.file("g_debug.txt"), log);
    write_test_file(tmp.file("g_debug_archive.txt"), archive);
    start_debug_log();
    EXPECT_FALSE(test_file_exists(tmp.file("g_debug.txt")));
    std::string got = read_test_file(tmp.file("g_debug_archive.txt"));
    const std::string sep = "\r\n \\....----~~~~````\\\r\n";
    ASSERT_EQ(sep.size(), 23u);
    size_t at = got.find(sep);
    ASSERT_NE(at, std::string::npos);
    std::string kept = got.substr(0, at);
    EXPECT_LE(kept.size(), 118u * 1024);
    EXPECT_GT(kept.size(), 118u * 1024 - 100);
    EXPECT_EQ(archive.substr(archive.size() - kept.size()), kept);
    EXPECT_EQ(kept[0], 'A');
    EXPECT_EQ(archive[archive.size() - kept.size() - 1], '\n');
    EXPECT_EQ(got.substr(at + sep.size()), log);
}

TEST_F(DebugLog, LongOldLogKeepsLast128KFromLineStart) {
    std::string log = lines_of(300 * 1024, 'L');
    write_test_file(tmp.file("g_debug.txt"), log);
    write_test_file(tmp.file("g_debug_archive.txt"), lines_of(200 * 1024, 'A'));
    start_debug_log();
    std::string got = read_test_file(tmp.file("g_debug_archive.txt"));
    const std::string sep = "\r\n \\....----~~~~````\\\r\n";
    ASSERT_EQ(got.substr(0, sep.size()), sep);
    std::string tail = got.substr(sep.size());
    EXPECT_LT(tail.size(), 131072u);
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
    EXPECT_EQ(log[log.size() - tail.size() - 1], '\n');
}

}  // namespace

// osservices_test.cpp
#include "foundation/osservices.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/paths.h"
#include "support/tempdir.h"

namespace {

// Checks the system-facing helpers: error text, the list of drives, permission bits and file
// locks. The file tests work in a temporary folder and compare the log, often as a whole, so an
// extra line would fail them. For the locks, one file is opened twice so that two handles compete
// within a single process, and the clock is replaced by a counter, which turns time-outs into an
// exact number of readings.
class OsServices : public TempDirTest {};

TEST(WinErrorText, GivesTheSystemSentence) {
    EXPECT_EQ(win_error_text(ENOENT), "No such file or directory");
    EXPECT_EQ(win_error_text(EACCES), "Permission denied");
    // A number the system has no message for gives empty text, not a made-up sentence.
    EXPECT_EQ(win_error_text(987654), "");
}

TEST_F(OsServices, DrivesAreRootHomeAndMedia) {
    const char* old_home = std::getenv("HOME");
    // Copied because setenv may invalidate the pointer from getenv. A null pointer is remembered
    // too, so that an unset HOME is unset again.
    std::string saved = old_home ? old_home : "";
    setenv("HOME", tmp.path().c_str(), 1);
    StrArray drives(0, 0);
    int n = list_drives(drives);
    // Restored before the first ASSERT, which would leave the test early and keep the false home.
    if (old_home) setenv("HOME", saved.c_str(), 1); else unsetenv("HOME");

    ASSERT_GE(n, 2);
    EXPECT_GE(drives.ubound(), n - 1);
    EXPECT_EQ(drives[0], "/");
    EXPECT_EQ(drives[1], tmp.path());
    EXPECT_EQ(drive_label("/"), "");
    std::string home = tmp.path();
    EXPECT_EQ(drive_label(home), path_file_part(home));  // the folder's own name
    EXPECT_NE(drive_has_media("/"), 0);
    EXPECT_EQ(drive_is_removable("/"), 0);
    EXPECT_EQ(drive_is_removable(home), 0);
    EXPECT_EQ(drive_has_media(tmp.file("gone")), 0);
    EXPECT_EQ(drive_label(tmp.file("gone")), "<not ready>");
}

TEST_F(OsServices, ClearReadonlyKeepsOtherBits) {
    const std::string path = tmp.file("ro.lmp");
    write_test_file(path, "x");
    ASSERT_EQ(chmod(path.c_str(), 0454), 0);
    clear_readonly_attribute(path);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Only the owner's write bit is added: 0454 | 0200 = 0654. Group and others keep what they
    // had.
    EXPECT_EQ(st.st_mode & 07777, 0654u);
    EXPECT_EQ(read_log(), "");

    clear_readonly_attribute(tmp.file("missing"));
    EXPECT_EQ(read_log(), "GetFileAttributes(" + tmp.file("missing") + ") failed: No such file or directory\r\n");
    EXPECT_TRUE(debug_log_errors);
}

int clock_calls = 0;
// Returns 0, 1, 2 and so on, so clock_calls is also the number of readings made.
int64_t stepping_clock() { return clock_calls++; }

class FileLocks : public OsServices {
protected:
    void SetUp() override {
        OsServices::SetUp();
        write_test_file(tmp.file("locked.bin"), "data");
        a = open_file(tmp.file("locked.bin"), ACCESS_READ_WRITE);
        b = open_file(tmp.file("locked.bin"), ACCESS_READ_WRITE);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        clock_calls = 0;
        set_lock_clock(stepping_clock);
    }
    void TearDown() override {
        set_lock_clock(nullptr);
        close_file(a);
        close_file(b);
        OsServices::TearDown();
    }
    File* a = nullptr;
    File* b = nullptr;
};

TEST_F(FileLocks, ExclusiveLockShutsOutAnotherOpen) {
    EXPECT_EQ(lock_file_for_write(a, 0), -1);
    EXPECT_EQ(lock_file_for_read(b, 0), 0);
    EXPECT_EQ(read_log(), "lock_file_for_read: timed out\r\n");
    unlock_file(a);
    EXPECT_EQ(lock_file_for_read(b, 0), -1);
    EXPECT_EQ(lock_file_for_read(a, 0), -1);  // shared locks share
    // A shared lock cannot become exclusive while b still holds its own.
    EXPECT_EQ(lock_file_for_write(a, 0), 0);
    EXPECT_EQ(file_lock_count(a), 0);
    EXPECT_EQ(file_lock_count(b), 0);
}

TEST_F(FileLocks, TimeOutCountsOnTheClock) {
    ASSERT_EQ(lock_file_for_write(a, 1000), -1);
    // Taking the first lock may have read the clock, so counting starts afresh.
    clock_calls = 0;
    // 0 ms: the deadline is read, one attempt, then the deadline has passed.
    EXPECT_EQ(lock_file_with_timeout(b, 0, true, "ctx"), 0);
    EXPECT_EQ(clock_calls, 2);
    clock_calls = 0;
    // 5 ms on a clock that ticks once per reading: five attempts.
    EXPECT_EQ(lock_file_with_timeout(b, 5, false, "ctx"), 0);
    EXPECT_EQ(clock_calls, 6);
    EXPECT_EQ(read_log(), "ctx: timed out\r\nctx: timed out\r\n");
}

// A null file is logged and refused, without a wait.
TEST_F(FileLocks, NullFileIsReported) {
    EXPECT_EQ(lock_file_for_write(nullptr, 0), 0);
    EXPECT_EQ(read_log(), "lock_file_for_write null ptr\r\n");
}

}  // namespace

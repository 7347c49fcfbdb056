// filelayer_test.cpp
#include "foundation/filelayer.h"

#include <cerrno>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "foundation/osservices.h"
#include "support/tempdir.h"

namespace {

class FileLayer : public TempDirTest {
protected:
    void TearDown() override {
        set_open_hook(nullptr);
        fail_nth_file_write(0);
        fail_nth_file_close(0);
        TempDirTest::TearDown();
    }
};

TEST_F(FileLayer, AccessModesAndCreate) {
    const std::string path = tmp.file("a.bin");
    errno = 0;
    EXPECT_EQ(open_file(path, ACCESS_READ), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(open_file(path, ACCESS_WRITE), nullptr);  // no create flag

    File* w = open_file(path, ACCESS_WRITE, FILE_CREATE);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->access, ACCESS_WRITE);
    EXPECT_EQ(file_write(w, "hello", 5), 5);
    EXPECT_EQ(file_read(w, nullptr, 0), 0);
    EXPECT_EQ(close_file(w), 0);

    File* r = open_file(path, ACCESS_READ);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(file_write(r, "x", 1), -1);  // read-only open
    char buf[8] = {};
    EXPECT_TRUE(file_seek(r, 1));
    EXPECT_EQ(file_read(r, buf, 8), 4);
    EXPECT_EQ(std::string(buf), "ello");
    EXPECT_EQ(file_tell(r), 5);
    close_file(r);

    File* u = open_file(path, ACCESS_UNSPECIFIED);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->access, ACCESS_READ_WRITE);
    close_file(u);

    EXPECT_EQ(open_file(path, ACCESS_WRITE, FILE_CREATE | FILE_EXCLUSIVE), nullptr);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(open_file(tmp.path(), ACCESS_READ), nullptr);  // a folder is no file
    EXPECT_EQ(errno, EISDIR);
}

TEST_F(FileLayer, OffsetsBeyondFourGigabytes) {
    const std::string path = tmp.file("sparse.bin");
    File* f = open_file(path, ACCESS_READ_WRITE, FILE_CREATE);
    ASSERT_NE(f, nullptr);
    const int64_t far = (int64_t(5) << 30) + 7;
    ASSERT_TRUE(file_seek(f, far));
    EXPECT_EQ(file_write(f, "z", 1), 1);
    EXPECT_EQ(file_tell(f), far + 1);
    EXPECT_EQ(file_length(f), far + 1);
    ASSERT_TRUE(file_seek(f, far));
    char c = 0;
    EXPECT_EQ(file_read(f, &c, 1), 1);
    EXPECT_EQ(c, 'z');
    EXPECT_FALSE(file_seek(f, -1));
    close_file(f);
}

// The owner write bit is the read-only attribute, and it holds for every
// user: a read-only file is neither written nor truncated.
TEST_F(FileLayer, ReadOnlyFileRefusesWriting) {
    const std::string path = tmp.file("archinym.lmp");
    write_test_file(path, "prefix\r\n");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);

    errno = 0;
    EXPECT_EQ(open_file(path, ACCESS_WRITE, FILE_TRUNCATE), nullptr);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(open_file(path, ACCESS_READ_WRITE), nullptr);
    EXPECT_EQ(read_test_file(path), "prefix\r\n");

    File* u = open_file(path, ACCESS_UNSPECIFIED, FILE_TRUNCATE);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->access, ACCESS_READ);  // falls back to reading
    close_file(u);
    EXPECT_EQ(read_test_file(path), "prefix\r\n");
}

struct HookLog {
    std::string name;
    FileAccess access = ACCESS_UNSPECIFIED;
    int writes = 0;
    int closes = 0;
};
HookLog hook_log;

int64_t counting_write(File* f, const void* buf, int64_t count) {
    ++hook_log.writes;
    return disk_file_ops.write(f, buf, count);
}
int counting_close(File* f) {
    ++hook_log.closes;
    return disk_file_ops.close(f);
}
const FileOps counting_ops = {disk_file_ops.read, counting_write, disk_file_ops.seek, disk_file_ops.tell,
                              counting_close};
int counting_open(File* f) {
    int err = disk_open(f);
    if (err == 0) f->ops = &counting_ops;
    return err;
}
int rerouting_hook(const std::string& name, FileAccess access, OpenRoutine* routine) {
    hook_log.name = name;
    hook_log.access = access;
    *routine = counting_open;
    return 0;
}
int refusing_hook(const std::string&, FileAccess, OpenRoutine*) { return 1; }

TEST_F(FileLayer, OpenHookSeesEveryOpenAndCanReroute) {
    hook_log = HookLog();
    set_open_hook(rerouting_hook);
    EXPECT_EQ(get_open_hook(), rerouting_hook);
    EXPECT_TRUE(write_file_bytes(tmp.file("h.txt"), "abc"));
    EXPECT_EQ(hook_log.name, tmp.file("h.txt"));
    EXPECT_EQ(hook_log.access, ACCESS_WRITE);
    EXPECT_EQ(hook_log.writes, 1);
    EXPECT_EQ(hook_log.closes, 1);

    // The whole-file copy opens through the hook as well.
    EXPECT_EQ(filecopy_succeeded(tmp.file("h.txt"), tmp.file("h2.txt")), -1);
    EXPECT_EQ(hook_log.name, tmp.file("h2.txt"));
    EXPECT_EQ(hook_log.writes, 2);

    set_open_hook(refusing_hook);
    errno = 0;
    EXPECT_EQ(open_file(tmp.file("h.txt"), ACCESS_READ), nullptr);
    EXPECT_EQ(errno, EACCES);
    set_open_hook(nullptr);
    EXPECT_EQ(get_open_hook(), nullptr);
    EXPECT_EQ(read_test_file(tmp.file("h2.txt")), "abc");
}

TEST_F(FileLayer, NthWriteOrCloseFails) {
    const std::string path = tmp.file("w.bin");
    File* f = open_file(path, ACCESS_WRITE, FILE_CREATE);
    ASSERT_NE(f, nullptr);
    fail_nth_file_write(2);
    EXPECT_EQ(file_write(f, "a", 1), 1);
    errno = 0;
    EXPECT_EQ(file_write(f, "b", 1), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(file_write(f, "c", 1), 1);  // only the n-th fails
    close_file(f);
    EXPECT_EQ(read_test_file(path), "ac");

    fail_nth_file_close(1);
    EXPECT_FALSE(write_file_bytes(path, "new"));  // a failed close is a failed write
    EXPECT_TRUE(write_file_bytes(path, "newer"));
    EXPECT_EQ(read_test_file(path), "newer");
}

TEST_F(FileLayer, FailedCopyLeavesNoDestination) {
    write_test_file(tmp.file("src.bin"), std::string(200000, 'q'));
    fail_nth_file_write(2);
    EXPECT_EQ(filecopy_succeeded(tmp.file("src.bin"), tmp.file("dst.bin")), 0);
    EXPECT_FALSE(test_file_exists(tmp.file("dst.bin")));
    fail_nth_file_close(2);  // the destination's close
    copy_file_notify(tmp.file("src.bin"), tmp.file("dst.bin"));
    EXPECT_FALSE(test_file_exists(tmp.file("dst.bin")));
    copy_file_notify(tmp.file("src.bin"), tmp.file("dst.bin"));
    EXPECT_EQ(read_test_file(tmp.file("dst.bin")), std::string(200000, 'q'));
    EXPECT_EQ(filecopy_succeeded(tmp.file("missing"), tmp.file("dst.bin")), 0);
    EXPECT_TRUE(test_file_exists(tmp.file("dst.bin")));  // an unreadable source harms nothing
    EXPECT_EQ(filecopy_succeeded(tmp.file("dst.bin"), tmp.path() + "./dst.bin"), 0);  // onto itself
    EXPECT_EQ(read_test_file(tmp.file("dst.bin")), std::string(200000, 'q'));
}

TEST(FileNamePartC, Table) {
    struct Case { const char* path; const char* part; };
    const Case cases[] = {
        {"/games/x.rpg", "x.rpg"},
        {"a\\b\\c.lmp", "c.lmp"},
        {"mixed/x\\y", "y"},
        {"plain", "plain"},
        {"/games/", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(file_name_part_c(c.path), c.part) << c.path;
    EXPECT_STREQ(file_name_part_c(nullptr), "");
}

}  // namespace

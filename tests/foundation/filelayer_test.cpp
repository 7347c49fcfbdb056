// filelayer_test.cpp
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "foundation/arrayfiles.h"
#include "foundation/debuglog.h"
#include "foundation/osservices.h"
#include "foundation/paths.h"
#include "foundation/reload.h"
#include "foundation/reloadnodes.h"
#include "support/tempdir.h"

namespace {

// Runs the file layer against real files in a temporary folder: opening with modes and flags,
// large offsets, copying a file and replacing one through a ".tmp" file. Two kinds of global state
// steer the tests: an open hook that can watch, reroute or refuse an open, and counters that make
// the n-th coming write or close fail. An ASSERT that fails leaves its test at once, so TearDown
// clears both before the base class finishes. The later tests drive several writers through one
// table, so the same rules are checked for all of its rows.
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
    // Cleared first, so that ENOENT must come from the failed open and not from an earlier call.
    errno = 0;
    EXPECT_EQ(open_file(path, ACCESS_READ), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(open_file(path, ACCESS_WRITE), nullptr);  // no create flag

    File* w = open_file(path, ACCESS_WRITE, FILE_CREATE);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->access, ACCESS_WRITE);
    EXPECT_EQ(file_write(w, "hello", 5), 5);
    // A request for zero bytes gives 0 even with a null buffer on a file opened for writing.
    EXPECT_EQ(file_read(w, nullptr, 0), 0);
    EXPECT_EQ(close_file(w), 0);

    File* r = open_file(path, ACCESS_READ);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(file_write(r, "x", 1), -1);  // read-only open
    // Zero-filled and longer than the data, so the bytes read end up as a terminated string.
    // Starting at offset 1 of "hello", a request for 8 bytes gives 4 and leaves the position at 1
    // + 4 = 5.
    char buf[8] = {};
    EXPECT_TRUE(file_seek(r, 1));
    EXPECT_EQ(file_read(r, buf, 8), 4);
    EXPECT_EQ(std::string(buf), "ello");
    EXPECT_EQ(file_tell(r), 5);
    close_file(r);

    // Unspecified access means reading and writing where the file allows both.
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
    // This is 5368709127, above 2^32; cut to 32 bits it would be 1073741831. The cast comes before
    // the shift, since 5 << 30 does not fit an int.
    const int64_t far = (int64_t(5) << 30) + 7;
    // The file is still empty, so this seeks past its end. The one byte written there makes the
    // length far + 1, with a gap before it that takes no data from the test.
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
    // The system lets a privileged user write in spite of the mode, so the refusals below need a
    // check of the owner write bit by the file layer itself.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);

    errno = 0;
    EXPECT_EQ(open_file(path, ACCESS_WRITE, FILE_TRUNCATE), nullptr);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(open_file(path, ACCESS_READ_WRITE), nullptr);
    // The first attempt asked for truncation, so unchanged contents show that the refusal comes
    // before the file is touched.
    EXPECT_EQ(read_test_file(path), "prefix\r\n");

    // When the open falls back to reading, the truncate flag is dropped with the write access.
    File* u = open_file(path, ACCESS_UNSPECIFIED, FILE_TRUNCATE);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->access, ACCESS_READ);  // falls back to reading
    close_file(u);
    EXPECT_EQ(read_test_file(path), "prefix\r\n");
}

// What the hook and the counting operations saw. The name and access are those of the latest open,
// while the two counts add up until the test assigns a fresh HookLog.
struct HookLog {
    std::string name;
    FileAccess access = ACCESS_UNSPECIFIED;
    int writes = 0;
    int closes = 0;
};
HookLog hook_log;

// Counts the call and passes it on, so the bytes still reach the disk and the contents can be
// checked afterwards.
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
// The real open comes first and the table is swapped on success, so the file's later writes and
// closes go through the counters.
int counting_open(File* f) {
    int err = disk_open(f);
    if (err == 0) f->ops = &counting_ops;
    return err;
}
// Returning 0 lets the open go on with the routine stored here. A hook that returns 0 and leaves
// the routine alone keeps the ordinary open, and a nonzero result refuses it with EACCES.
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
    // The copy opens its source before its destination, so the destination's name is the one left
    // in the log. The write count goes from 1 to 2, as three bytes fit one write. The copy answers
    // -1 for success and 0 for failure.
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
    // Counting starts at the next write: "a" passes, "b" fails with EIO and "c" passes. The failed
    // write neither stores a byte nor moves the position, which is why the file holds "ac" without
    // a gap.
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
    // Big enough to need more than one write. The second one fails after the destination has been
    // made, so the copy has to delete what it began.
    write_test_file(tmp.file("src.bin"), std::string(200000, 'q'));
    fail_nth_file_write(2);
    EXPECT_EQ(filecopy_succeeded(tmp.file("src.bin"), tmp.file("dst.bin")), 0);
    EXPECT_FALSE(test_file_exists(tmp.file("dst.bin")));
    fail_nth_file_close(2);  // the destination's close
    copy_file_notify(tmp.file("src.bin"), tmp.file("dst.bin"));
    EXPECT_FALSE(test_file_exists(tmp.file("dst.bin")));
    // The armed failure was used up by the call before, so the same copy now succeeds.
    copy_file_notify(tmp.file("src.bin"), tmp.file("dst.bin"));
    EXPECT_EQ(read_test_file(tmp.file("dst.bin")), std::string(200000, 'q'));
    EXPECT_EQ(filecopy_succeeded(tmp.file("missing"), tmp.file("dst.bin")), 0);
    EXPECT_TRUE(test_file_exists(tmp.file("dst.bin")));  // an unreadable source harms nothing
    // The two paths differ as text but name one file, so comparing strings would miss it. Opening
    // the destination with truncation would then wipe the source before it was read.
    EXPECT_EQ(filecopy_succeeded(tmp.file("dst.bin"), tmp.path() + "./dst.bin"), 0);  // onto itself
    EXPECT_EQ(read_test_file(tmp.file("dst.bin")), std::string(200000, 'q'));
}

TEST_F(FileLayer, ReplacementWritesSyncsAndRenames) {
    const std::string path = tmp.file("r.txt");
    write_test_file(path, "old and longer");
    // A leftover under the temporary name must neither block the replacement nor leave its bytes
    // in the result.
    write_test_file(path + ".tmp", "a leftover from an earlier run");
    EXPECT_TRUE(replace_file_bytes(path, "new", "tester"));
    EXPECT_EQ(read_test_file(path), "new");
    EXPECT_FALSE(test_file_exists(path + ".tmp"));
    EXPECT_TRUE(replace_file_bytes(tmp.file("fresh.txt"), "", "tester"));  // no old file, no contents
    EXPECT_EQ(read_test_file(tmp.file("fresh.txt")), "");
    EXPECT_EQ(read_log(), "");

    // The close comes before the rename, so its failure still leaves the old contents under the
    // real name. The temporary file is deleted, and the message starts with the name the caller
    // passed in.
    fail_nth_file_close(1);
    EXPECT_FALSE(replace_file_bytes(path, "lost", "tester"));
    EXPECT_EQ(read_test_file(path), "new");
    EXPECT_FALSE(test_file_exists(path + ".tmp"));
    EXPECT_NE(read_log().find("tester: could not write " + path + ".tmp: "), std::string::npos);
}

// The run's temporary folder is neither synced nor renamed over an old
// name, yet a replacement there still ends whole, never replaces a
// read-only file and keeps the old file when the write fails.
TEST_F(FileLayer, ReplacementInTheTemporaryFolderKeepsTheRules) {
    // tmpdir is a global, so the test puts the old value back when it is done.
    const std::string saved = tmpdir;
    tmpdir = tmp.path();
    // The name itself ends in ".tmp"; the extra file looked for below is therefore
    // "map3_t.tmp.tmp".
    const std::string path = tmp.file("map3_t.tmp");
    EXPECT_FALSE(replacement_needs_sync(path));
    EXPECT_TRUE(replacement_needs_sync("/elsewhere/x"));
    write_test_file(path, "old and longer");
    EXPECT_TRUE(replace_file_bytes(path, "new", "tester"));
    EXPECT_EQ(read_test_file(path), "new");
    EXPECT_FALSE(test_file_exists(path + ".tmp"));

    fail_nth_file_write(1);
    EXPECT_FALSE(replace_file_bytes(path, "lost", "tester"));
    fail_nth_file_write(0);
    EXPECT_EQ(read_test_file(path), "new");

    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(replace_file_bytes(path, "refused", "tester"));
    EXPECT_EQ(read_test_file(path), "new");
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    tmpdir = saved;
    // A read-only target is reported in the words of a failed rename here too, so the log reads
    // the same in either folder.
    EXPECT_NE(read_log().find("tester: could not rename " + path + ".tmp to " + path), std::string::npos);
}

std::vector<std::string> hook_names;
std::string refused_name;
// Notes each name it is asked about and refuses the one equal to refused_name, so the test can
// check both the order of the questions and which were never put.
int refuse_one_hook(const std::string& name, FileAccess, OpenRoutine*) {
    hook_names.push_back(name);
    return name == refused_name ? 1 : 0;
}

// A guard on the target is asked first and can refuse before anything is made.
TEST_F(FileLayer, ReplacementAsksTheOpenHookAboutTheTarget) {
    const std::string path = tmp.file("guarded.txt");
    write_test_file(path, "keep");
    hook_names.clear();
    refused_name = path;
    set_open_hook(refuse_one_hook);
    EXPECT_FALSE(replace_file_bytes(path, "new", "tester"));
    set_open_hook(nullptr);
    // Guards the index below: an empty list would make hook_names[0] undefined.
    ASSERT_FALSE(hook_names.empty());
    EXPECT_EQ(hook_names[0], path);
    EXPECT_EQ(std::count(hook_names.begin(), hook_names.end(), path + ".tmp"), 0);
    EXPECT_EQ(read_test_file(path), "keep");
    EXPECT_FALSE(test_file_exists(path + ".tmp"));
    // The message names the temporary file although the refusal was for the target; the reason is
    // the text for EACCES.
    EXPECT_NE(read_log().find("tester: could not write " + path + ".tmp: Permission denied"), std::string::npos);
}

// Every writer that replaces a file goes through the same safe steps: a
// failed write keeps the old file, a read-only file is never replaced, and a
// link left under the ".tmp" name is not followed.
struct Replacer {
    // The prefix this writer puts before its log messages, which the tests search for.
    const char* who;
    const char* name;  // of the file replaced, in the test's folder
    std::function<void(const std::string& folder, const std::string& path)> write;
};

// Each call must write something other than "OLD", because the link test takes changed contents as
// proof that the replacement went through.
const Replacer replacers[] = {
    {"save_bsave_array", "data.gen",
     [](const std::string&, const std::string& path) {
         IntArray a(0, 9);
         for (int i = 0; i <= 9; ++i) a[i] = i;
         save_bsave_array(path, a, 20);
     }},
    {"write_text_file_crlf", "text.txt",
     [](const std::string&, const std::string& path) { write_text_file_crlf("new\n", path); }},
    {"SerializeBin", "save.reld",
     [](const std::string&, const std::string& path) {
         ReloadDocument* doc = CreateDocument();
         SetRootNode(doc, CreateNode(doc, "root"));
         SerializeBin(path, doc);
         // SerializeBin leaves the document with the caller, who frees it.
         FreeDocument(doc);
     }},
    {"start_debug_log", "g_debug_archive.txt",
     [](const std::string& folder, const std::string&) {
         // Gives the archive an old log to take in. This runs while a write failure is armed, so
         // write_test_file must stay outside the counted writes or it would use up the failure
         // meant for the archive.
         write_test_file(folder + "g_debug.txt", "old log\r\n");
         start_debug_log();
     }},
};

TEST_F(FileLayer, FailedWriteKeepsTheOldFile) {
    for (const Replacer& r : replacers) {
        const std::string path = tmp.file(r.name);
        write_test_file(path, "OLD");
        // Armed anew for each writer, after the setup and just before the call, so that the
        // writer's first write is the one that fails.
        fail_nth_file_write(1);
        r.write(tmp.path(), path);
        fail_nth_file_write(0);
        EXPECT_EQ(read_test_file(path), "OLD") << r.who;
        EXPECT_FALSE(test_file_exists(path + ".tmp")) << r.who;
        EXPECT_NE(read_log().find(std::string(r.who) + ": could not write " + path + ".tmp"), std::string::npos)
            << r.who;
    }
}

TEST_F(FileLayer, ReadOnlyFileIsNotReplaced) {
    for (const Replacer& r : replacers) {
        const std::string path = tmp.file(r.name);
        write_test_file(path, "OLD");
        ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        r.write(tmp.path(), path);
        EXPECT_EQ(read_test_file(path), "OLD") << r.who;
        // The system's rename looks at the folder's permissions and not at the target's write bit,
        // so this refusal has to be made before renaming.
        EXPECT_NE(read_log().find(std::string(r.who) + ": could not rename " + path + ".tmp to " + path),
                  std::string::npos)
            << r.who;
        ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    }
}

TEST_F(FileLayer, LinkLeftAtTheTmpNameIsNotFollowed) {
    const std::string victim = tmp.file("victim.txt");
    for (const Replacer& r : replacers) {
        const std::string path = tmp.file(r.name);
        write_test_file(path, "OLD");
        write_test_file(victim, "VICTIM");
        // Opening the ".tmp" name for writing in the plain way would go through this link and
        // overwrite the victim.
        ASSERT_EQ(symlink(victim.c_str(), (path + ".tmp").c_str()), 0);
        r.write(tmp.path(), path);
        EXPECT_EQ(read_test_file(victim), "VICTIM") << r.who;
        EXPECT_NE(read_test_file(path), "OLD") << r.who;
        // lstat looks at the name itself. stat would follow a link renamed into place and report
        // the regular file behind it, hiding the mistake.
        struct stat st;
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << r.who;
        EXPECT_FALSE(test_file_exists(path + ".tmp")) << r.who;
    }
    // Clearing away a leftover link is no error, so nothing is logged.
    EXPECT_EQ(read_log(), "");
}

TEST(FileNamePartC, Table) {
    // Both slashes separate, and the last of either kind decides: "mixed/x\y" gives "y". A path
    // that ends in a separator has an empty name.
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

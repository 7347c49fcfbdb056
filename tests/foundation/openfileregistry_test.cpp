// openfileregistry_test.cpp
#include "foundation/openfileregistry.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/channels.h"
#include "foundation/debuglog.h"
#include "foundation/debugprint.h"
#include "foundation/gamestate.h"
#include "foundation/osservices.h"
#include "foundation/services.h"
#include "foundation/writeguard.h"
#include "support/exitguard.h"
#include "support/capture_debugprint.h"
#include "support/capture_screens.h"
#include "support/tempdir.h"

namespace {

using ::testing::ExitedWithCode;

// Exercises the tracking of open files through the file layer. An installed hook asks its filter
// about a file at opening; an accepted file gets an entry in openfiles, a write marks that entry,
// and closing removes it and sends "M name" down the channel if it was marked. The fixture joins a
// real server and client channel, so the tests read what an editor would receive. The hook, the
// working folder, the lock clock and the recorded filter calls are globals, so set-up and
// tear-down must put them back between tests. The later tests swap in the working-folder filter,
// under which opening such a file for writing ends the program.
struct FilterCall {
    std::string name;
    bool write;
};
// Kept outside the fixture because the filter is a free function with no object to store into;
// SetUp empties it.
std::vector<FilterCall> filter_calls;

// Tracks what lies in the working folder, recording how it was asked.
bool recording_filter(const std::string& name, bool write) {
    // Recorded before the decision, so files the filter turns down are counted as well.
    filter_calls.push_back({name, write});
    return path_inside_folder(name, workingdir);
}

// The editor holds the server end; the registry writes to the client end.
class Registry : public TempDirTest {
protected:
    // The server end must exist before the client can connect to its socket, and the wait
    // completes the connection before a test sends anything. The channel calls report success as
    // -1. The folder is a level below tmp, so tests can also write files that lie outside it.
    void SetUp() override {
        TempDirTest::SetUp();
        filter_calls.clear();
        workingdir = tmp.file("work");
        ASSERT_EQ(::mkdir(workingdir.c_str(), 0700), 0);
        ASSERT_EQ(channel_open_server(&editor, tmp.file("editor.sock")), -1);
        ASSERT_EQ(channel_open_client(&player, tmp.file("editor.sock")), -1);
        ASSERT_EQ(channel_wait_for_client_connection(&editor, 5000), -1);
    }
    // The hook goes first, because it was given the address of player and must not be in place
    // while the channels close. The remaining lines reset globals that would otherwise leak into
    // the next test.
    void TearDown() override {
        remove_open_hook();
        channel_close(&editor);
        channel_close(&player);
        workingdir.clear();
        running_as_slave = false;
        set_lock_clock(nullptr);
        TempDirTest::TearDown();
    }
    std::string work(const std::string& name) const { return workingdir + "/" + name; }
    // Writes to a file through the file layer, as game code does.
    void write_through(const std::string& path, FileAccess access, int writes) {
        // The ASSERT leaves only this helper, not the calling test. Callers ask for two writes
        // where they want to show that repeated writes give a single message.
        File* f = open_file(path, access, FILE_CREATE);
        ASSERT_NE(f, nullptr) << path;
        for (int i = 0; i < writes; ++i) EXPECT_EQ(file_write(f, "ab", 2), 2);
        EXPECT_EQ(close_file(f), 0);
    }
    // The lines the editor has received.
    std::vector<std::string> notices() {
        // Reading drains the channel, so a second call returns only lines that came after the
        // first. The tests rely on this to check one step at a time.
        std::vector<std::string> lines;
        std::string line;
        while (channel_read_line(&editor, line)) lines.push_back(line);
        return lines;
    }
    // The channel functions take the address of these pointers and may change them: a failed
    // notice, for example, leaves player null.
    IPCChannel* editor = nullptr;
    IPCChannel* player = nullptr;
};

using Lines = std::vector<std::string>;


// No hook is installed here, so opening and writing leave no entry and the filter is not even
// asked.
TEST_F(Registry, OffTracksNothing) {
    write_through(work("x.gen"), ACCESS_WRITE, 1);
    EXPECT_TRUE(openfiles.empty());
    EXPECT_EQ(notices(), Lines{});
    EXPECT_TRUE(filter_calls.empty());
}

TEST_F(Registry, WrittenFileAnnouncedOnceAtClose) {
    install_open_hook(recording_filter, true, &player);
    File* f = open_file(work("x.gen"), ACCESS_WRITE, FILE_CREATE);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(openfiles.count(f), 1u);
    // The entry keeps the path as it was opened, while the notice further down carries the name
    // relative to the working folder: "M x.gen".
    EXPECT_EQ(openfiles[f].name, work("x.gen"));
    EXPECT_FALSE(openfiles[f].written);
    EXPECT_EQ(file_write(f, "ab", 2), 2);
    EXPECT_TRUE(openfiles[f].written);
    EXPECT_EQ(file_write(f, "cd", 2), 2);
    EXPECT_EQ(notices(), Lines{});  // nothing before the close
    EXPECT_EQ(close_file(f), 0);
    EXPECT_TRUE(openfiles.empty());
    EXPECT_EQ(notices(), Lines{"M x.gen"});
    EXPECT_EQ(read_test_file(work("x.gen")), "abcd");
    // The filter is asked once at opening; the two writes and the close rely on the entry made
    // then.
    ASSERT_EQ(filter_calls.size(), 1u);
    EXPECT_TRUE(filter_calls[0].write);
    EXPECT_EQ(read_log().find("ENGINE BUG"), std::string::npos);
}

// Covers the two ways to stay silent: a tracked file that is only read, and a written file the
// filter turns down.
TEST_F(Registry, ReadOrUntrackedFilesSendNothing) {
    write_test_file(work("x.dt0"), "data");
    std::string log_before = read_log();
    install_open_hook(recording_filter, true, &player);
    std::string bytes;
    EXPECT_TRUE(read_file_bytes(work("x.dt0"), bytes));
    write_through(tmp.file("outside.txt"), ACCESS_WRITE, 1);
    EXPECT_EQ(notices(), Lines{});
    EXPECT_EQ(read_log(), log_before);
    // One call is for the read and one for the outside file: the filter is asked about both,
    // though neither leads to a notice.
    ASSERT_EQ(filter_calls.size(), 2u);
    EXPECT_FALSE(filter_calls[0].write);
    EXPECT_TRUE(openfiles.empty());
}

TEST_F(Registry, UnspecifiedAccessThenAWriteCountsAsWritten) {
    install_open_hook(recording_filter, true, &player);
    write_through(work("x.say"), ACCESS_UNSPECIFIED, 1);
    ASSERT_EQ(filter_calls.size(), 1u);
    // Unspecified access is passed to the filter as no write, so the notice must come from the
    // write itself, not from the mode used at opening.
    EXPECT_FALSE(filter_calls[0].write);
    EXPECT_EQ(notices(), Lines{"M x.say"});
}

TEST_F(Registry, WritesNotAllowedAreLoggedAndStillAnnounced) {
    install_open_hook(recording_filter, false, &player);
    // Cleared first, so that finding it true further down proves the level 3 message set it.
    debug_log_errors = false;
    capture_debug_printf();
    write_through(work("x.gen"), ACCESS_READ_WRITE, 2);
    stop_capturing_debug_printf();
    const std::vector<PrintedMessage> printed = printed_messages;
    // Two writes were made but one message is expected: only the first write to a file is
    // reported.
    ASSERT_EQ(printed, (std::vector<PrintedMessage>{{"ENGINE BUG: illegally wrote to " + work("x.gen"), 3}}));
    // While capturing, the message went to printed_messages; it is replayed here to check what its
    // level does to the log.
    debug_with_level(printed[0].text.c_str(), printed[0].level);
    EXPECT_NE(read_log().find("ENGINE BUG: illegally wrote to " + work("x.gen") + "\r\n"), std::string::npos);
    EXPECT_TRUE(debug_log_errors);  // level 3 keeps the log
    EXPECT_EQ(notices(), Lines{"M x.gen"});

    // The player's own set-up: no channel, so only the log line.
    install_open_hook(recording_filter, false, nullptr);
    // A second file name is needed, since the log already holds the line about x.gen.
    write_through(work("y.gen"), ACCESS_WRITE, 1);
    EXPECT_NE(read_log().find("ENGINE BUG: illegally wrote to " + work("y.gen")), std::string::npos);
    EXPECT_EQ(notices(), Lines{});
}

// Closing the editor's end makes the next notice fail. The registry then clears the caller's
// channel pointer and removes its own hook, so later opens are untracked.
TEST_F(Registry, FailedNoticeSwitchesTheRegistryOff) {
    install_open_hook(recording_filter, true, &player);
    File* before = open_file(work("early.gen"), ACCESS_WRITE, FILE_CREATE);
    ASSERT_NE(before, nullptr);
    channel_close(&editor);
    write_through(work("x.gen"), ACCESS_WRITE, 1);
    EXPECT_EQ(player, nullptr);
    EXPECT_EQ(get_open_hook(), nullptr);
    // The count is taken after the failure, so an unchanged value shows that opening z.gen no
    // longer reaches the filter.
    size_t calls = filter_calls.size();
    write_through(work("z.gen"), ACCESS_WRITE, 1);
    EXPECT_EQ(filter_calls.size(), calls);
    EXPECT_EQ(openfiles.size(), 1u);  // a file opened before stays tracked until it closes
    // An entry made before the switch-off must still accept writes and be removed at close, though
    // there is no channel left to tell.
    EXPECT_EQ(file_write(before, "x", 1), 1);
    EXPECT_EQ(close_file(before), 0);
    EXPECT_TRUE(openfiles.empty());
}

TEST_F(Registry, CopyAnnouncesOnlyASuccessfulCopyOnce) {
    write_test_file(tmp.file("src.bin"), std::string(100000, 'q'));
    install_open_hook(recording_filter, true, &player);
    copy_file_notify(tmp.file("src.bin"), work("a.bin"));
    EXPECT_EQ(notices(), Lines{"M a.bin"});
    EXPECT_EQ(read_test_file(work("a.bin")), std::string(100000, 'q'));

    // Three copies that must stay silent: one whose first write fails and leaves no partial file,
    // one without a source, and one that succeeds outside the tracked folder.
    fail_nth_file_write(1);
    copy_file_notify(tmp.file("src.bin"), work("b.bin"));
    EXPECT_FALSE(test_file_exists(work("b.bin")));
    copy_file_notify(tmp.file("missing"), work("c.bin"));
    copy_file_notify(tmp.file("src.bin"), tmp.file("outside.bin"));
    EXPECT_EQ(notices(), Lines{});
    EXPECT_TRUE(openfiles.empty());

    // Without the hook the copy itself still works; only the notice is dropped.
    remove_open_hook();
    copy_file_notify(tmp.file("src.bin"), work("d.bin"));
    EXPECT_EQ(notices(), Lines{});
    EXPECT_TRUE(test_file_exists(work("d.bin")));
}

int64_t jumping_clock() {
    static int64_t now = 0;
    // Advances 600 per reading, so a wait for a lock passes its deadline after a few readings
    // without real time going by. Only differences matter, so the starting value is of no account.
    return now += 600;
}

// With locking on, opening for write takes a lock that a second opening cannot share. The second
// open waits until its time is up, logs that, and still returns a usable file.
TEST_F(Registry, LocksWhileOpenWhenLockingIsOn) {
    install_open_hook(recording_filter, true, &player);
    set_open_file_locking(true);
    set_lock_clock(jumping_clock);
    File* writer = open_file(work("x.gen"), ACCESS_WRITE, FILE_CREATE);
    ASSERT_NE(writer, nullptr);
    File* reader = open_file(work("x.gen"), ACCESS_READ);
    ASSERT_NE(reader, nullptr);  // a failed lock does not fail the open
    EXPECT_NE(read_log().find("lock_file_for_read: timed out"), std::string::npos);

    dump_open_files();
    std::string log = read_log();
    EXPECT_NE(log.find("2 open files:\r\n"), std::string::npos);
    EXPECT_NE(log.find(" (" + work("x.gen") + ")\r\n   read-lock:0 write-lock:0\r\n"), std::string::npos);
    // Both handles must be closed before the next check, or a lock still held by the writer would
    // refuse the new reader.
    close_file(reader);
    close_file(writer);

    // Closing released the lock: a new reader gets it at once.
    File* again = open_file(work("x.gen"), ACCESS_READ);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(lock_file_for_read(again, 0), -1);
    close_file(again);

    remove_open_hook();  // also switches locking off
    install_open_hook(recording_filter, true, &player);
    writer = open_file(work("x.gen"), ACCESS_WRITE);
    reader = open_file(work("x.gen"), ACCESS_READ);
    // Installing the hook again does not bring locking back. A zero wait would fail here, as it
    // does against a locked file, if the writer had taken a lock at opening.
    EXPECT_EQ(lock_file_for_read(reader, 0), -1);  // the writer holds no lock
    close_file(reader);
    close_file(writer);
}

TEST_F(Registry, DumpWithoutLocking) {
    install_open_hook(recording_filter, true, &player);
    File* f = open_file(work("x.gen"), ACCESS_WRITE, FILE_CREATE);
    dump_open_files();
    close_file(f);
    dump_open_files();
    std::string log = read_log();
    EXPECT_NE(log.find("1 open files:\r\n 0x"), std::string::npos);
    EXPECT_NE(log.find("0 open files:\r\n"), std::string::npos);
    // The lock line is part of the dump only while locking is on, as the previous test shows.
    EXPECT_EQ(log.find("read-lock"), std::string::npos);
}

TEST_F(Registry, InvariantChecksAreFatal) {
    CaptureScreens screens;
    // Built by hand and not opened, so the registry has no entry for it; write and close must stop
    // the program instead of working on an unknown handle.
    File stray;
    stray.name = work("stray.gen");
    EXPECT_PROGRAM_EXIT(registry_write(&stray, "x", 1), 1,
                "Failed check \\(openfiles.count\\(handle\\)\\) on line [0-9]+ in filelayer");
    EXPECT_PROGRAM_EXIT(registry_close(&stray), 1,
                "Failed check \\(openfiles.count\\(handle\\)\\) on line [0-9]+ in filelayer");
    // registry_open takes its name, access and flags from the handle itself, so they must be
    // filled in first. Opening the same handle again is fatal, since it would overwrite a live
    // entry.
    stray.access = ACCESS_WRITE;
    stray.flags = FILE_CREATE;
    ASSERT_EQ(registry_open(&stray), 0);
    // Kept aside so the descriptor can still be asked about after the close; F_GETFD gives -1 once
    // it is no longer open.
    int fd = stray.fd;
    EXPECT_PROGRAM_EXIT(registry_open(&stray), 1,
                "Failed check \\(openfiles.count\\(handle\\) == 0\\) on line [0-9]+ in filelayer");
    EXPECT_EQ(registry_close(&stray), 0);
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
}

// The parent folder is missing, so the open fails after the hook is in place; an entry left behind
// would be keyed by a handle nobody can close.
TEST_F(Registry, FailedOpenRecordsNothing) {
    install_open_hook(recording_filter, true, &player);
    EXPECT_EQ(open_file(work("missing/x.gen"), ACCESS_WRITE, FILE_CREATE), nullptr);
    EXPECT_TRUE(openfiles.empty());
}

// The editor link's own set-up: the working-folder filter, no writes, no channel.
class EditorGuard : public Registry {
protected:
    // The base set-up comes first because it creates the working folder that the filter compares
    // paths with.
    void SetUp() override {
        Registry::SetUp();
        running_as_slave = true;
        install_open_hook(game_file_write_filter, false, nullptr);
    }
};

// The program ends at the open, before the file is created, which is why neither target exists
// afterwards. The path through "sub/.." names the same file even though there is no folder "sub".
TEST_F(EditorGuard, WritingIntoTheWorkingFolderIsFatal) {
    CaptureScreens screens;
    EXPECT_PROGRAM_EXIT(open_file(work("x.gen"), ACCESS_WRITE, FILE_CREATE), 1,
                "Engine bug: Illegally tried to write to .*/work/x.gen");
    EXPECT_PROGRAM_EXIT(open_file(work("sub/../x.gen"), ACCESS_READ_WRITE, FILE_CREATE), 1,
                "Engine bug: Illegally tried to write to");
    EXPECT_PROGRAM_EXIT(copy_file_notify(tmp.file("g_debug.txt"), work("y.gen")), 1,
                "Engine bug: Illegally tried to write to");
    EXPECT_FALSE(test_file_exists(work("x.gen")));
    EXPECT_FALSE(test_file_exists(work("y.gen")));
}

TEST_F(EditorGuard, LogScratchFilesSiblingsAndReadsPass) {
    CaptureScreens screens;
    ASSERT_EQ(::mkdir((workingdir + "2").c_str(), 0700), 0);
    write_through(work("x_debug.txt"), ACCESS_WRITE, 1);
    write_through(work("y.tmp"), ACCESS_WRITE, 1);
    write_through(workingdir + "2/x.gen", ACCESS_WRITE, 1);
    write_through(tmp.file("x.gen"), ACCESS_WRITE, 1);
    // This helper does not trip the guard, so it can plant a file that the guarded layer then
    // reads.
    write_test_file(work("x.gen"), "lump");
    std::string bytes;
    EXPECT_TRUE(read_file_bytes(work("x.gen"), bytes));
    EXPECT_EQ(bytes, "lump");
    EXPECT_TRUE(screens.errors.empty());
    EXPECT_TRUE(openfiles.empty());
}

TEST_F(Registry, WorkingFolderFilterTable) {
    ASSERT_EQ(::mkdir((workingdir + "2").c_str(), 0700), 0);
    write_test_file(work("x.gen"), "lump");
    // These links make a path's text disagree with the file it reaches. The filter must judge by
    // the real target, or a write through outside-link.gen would slip past and looks.tmp would
    // pass as scratch.
    ASSERT_EQ(::symlink(work("x.gen").c_str(), tmp.file("outside-link.gen").c_str()), 0);
    ASSERT_EQ(::symlink(work("x.gen").c_str(), work("looks.tmp").c_str()), 0);
    ASSERT_EQ(::symlink(workingdir.c_str(), tmp.file("worklink").c_str()), 0);
    struct Case {
        std::string path;
        bool tracked;
    };
    // The folder itself is not inside itself, with or without a trailing slash, and "work2" shows
    // that a match must end at a "/" and not merely share leading characters.
    const Case cases[] = {
        {work("x.gen"), true},
        {work("new.gen"), true},                  // not there yet
        {workingdir + "//x.gen", true},           // doubled "/"
        {work("sub/../x.gen"), true},             // ".." inside
        {tmp.file("worklink/x.gen"), true},       // through a link to the folder
        {tmp.file("outside-link.gen"), true},     // a link to a file inside
        {work("looks.tmp"), true},                // a link named like a scratch file
        {work("x_debug.txt"), false},
        {work("y.tmp"), false},
        {workingdir + "2/x.gen", false},          // a sibling sharing the prefix
        {work("../work2/x.gen"), false},
        {work("../x.gen"), false},
        {workingdir, false},
        {workingdir + "/", false},
        {tmp.file("x.gen"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(working_folder_write_filter(c.path, true), c.tracked) << c.path;

    // Relative paths are taken from the current folder.
    char* cwd = ::getcwd(nullptr, 0);
    ASSERT_NE(cwd, nullptr);
    ASSERT_EQ(::chdir(workingdir.c_str()), 0);
    EXPECT_TRUE(working_folder_write_filter("rel.gen", true));
    EXPECT_TRUE(working_folder_write_filter("./a/../rel.gen", true));
    EXPECT_FALSE(working_folder_write_filter("../rel.gen", true));
    ASSERT_EQ(::chdir(cwd), 0);
    std::free(cwd);

    // An unset working folder must match nothing; as a bare prefix, empty text would match all
    // paths.
    workingdir.clear();
    EXPECT_FALSE(working_folder_write_filter(tmp.file("x.gen"), true));
}

}  // namespace

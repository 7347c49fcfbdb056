// tempfolder_test.cpp
#include "foundation/tempfolder.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "foundation/randomgen.h"
#include "support/exitguard.h"
#include "support/capture_screens.h"
#include "support/tempdir.h"

namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    // A name stored as nullopt had no value before the test, so it is unset again. Setting it to
    // an empty text instead would leave a variable that was not there before.
    ~ScopedEnv() {
        for (auto& [name, value] : saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    void set(const std::string& name, const std::string& value) {
        // Has to run before setenv, or the new value would be saved as the old one.
        remember(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string& name) {
        remember(name);
        unsetenv(name.c_str());
    }

private:
    // Only the first call for a name saves anything. BaseOrderAndTrailingSlash changes TEMP three
    // times, and the value put back is still the one from before the first change.
    void remember(const std::string& name) {
        if (saved.count(name)) return;
        const char* old = std::getenv(name.c_str());
        // The value is copied into a string because the pointer from getenv may stop being valid
        // once the variable is changed.
        saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> saved;
};

// prefix, then 1 to 3 digits without a leading zero, then ".tmp/".
bool is_temp_dir_name(const std::string& dir, const std::string& prefix) {
    // The length test keeps size() - 5 from wrapping below zero on a short text.
    if (dir.rfind(prefix, 0) != 0 || dir.size() < 5 || dir.substr(dir.size() - 5) != ".tmp/") return false;
    // If the digits are missing and the prefix ends in a dot, that dot is also the one in ".tmp/".
    // The length then wraps to npos, the piece becomes "tmp/", and its 4 characters fail the next
    // test.
    std::string number = dir.substr(prefix.size(), dir.size() - 5 - prefix.size());
    // "0" and "37" pass here, "07" and "1234" do not.
    if (number.empty() || number.size() > 3 || (number.size() > 1 && number[0] == '0')) return false;
    return number.find_first_not_of("0123456789") == std::string::npos;
}

std::time_t fixed_time() { return 1709818502; }  // 2024-03-07 13:35:02 UTC

class TempFolder : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The folder name holds the clock's time as digits, so the zone is pinned: 1709818502 must
        // come out as 20240307133502 on any machine. tzset makes the C library read the changed
        // TZ.
        env.set("TZ", "UTC");
        tzset();
        set_temp_dir_clock(fixed_time);
        // Tests overwrite these two globals, so TearDown needs their old values. data_dir is not
        // saved, it is just cleared.
        saved_exedir = exedir;
        saved_system = system_temp_folder;
    }
    void TearDown() override {
        set_temp_dir_clock(nullptr);
        exedir = saved_exedir;
        system_temp_folder = saved_system;
        data_dir.clear();
        TempDirTest::TearDown();
        tzset();
    }
    // Missing parent folders are made too, and a folder that is already there is no error. The
    // result has no slash at the end, so callers add "/" themselves.
    std::string folder(const std::string& name) {
        std::string path = tmp.file(name);
        std::filesystem::create_directories(path);
        return path;
    }
    ScopedEnv env;
    std::string saved_exedir, saved_system;
};

TEST_F(TempFolder, MadeUnderTmpWhenTempIsUnset) {
    const std::string base = folder("tmpbase");
    env.unset("TEMP");
    env.set("TMP", base);
    const std::string dir = unique_temp_dir();
    EXPECT_TRUE(is_temp_dir_name(dir, base + "/torvanel20240307133502.")) << dir;
    struct stat st;
    ASSERT_EQ(lstat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type bits and leaves the nine permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0700u);  // private to this user
}

TEST_F(TempFolder, BaseOrderAndTrailingSlash) {
    const std::string temp = folder("temp");
    const std::string tmpdir_base = folder("tmpdir");
    env.set("TEMP", temp + "/");
    EXPECT_EQ(unique_temp_dir().rfind(temp + "/torvanel", 0), 0u);  // no second "/"
    // A variable that names a missing folder is passed over, neither created nor fatal, and the
    // search goes on to TMPDIR.
    env.set("TEMP", tmp.file("missing"));
    env.unset("TMP");
    env.set("TMPDIR", tmpdir_base);
    EXPECT_EQ(unique_temp_dir().rfind(tmpdir_base + "/torvanel", 0), 0u);
    env.unset("TEMP");
    env.unset("TMPDIR");
    // With the three variables gone and the system folder missing, the folder of the program is
    // the next one tried.
    system_temp_folder = tmp.file("missing");
    exedir = folder("exe");
    EXPECT_EQ(unique_temp_dir().rfind(exedir + "/torvanel", 0), 0u);
}

// Same second, same seed: the second name collides and takes a new suffix.
TEST_F(TempFolder, TwoInOneSecondWithOneSeedDiffer) {
    env.set("TEMP", folder("same"));
    seed_mersenne_twister(42);
    const std::string a = unique_temp_dir();
    // Seeding with 42 again replays the same random draws while the clock stands still, so the
    // first name tried is the folder that a already occupies.
    seed_mersenne_twister(42);
    const std::string b = unique_temp_dir();
    EXPECT_NE(a, b);
    EXPECT_EQ(folder_exists(a), -1);
    EXPECT_EQ(folder_exists(b), -1);
}

TEST_F(TempFolder, NothingWritableIsFatal) {
    const std::string gone = folder("gone");
    // The block takes away one base after another, the current folder last. If chdir or rmdir
    // fails, or unique_temp_dir returns, the exit code is 2 instead of the expected 1 and the test
    // fails.
    EXPECT_PROGRAM_EXIT(
        {
            env.unset("TEMP");
            env.unset("TMP");
            env.set("TMPDIR", tmp.file("missing"));
            system_temp_folder = tmp.file("missing");
            exedir = tmp.file("missing");
            // A current folder that was removed takes no new files.
            if (chdir(gone.c_str()) == 0 && rmdir(gone.c_str()) == 0) unique_temp_dir();
            std::exit(2);
        }, 1, "Unable to find any writable temp dir");
}

TEST_F(TempFolder, DocumentsFolder) {
    const std::string profile = folder("profile");
    env.set("USERPROFILE", profile);
    find_documents_folder();
    EXPECT_EQ(documents_dir, profile + "/Documents");  // not checked
    // Once "My Documents" exists it is preferred to the unchecked "Documents".
    folder("profile/My Documents");
    find_documents_folder();
    EXPECT_EQ(documents_dir, profile + "/My Documents");

    env.unset("USERPROFILE");
    env.unset("XDG_DOCUMENTS_DIR");
    env.set("HOME", folder("home"));
    env.set("XDG_CONFIG_HOME", folder("config"));
    find_documents_folder();
    // With no setting to go by, the home folder itself is the answer.
    EXPECT_EQ(documents_dir, tmp.file("home"));
    // The first line has a different key, so taking whichever line comes first would give Desk.
    // "$HOME" in the value has to be expanded.
    write_test_file(tmp.file("config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    find_documents_folder();
    EXPECT_EQ(documents_dir, tmp.file("home"));  // named, but missing
    folder("home/Docs");
    find_documents_folder();
    EXPECT_EQ(documents_dir, tmp.file("home/Docs"));
    // The environment variable wins over the entry in user-dirs.dirs, which still names the
    // existing home/Docs.
    env.set("XDG_DOCUMENTS_DIR", folder("xdgdocs"));
    find_documents_folder();
    EXPECT_EQ(documents_dir, tmp.file("xdgdocs"));
}

TEST_F(TempFolder, LocateFile) {
    exedir = folder("exe");
    write_test_file(exedir + "/torvanel.new", "t");
    write_test_file(tmp.file("here.txt"), "h");
    EXPECT_EQ(locate_file(tmp.file("here.txt")), tmp.file("here.txt"));
    // A bare name that is not found as given is looked up beside the program.
    EXPECT_EQ(locate_file("torvanel.new"), exedir + "/torvanel.new");
    EXPECT_EQ(locate_file("nowhere.txt"), "");
    data_dir = folder("data");
    write_test_file(data_dir + "/torvanel.new", "d");
    // Both folders now hold a torvanel.new, so this shows that data_dir is searched before exedir.
    EXPECT_EQ(locate_file("torvanel.new"), data_dir + "/torvanel.new");

    folder("exe/tvnhelp");
    EXPECT_EQ(locate_folder("tvnhelp"), exedir + "/tvnhelp");
    EXPECT_EQ(locate_folder("nohelp"), "");

    EXPECT_EQ(file_exists_in_folder(exedir, "torvanel.new"), -1);
    EXPECT_EQ(file_exists_in_folder(exedir, "x"), 0);
    // An empty file name asks about the folder alone: -1 if it exists, 0 if not.
    EXPECT_EQ(file_exists_in_folder(exedir, ""), -1);
    EXPECT_EQ(file_exists_in_folder(tmp.file("missing"), ""), 0);
}

TEST_F(TempFolder, FileSizeText) {
    struct Case { std::uintmax_t size; const char* text; };
    // A unit is kept up to and including 1024, so 1048576 is still "1024 KB" and one byte more
    // gives "1.0 MB". Small figures show one decimal and large ones none: 150000 / 1024 is 146.48
    // and prints as "146 KB".
    const Case cases[] = {
        {0, "0 B"},          {1024, "1024 B"},     {1025, "1.0 KB"},    {1536, "1.5 KB"},
        {150000, "146 KB"},  {1048576, "1024 KB"}, {1048577, "1.0 MB"}, {2621440, "2.5 MB"},
        {157286400, "150 MB"},
    };
    const std::string path = tmp.file("sized.bin");
    for (const Case& c : cases) {
        write_test_file(path, "");
        // Only the length is set, no data is written, so the 150 MB case stays quick.
        std::filesystem::resize_file(path, c.size);
        EXPECT_EQ(file_size_text(path), c.text) << c.size;
    }
    EXPECT_EQ(file_size_text(tmp.file("missing")), "N/A");
}

TEST_F(TempFolder, CopyWrappersReportFailures) {
    CaptureScreens screens;
    write_test_file(tmp.file("a.txt"), "a");
    EXPECT_EQ(copy_file_or_report(tmp.file("a.txt"), tmp.file("b.txt")), -1);
    EXPECT_EQ(read_test_file(tmp.file("b.txt")), "a");
    EXPECT_EQ(copy_file_or_report(tmp.file("missing"), tmp.file("c.txt")), 0);
    // Must be an ASSERT, since the next line reads element 0. The count also shows that the copy
    // that worked reported nothing.
    ASSERT_EQ(screens.messages.size(), 1u);
    EXPECT_EQ(screens.messages[0], "ERROR: failed copying " + tmp.file("c.txt") + "\nPress any key...");

    const std::string src = folder("src");
    write_test_file(src + "/x", "x");
    EXPECT_EQ(copy_folder_or_report(src, tmp.file("dst")), -1);
    EXPECT_EQ(read_test_file(tmp.file("dst/x")), "x");
    // A destination that was there before is reported and left alone.
    EXPECT_EQ(copy_folder_or_report(src, tmp.file("dst")), 0);
    EXPECT_EQ(read_test_file(tmp.file("dst/x")), "x");
    ASSERT_EQ(screens.messages.size(), 2u);
    EXPECT_NE(screens.messages[1].find("must not already exist"), std::string::npos);
}

TEST_F(TempFolder, ShellMoveReplacesTheDestination) {
    expect_logged_errors();  // the missing source is logged
    write_test_file(tmp.file("f1"), "one");
    write_test_file(tmp.file("f2"), "two");
    EXPECT_EQ(os_shell_move(tmp.file("f1"), tmp.file("f2")), -1);
    EXPECT_EQ(read_test_file(tmp.file("f2")), "one");
    EXPECT_FALSE(test_file_exists(tmp.file("f1")));

    const std::string a = folder("da");
    write_test_file(a + "/in", "in");
    // db gets a folder of its own first, so the checks below can tell replacing from merging:
    // "old" has to be gone afterwards.
    folder("db/old");
    EXPECT_EQ(os_shell_move(a, tmp.file("db")), -1);
    EXPECT_EQ(read_test_file(tmp.file("db/in")), "in");
    EXPECT_EQ(folder_exists(tmp.file("db/old")), 0);
    EXPECT_EQ(folder_exists(a), 0);

    EXPECT_EQ(os_shell_move(tmp.file("f2"), tmp.file("f2")), -1);  // onto itself: nothing lost
    EXPECT_EQ(read_test_file(tmp.file("f2")), "one");
    EXPECT_EQ(os_shell_move(tmp.file("missing"), tmp.file("f2")), 0);
    EXPECT_EQ(read_test_file(tmp.file("f2")), "one");  // kept when there is nothing to move
}

}  // namespace

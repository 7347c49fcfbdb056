// paths_test.cpp
#include "foundation/paths.h"

#include <algorithm>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/randomgen.h"
#include "support/tempdir.h"

namespace {

// Checks path handling in two layers: functions that only rework text, and functions that look at
// or change the disk. The text tests are tables of input and expected output. The disk tests build
// a fresh folder, act through the player's routines and inspect the result with separate test
// helpers, so a routine is not judged by itself. Several depend on state outside the folder,
// namely the current folder, orig_dir, the random generator and the remembered folder listing, and
// must set or refresh it in the order shown. The last group copies, measures and deletes a tree
// containing links that lead out of it and back up.
TEST(PathText, FileAndFolderParts) {
    struct Case { const char* path; const char* file; const char* folder; };
    // The two parts treat a trailing slash differently: for "/games/" the file part skips it and
    // gives "games", while the folder part cuts at it and gives "/games". A backslash separates as
    // well and comes back as "/" in the folder.
    const Case cases[] = {
        {"/games/", "games", "/games"},
        {"/games/x.rpg", "x.rpg", "/games"},
        {"/x.rpg", "x.rpg", "/"},
        {"x.rpg", "x.rpg", ""},
        {"a\\b\\", "b", "a/b"},
        {"a\\b", "b", "a"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(path_file_part(c.path), c.file) << c.path;
        EXPECT_EQ(path_folder_part(c.path), c.folder) << c.path;
    }
}

TEST(PathText, Extensions) {
    struct Case { const char* path; const char* stripped; const char* ext; };
    // A dot counts only after the last separator, so "dir.x/file" has no extension. "trail." loses
    // its dot though its extension is empty, so an empty extension does not mean the stripped path
    // is unchanged.
    const Case cases[] = {
        {"a.b.c", "a.b", "c"},
        {"/games/x.rpg", "/games/x", "rpg"},
        {".cfg", ".cfg", ""},           // a leading dot starts no extension
        {"dir/.cfg", "dir/.cfg", ""},
        {"dir.x/file", "dir.x/file", ""},
        {"dir.x\\file", "dir.x\\file", ""},
        {"noext", "noext", ""},
        {"trail.", "trail", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strip_extension(c.path), c.stripped) << c.path;
        EXPECT_EQ(file_extension(c.path), c.ext) << c.path;
    }
}

TEST(PathText, WithoutTrailingSlash) {
    struct Case { const char* path; const char* out; };
    // Repeated slashes all go, but a lone "/" stays: removing it would turn the root into an empty
    // path.
    const Case cases[] = {{"/a/b/", "/a/b"}, {"/a/b//", "/a/b"}, {"/", "/"}, {"a", "a"}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(without_trailing_slash(c.path), c.out) << c.path;
}

TEST(PathText, SimplifyPath) {
    struct Case { const char* path; const char* simple; };
    // ".." cancels the part before it. With nothing left to cancel, a relative path keeps it, so
    // "a/../../b" becomes "../b", while a rooted path drops it, so "/../a" becomes "/a". When
    // nothing remains the answer is "." or "/", not empty text.
    const Case cases[] = {
        {"", "."},
        {"/../a", "/a"},
        {"a/../../b", "../b"},
        {"a/b/../..", "."},
        {"//x//y/", "/x/y"},
        {"./a/./b", "a/b"},
        {"a\\b\\..\\c", "a/c"},
        {"../../x", "../../x"},
        {"/a/b/../../..", "/"},
        {"/", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(simplify_path(c.path), c.simple) << c.path;
}

TEST(PathText, RelativePath) {
    struct Case { const char* path; const char* folder; const char* rel; };
    // The path is simplified even when it lies outside the folder, as "rel/../a" shows. The folder
    // must match up to a "/", or "/gamesx/a" would be taken as inside "/games".
    const Case cases[] = {
        {"/Games/x/y.rpg", "/Games", "x/y.rpg"},
        {"/Games/x/y.rpg", "/Games/", "x/y.rpg"},
        {"/games/x/y.rpg", "/Games", "/games/x/y.rpg"},  // case counts here
        {"/games", "/games", "/games"},                  // the folder itself stays absolute
        {"/gamesx/a", "/games", "/gamesx/a"},
        {"rel/../a", "/games", "a"},
        {"/", "/", "."},
        {"/a/../games/b/", "/games", "b"},
    };
    for (const Case& c : cases) EXPECT_EQ(relative_path(c.path, c.folder), c.rel) << c.path << " in " << c.folder;
}

TEST(PathText, UpLevelsAndAbsolute) {
    EXPECT_EQ(path_up_levels("/a/b", 1), "/a/");
    EXPECT_EQ(path_up_levels("/a/b", 0), "/a/b/");
    // Going up stops at the root, however many levels are asked for. A relative path goes on: "a"
    // up one is the current folder, up two is "../".
    EXPECT_EQ(path_up_levels("/a", 5), "/");
    EXPECT_EQ(path_up_levels("a", 2), "../");

    EXPECT_EQ(is_absolute_path("/x"), -1);
    EXPECT_EQ(is_absolute_path("\\x"), 0);  // a file named "\x" in the current folder
    EXPECT_EQ(is_absolute_path("x/y"), 0);
    EXPECT_EQ(is_absolute_path(""), 0);
    EXPECT_EQ(normalize_slashes("a\\b/c\\"), "a/b/c/");

    std::vector<char> cwd(PATH_MAX);
    ASSERT_NE(getcwd(cwd.data(), cwd.size()), nullptr);
    EXPECT_EQ(absolute_path("x/y"), std::string(cwd.data()) + "/x/y");
    EXPECT_EQ(absolute_path("/x/../y"), "/x/../y");  // not simplified
    // The backslash is not a separator here: the text is joined to the current folder unchanged,
    // in keeping with is_absolute_path.
    EXPECT_EQ(absolute_path("\\x"), std::string(cwd.data()) + "/\\x");

    // orig_dir is a global shared with other tests, so it is put back at the end. The flag asks
    // for a trailing slash, and "/y/" shows that one already there is not doubled.
    std::string saved = orig_dir;
    orig_dir = "/start";
    EXPECT_EQ(absolute_path_from_start_dir("x", true), "/start/x/");
    EXPECT_EQ(absolute_path_from_start_dir("x", false), "/start/x");
    EXPECT_EQ(absolute_path_from_start_dir("/y/", true), "/y/");
    orig_dir = saved;
}

class Paths : public TempDirTest {
protected:
    // A folder of its own, apart from the log in tmp.
    void SetUp() override {
        TempDirTest::SetUp();
        root = tmp.file("root");
        // The listing tests expect exact contents, so this folder must start out empty.
        ASSERT_EQ(mkdir(root.c_str(), 0777), 0);
    }
    std::string at(const std::string& name) const { return root + "/" + name; }
    std::string root;
};

// A folder is listed in whatever order the file system gives, so names are sorted before
// comparing. Reading starts at 0 although the array's lower bound is -1; an upper bound of -1
// means no names.
std::vector<std::string> sorted(const StrArray& names) {
    std::vector<std::string> out;
    for (int i = 0; i <= names.ubound(); ++i) out.push_back(names[i]);
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(Paths, FileTests) {
    write_test_file(at("f.bin"), "12345");
    EXPECT_EQ(file_exists(at("f.bin")), -1);
    EXPECT_EQ(file_exists(""), 0);
    EXPECT_EQ(file_exists(root), 0);  // a folder is no file
    EXPECT_EQ(can_read_file(at("missing")), 0);
    EXPECT_FALSE(test_file_exists(at("missing")));
    EXPECT_EQ(file_length(at("f.bin")), 5);
    // A missing file also measures 0, so the length alone cannot tell it from an empty one.
    EXPECT_EQ(file_length(at("missing")), 0);

    // The check has a side effect: a file that was not there exists, empty, afterwards.
    EXPECT_EQ(can_write_file(at("made")), -1);  // creates it
    EXPECT_EQ(read_test_file(at("made")), "");
    EXPECT_TRUE(test_file_exists(at("made")));

    EXPECT_EQ(folder_exists(root), -1);
    EXPECT_EQ(folder_exists(root + "//"), -1);
    EXPECT_EQ(folder_exists("/"), -1);
    EXPECT_EQ(folder_exists(at("f.bin")), 0);
    EXPECT_EQ(folder_exists(""), 0);

    touch_file(at("f.bin"));
    EXPECT_EQ(read_test_file(at("f.bin")), "12345");  // never truncated
    touch_file(at("t.bin"));
    EXPECT_TRUE(test_file_exists(at("t.bin")));
}

TEST_F(Paths, FindFileInAnyCase) {
    write_test_file(at("GAME.GEN"), "g");
    // The only match for "Game.Dt0" is this folder, so that look-up must come back empty.
    ASSERT_EQ(mkdir(at("game.dt0").c_str(), 0777), 0);  // a folder is never the file
    EXPECT_EQ(find_file_anycase(at("GAME.GEN")), at("GAME.GEN"));
    EXPECT_EQ(find_file_anycase(at("game.gen")), at("GAME.GEN"));
    EXPECT_EQ(find_file_anycase(at("Game.Dt0")), "");
    EXPECT_EQ(find_file_anycase(at("game.dt1")), "");
    EXPECT_EQ(find_file_anycase(at("missing/game.gen")), "");
    EXPECT_EQ(find_file_anycase(""), "");
}

// The look-up keeps a listing of the folder: whatever the player does to a
// file afterwards must show in the next answer.
TEST_F(Paths, FindFileInAnyCaseSeesEveryChangeMadeAfterALookUp) {
    // The lambdas capture nothing, so they convert to plain function pointers; the folder must
    // therefore be passed in.
    struct Case {
        const char* what;
        void (*change)(const std::string& folder);  // leaves "new.lmp" behind, in some case
        const char* found;
    };
    // Each row reaches the new file by another route. Those that go through the player's own
    // routines must refresh the remembered listing by themselves; a file planted by the test
    // helper needs note_file_change, or a folder made afresh, to be seen.
    const Case cases[] = {
        {"written", [](const std::string& d) { write_file_bytes(d + "/NEW.LMP", "x"); }, "NEW.LMP"},
        {"opened to create",
         [](const std::string& d) { close_file(open_file(d + "/New.Lmp", ACCESS_READ_WRITE, FILE_CREATE)); }, "New.Lmp"},
        {"renamed in",
         [](const std::string& d) {
             write_test_file(d + "/../other.bin", "x");
             rename_file(d + "/../other.bin", d + "/NEW.lmp");
         },
         "NEW.lmp"},
        {"replaced safely", [](const std::string& d) { replace_file_bytes(d + "/nEW.LMP", "x", "test"); }, "nEW.LMP"},
        {"copied", [](const std::string& d) {
             write_test_file(d + "/../source.bin", "x");
             copy_file_writable(d + "/../source.bin", d + "/NEW.LMP");
         },
         "NEW.LMP"},
        {"folder made afresh", [](const std::string& d) {
             delete_folder(d, true);
             makedir(d);
             write_test_file(d + "/NeW.lmp", "x");  // by another program: the folder is new
         },
         "NeW.lmp"},
        {"told by another program", [](const std::string& d) {
             write_test_file(d + "/NEW.LMP", "x");
             note_file_change();
         },
         "NEW.LMP"},
    };
    for (const Case& c : cases) {
        const std::string folder = at(c.what);
        ASSERT_EQ(makedir(folder), 0);
        write_test_file(folder + "/old.lmp", "o");
        // This failed look-up matters: it makes the listing be remembered without the new name. If
        // the change did not refresh it, the last look-up would again find nothing.
        EXPECT_EQ(find_file_anycase(folder + "/new.lmp"), "") << c.what;
        EXPECT_EQ(find_file_anycase(folder + "/OLD.LMP"), folder + "/old.lmp") << c.what;
        c.change(folder);
        EXPECT_EQ(find_file_anycase(folder + "/new.lmp"), folder + "/" + c.found) << c.what;
    }
}

TEST_F(Paths, FindFileInAnyCaseNeverAnswersWithAFileThatIsGone) {
    write_test_file(at("GONE.LMP"), "g");
    EXPECT_EQ(find_file_anycase(at("gone.lmp")), at("GONE.LMP"));
    ASSERT_EQ(::unlink(at("GONE.LMP").c_str()), 0);  // behind the player's back
    // The listing still holds the deleted name and was not refreshed, so the answer has to be
    // checked against the disk before it is given.
    EXPECT_EQ(find_file_anycase(at("gone.lmp")), "");
    // Of two names in other cases, the one still there.
    write_test_file(at("Two.lmp"), "a");
    write_test_file(at("TWO.LMP"), "b");
    note_file_change();
    // Either name is right, since it depends on the order of the listing. The test removes
    // whichever came first and expects the other.
    const std::string first = find_file_anycase(at("two.lmp"));
    ASSERT_TRUE(first == at("Two.lmp") || first == at("TWO.LMP")) << first;
    ASSERT_EQ(::unlink(first.c_str()), 0);
    EXPECT_EQ(find_file_anycase(at("two.lmp")), first == at("Two.lmp") ? at("TWO.LMP") : at("Two.lmp"));
}

TEST_F(Paths, FindFileInAnyCaseInTheCurrentFolderFollowsAChangeOfFolder) {
    ASSERT_EQ(makedir(at("one")), 0);
    ASSERT_EQ(makedir(at("two")), 0);
    write_test_file(at("one/Lump.Bin"), "1");
    write_test_file(at("two/LUMP.BIN"), "2");
    char start[PATH_MAX];
    ASSERT_NE(::getcwd(start, sizeof start), nullptr);
    ASSERT_EQ(::chdir(at("one").c_str()), 0);
    note_file_change();  // as the player does when it changes folder
    EXPECT_EQ(find_file_anycase("lump.bin"), "Lump.Bin");
    ASSERT_EQ(::chdir(at("two").c_str()), 0);
    // The same relative name now means another folder. Without this call the listing remembered
    // for the first one could still answer "Lump.Bin".
    note_file_change();
    EXPECT_EQ(find_file_anycase("lump.bin"), "LUMP.BIN");
    ASSERT_EQ(::chdir(start), 0);
}

TEST_F(Paths, ExtendFileKeepsPosition) {
    write_test_file(at("e.bin"), "ab");
    File* f = open_file(at("e.bin"), ACCESS_READ_WRITE);
    ASSERT_NE(f, nullptr);
    // A position that is neither the start nor the end shows that extending puts it back to where
    // it was.
    ASSERT_TRUE(file_seek(f, 1));
    extend_file(f, 5);
    EXPECT_EQ(file_length(f), 5);
    EXPECT_EQ(file_tell(f), 1);
    extend_file(f, 3);  // never shortens
    EXPECT_EQ(file_length(f), 5);
    close_file(f);
    // The length is given because the added bytes are zeros, at which a plain C string would end.
    EXPECT_EQ(read_test_file(at("e.bin")), std::string("ab\0\0\0", 5));
}

TEST_F(Paths, ListFolder) {
    write_test_file(at("GAME.RPG"), "");
    write_test_file(at("other.txt"), "");
    write_test_file(at(".dot"), "");
    write_test_file(at("h\xc3\xa9ros.rpg"), "");
    ASSERT_EQ(mkdir(at("Sub.rpg").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(at(".hidden_dir").c_str(), 0777), 0);
    ASSERT_EQ(symlink(tmp.path().c_str(), at("link").c_str()), 0);

    StrArray names;
    // The pattern ignores case, so "*.rpg" finds "GAME.RPG"; "Sub.rpg" is left out because files
    // were asked for.
    list_folder(root, "*.rpg", true, false, names);
    EXPECT_EQ(names.lbound(), -1);
    EXPECT_EQ(sorted(names), (std::vector<std::string>{"GAME.RPG", "h\xc3\xa9ros.rpg"}));  // names unchanged

    // "*.*" means all names, even "link", which has no dot. A link to a folder is listed among the
    // files.
    list_folder(root, "*.*", true, false, names);
    EXPECT_EQ(sorted(names), (std::vector<std::string>{"GAME.RPG", "h\xc3\xa9ros.rpg", "link", "other.txt"}));
    list_folder(root, "", true, true, names);
    // The four names above plus ".dot" make five, so the last index is 4.
    EXPECT_EQ(names.ubound(), 4);

    list_folder(root, "*", false, false, names);
    EXPECT_EQ(sorted(names), (std::vector<std::string>{"Sub.rpg"}));  // a link is not a sub-folder
    list_folder(root + "/", "*", false, true, names);
    EXPECT_EQ(sorted(names), (std::vector<std::string>{".hidden_dir", "Sub.rpg"}));

    // No match and a missing folder both empty the array, clearing the names from the previous
    // call.
    list_folder(root, "*.xyz", true, true, names);
    EXPECT_EQ(names.ubound(), -1);
    list_folder(at("missing"), "*", true, true, names);
    EXPECT_EQ(names.ubound(), -1);

    // Bytes 0x7f, 0x90 and 0xa0 each become "?", while 0xa1 and the two bytes of the accented
    // letter stay.
    EXPECT_EQ(replace_high_chars("h\xc3\xa9ros\x7f\x90\xa0\xa1~"), "h\xc3\xa9ros???\xa1~");
}

TEST_F(Paths, MakedirSucceedsOnlyForAFolder) {
    EXPECT_EQ(makedir(at("new")), 0);
    EXPECT_EQ(folder_exists(at("new")), -1);
    EXPECT_EQ(read_log(), "");
    // An existing folder counts as success: it is noted in the log but does not set
    // debug_log_errors, unlike the real failures below.
    EXPECT_EQ(makedir(at("new")), 0);
    EXPECT_EQ(read_log(), "makedir: " + at("new") + " already exists\r\n");
    EXPECT_FALSE(debug_log_errors);

    write_test_file(at("plain"), "x");
    EXPECT_EQ(makedir(at("plain")), 1);
    EXPECT_NE(read_log().find("Could not mkdir(" + at("plain") + "): File exists\r\n"), std::string::npos);
    // Missing parents are not created, so this fails as well.
    EXPECT_EQ(makedir(at("no/parent")), 1);
    EXPECT_TRUE(debug_log_errors);
}

TEST_F(Paths, RemoveAndRename) {
    remove_file(at("missing"));
    EXPECT_EQ(read_log(), "");
    write_test_file(at("a"), "A");
    EXPECT_EQ(rename_file(at("a"), at("b")), 0);
    EXPECT_EQ(read_test_file(at("b")), "A");
    // The source went with the first rename. The message reports the destination as existing (-1),
    // since "b" is still there from that rename.
    EXPECT_EQ(rename_file(at("a"), at("b")), 1);
    EXPECT_EQ(read_log(), "rename(" + at("a") + ", " + at("b") +
                              ") failed (dest exists=-1) Reason: No such file or directory\r\n");
    remove_file(at("b"));
    EXPECT_FALSE(test_file_exists(at("b")));
    remove_file(root);  // folders are not files
    EXPECT_EQ(folder_exists(root), -1);
}

TEST_F(Paths, TextFiles) {
    // Mixes the three line endings with trailing spaces and a last line without an ending. The
    // whole-file reader turns the endings into "\n", trims the spaces, keeps the blank line and
    // ends the last line; the first-line reader keeps its spaces.
    write_test_file(at("t.txt"), "one  \r\ntwo\rthree\n\nfour ");
    EXPECT_EQ(read_first_line(at("t.txt")), "one  ");
    EXPECT_EQ(read_text_file(at("t.txt")), "one\ntwo\nthree\n\nfour\n");
    EXPECT_EQ(read_first_line(at("missing")), "");
    EXPECT_EQ(read_text_file(at("missing")), "");
    write_test_file(at("empty.txt"), "");
    EXPECT_EQ(read_text_file(at("empty.txt")), "");

    // The old content is longer than the new, so bytes left over from it would show up in the
    // comparison.
    write_test_file(at("w.txt"), std::string(1000, 'o'));
    std::string text = "a\nb\n";
    EXPECT_TRUE(write_text_file_crlf(text, at("w.txt")));
    EXPECT_EQ(read_test_file(at("w.txt")), "a\r\nb\r\n");
    EXPECT_EQ(text, "a\nb\n");
    EXPECT_FALSE(test_file_exists(at("w.txt.tmp")));
}

TEST_F(Paths, FailedTextWriteKeepsTheOldFile) {
    expect_logged_errors();  // the failed write is logged
    write_test_file(at("w.txt"), "old\r\n");
    // The first write fails, before the old file has been replaced; the old text must survive and
    // the temporary file must be gone. Passing 0 afterwards turns the failure off again.
    fail_nth_file_write(1);
    EXPECT_FALSE(write_text_file_crlf("new\n", at("w.txt")));
    fail_nth_file_write(0);
    EXPECT_EQ(read_test_file(at("w.txt")), "old\r\n");
    EXPECT_FALSE(test_file_exists(at("w.txt.tmp")));
    EXPECT_TRUE(debug_log_errors);
}

TEST_F(Paths, WritableFolderProbe) {
    EXPECT_EQ(is_folder_writable(root), -1);
    StrArray names;
    list_folder(root, "*", true, true, names);
    EXPECT_EQ(names.ubound(), -1);  // the probe is gone
    EXPECT_EQ(is_folder_writable(at("missing")), 0);
    // A writable archinym.lmp does not stand in the way; the game tree below has a read-only one.
    write_test_file(at("archinym.lmp"), "x\r\n");
    EXPECT_EQ(is_folder_writable(root), -1);
}

// A file that happens to have the probe's name is neither opened nor deleted.
TEST_F(Paths, WritableProbeSparesAFileOfItsName) {
    // Seeding twice with the same number makes the probe draw the value used here, so its first
    // choice of name is already taken and it has to pick another.
    seed_mersenne_twister(99);
    const std::string taken = at("__testwrite_" + std::to_string(rand_below(100000)) + ".tmp");
    write_test_file(taken, "not ours");
    seed_mersenne_twister(99);
    EXPECT_EQ(is_folder_writable(root), -1);
    EXPECT_EQ(read_test_file(taken), "not ours");
    StrArray names;
    list_folder(root, "*", true, true, names);
    // One name is left, the file planted above.
    EXPECT_EQ(names.ubound(), 0);  // and the probe of another name is gone
}

// The tree the copy and delete routines are tried on: plain files, a
// dot-file, a UTF-8 name, a read-only archinym, a sub-folder tree, a link to a
// folder outside the tree and a link back up (a cycle when followed).
class GameTree : public Paths {
protected:
    void SetUp() override {
        Paths::SetUp();
        game = at("game");
        outside = at("outside");
        ASSERT_EQ(mkdir(game.c_str(), 0777), 0);
        ASSERT_EQ(mkdir(outside.c_str(), 0777), 0);
        write_test_file(outside + "/keep.txt", "keep");
        write_test_file(game + "/a.txt", "alpha");
        write_test_file(game + "/b.lmp", std::string(3000, 'b'));
        write_test_file(game + "/h\xc3\xa9ros.txt", "utf8");
        write_test_file(game + "/.hidden", "dot");
        write_test_file(game + "/archinym.lmp", "game\r\n");
        ASSERT_EQ(chmod((game + "/archinym.lmp").c_str(), 0444), 0);
        ASSERT_EQ(mkdir((game + "/sub").c_str(), 0777), 0);
        ASSERT_EQ(mkdir((game + "/sub/deeper").c_str(), 0777), 0);
        write_test_file(game + "/sub/c.bin", "cc");
        write_test_file(game + "/sub/deeper/d", "d");
        // Link targets are stored as text and resolved from the link's own folder: this one
        // reaches the folder beside the game, and ".." inside "sub" leads back to the game itself.
        ASSERT_EQ(symlink("../outside", (game + "/outlink").c_str()), 0);
        ASSERT_EQ(symlink("..", (game + "/sub/up").c_str()), 0);
    }
    std::string game, outside;
};

std::string link_target(const std::string& path) {
    char buf[256];
    // readlink adds no terminating zero, so the string is built from the returned length. A path
    // that is missing or not a link gives empty text.
    ssize_t n = readlink(path.c_str(), buf, sizeof buf);
    return n < 0 ? "" : std::string(buf, static_cast<size_t>(n));
}

TEST_F(GameTree, CopyDirectoryCopiesAllButHidden) {
    expect_logged_errors();  // copying into a missing folder is logged
    const std::string copy = at("copy");
    // Empty text means success; otherwise the result is the error message.
    EXPECT_EQ(copydirectory(game, copy, false), "");
    EXPECT_EQ(read_test_file(copy + "/a.txt"), "alpha");
    EXPECT_EQ(read_test_file(copy + "/b.lmp"), std::string(3000, 'b'));
    EXPECT_EQ(read_test_file(copy + "/h\xc3\xa9ros.txt"), "utf8");
    EXPECT_EQ(read_test_file(copy + "/archinym.lmp"), "game\r\n");
    // The source is read-only, so a copy that kept its permissions would fail here.
    EXPECT_EQ(can_write_file(copy + "/archinym.lmp"), -1);  // the copy is writable
    EXPECT_EQ(read_test_file(copy + "/sub/c.bin"), "cc");
    EXPECT_EQ(read_test_file(copy + "/sub/deeper/d"), "d");
    // The text of the link is copied, not what it leads to; following "up" would copy the tree
    // into itself without end.
    EXPECT_EQ(link_target(copy + "/outlink"), "../outside");  // copied as links
    EXPECT_EQ(link_target(copy + "/sub/up"), "..");
    EXPECT_FALSE(test_file_exists(copy + "/.hidden"));

    const std::string all = at("all");
    EXPECT_EQ(copydirectory(game, all, true), "");
    EXPECT_EQ(read_test_file(all + "/.hidden"), "dot");

    // The copy made just above is in the way: an existing destination is refused, not merged into.
    EXPECT_EQ(copydirectory(game, all, true), "copydirectory: Destination \"" + all + "\" must not already exist");
    EXPECT_EQ(copydirectory(game, at("no/such"), true), "copydirectory: Couldn't create \"" + at("no/such") + "\"");
}

TEST_F(GameTree, CopyDirectoryReportsAFailedCopy) {
    expect_logged_errors();  // the failed copy is logged
    fail_nth_file_write(3);
    std::string err = copydirectory(game, at("copy"), true);
    fail_nth_file_write(0);
    // Which file meets the third write depends on the listing order, so only the start of the
    // message is checked; rfind from position 0 tests for a prefix.
    EXPECT_EQ(err.rfind("copydirectory: Couldn't copy file \"" + at("copy") + "/", 0), 0u) << err;
}

// The tree holds a link to a folder beside it and one back up. Both must be removed as links, or
// the delete would empty "outside" or circle within the tree.
TEST_F(GameTree, DeleteFolderSparesWhatLinksPointAt) {
    delete_folder(game, true);
    EXPECT_EQ(folder_exists(game), 0);
    EXPECT_EQ(read_test_file(outside + "/keep.txt"), "keep");
    EXPECT_EQ(folder_exists(root), -1);
    EXPECT_FALSE(debug_log_errors);
}

// Files go, hidden ones included, but "sub" stays, so removing the folder itself fails and is
// logged.
TEST_F(GameTree, DeleteWithoutRecurseKeepsSubFolders) {
    delete_folder(game, false);
    EXPECT_EQ(folder_exists(game + "/sub"), -1);
    EXPECT_FALSE(test_file_exists(game + "/a.txt"));
    EXPECT_FALSE(test_file_exists(game + "/.hidden"));
    EXPECT_NE(read_log().find("Could not rmdir(" + game + "): Directory not empty"), std::string::npos);
}

TEST_F(GameTree, DeleteOfALinkRemovesOnlyTheLink) {
    // Here the link is the argument itself, not something met inside the tree, and it still must
    // not be entered.
    delete_folder(game + "/outlink", true);
    EXPECT_EQ(read_test_file(outside + "/keep.txt"), "keep");
    EXPECT_EQ(link_target(game + "/outlink"), "");
}

TEST_F(GameTree, FolderSizeDoesNotFollowLinks) {
    // The terms are the seven plain files, 3021 bytes in all, hidden and nested ones included. The
    // accented name holds "utf8", hence 4; links and folders add nothing.
    EXPECT_EQ(folder_size(game), 5 + 3000 + 4 + 3 + 6 + 2 + 1);
}

// The folder itself would accept new files; the read-only archinym.lmp decides the answer before a
// probe is tried.
TEST_F(GameTree, ReadOnlyArchinymMakesFolderUnwritable) {
    EXPECT_EQ(is_folder_writable(game), 0);
    StrArray names;
    list_folder(game, "__testwrite_*", true, true, names);
    EXPECT_EQ(names.ubound(), -1);  // no probe was made
}

TEST_F(GameTree, CopyFolderFilesTakesNoSubFolders) {
    const std::string flat = at("flat");
    ASSERT_EQ(makedir(flat), 0);
    copy_folder_files(game, flat, false);
    StrArray names;
    list_folder(flat, "*", true, true, names);
    // ".hidden" is missing because the flag was false, and "outlink" is present because a link
    // counts as a file even when it leads to a folder.
    EXPECT_EQ(sorted(names),
              (std::vector<std::string>{"a.txt", "archinym.lmp", "b.lmp", "h\xc3\xa9ros.txt", "outlink"}));
    // Hidden names are asked for too, so an empty answer shows that no sub-folder was made at all.
    list_folder(flat, "*", false, true, names);
    EXPECT_EQ(names.ubound(), -1);
}

}  // namespace

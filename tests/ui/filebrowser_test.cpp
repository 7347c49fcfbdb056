// filebrowser_test.cpp - listing folders for each kind of file, and the
// chooser driven by injected keys
#include "ui/filebrowser.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "foundation/reload.h"
#include "foundation/reloadnodes.h"
#include "gamedata/browseinfo.h"
#include "presentation/frame.h"
#include "presentation/bmpfiles.h"
#include "presentation/masterpalettes.h"
#include "support/dialogfixture.h"
#include "support/lumpbuilder.h"
#include "ui/uihooks.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEsc = 1, kBackspace = 14, kEnter = 28, kCtrl = 100 /* left Ctrl */, kH = 35, kDown = 80;

// The 80-byte browse.txt record: the long name at word 0, the about line at
// word 20, each a length word and the characters in order.
std::string browse_record(const std::string& name, const std::string& about) {
    // The record is 40 words of two bytes. The name's characters start at byte 2 and the about
    // line's at byte 42, so a text passed in must keep to 38 characters to stay within its half.
    std::string r(80, '\0');
    auto put = [&r](size_t word, const std::string& text) {
        // The length fills the low byte of its word; the high byte keeps the zero the record was
        // made with.
        r[word * 2] = static_cast<char>(text.size());
        for (size_t i = 0; i < text.size(); ++i) r[word * 2 + 2 + i] = text[i];
    };
    put(0, name);
    put(20, about);
    return r;
}

// A lumped game of the lumps given, with a big lump after them.
std::string game_bytes(const std::string& browse_lump) {
    std::string bytes;
    // An empty argument leaves the lump out entirely. That differs from a record with an empty
    // name, which is still 80 bytes long.
    if (!browse_lump.empty()) bytes += lump_entry("BROWSE.TXT", browse_lump);
    bytes += lump_entry("ARCHINYM.LMP", "quest\nVantor\n");
    bytes += lump_entry("QUEST.GEN", std::string(1000, '\x01'));
    return bytes;
}

// Gives each test a games folder to list and a scratch folder for extracted lumps. The browser's
// last folder and tmpdir are globals, so they are saved before they are changed and put back
// afterwards; otherwise one test's folder would become the next one's starting point.
class FileBrowser : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Names and about lines of games come to the browser through this hook. TearDown resets
        // the hooks.
        ui_hooks.browse_info = get_browse_info;
        saved_last = browse_last_folder;
        saved_tmpdir = tmpdir;
        tmpdir = folder("scratch");
        games = folder("games");
    }
    void TearDown() override {
        browse_last_folder = saved_last;
        tmpdir = saved_tmpdir;
        reset_ui_hooks();
        // enter_folder fills saved_cwd, so an empty string means that the test stayed where it
        // was.
        if (!saved_cwd.empty()) fs::current_path(saved_cwd);
        DialogTest::TearDown();
    }
    // A folder inside the test's own, ending in "/".
    std::string folder(const std::string& name) {
        // Missing parents are made too, so folder("a/b") also creates "a". The closing slash lets
        // callers append a file name directly.
        fs::create_directories(tmp.file(name));
        return tmp.file(name) + "/";
    }
    // Fills in by hand the state browse_list_folder needs, so that listing can be tested without
    // opening the chooser.
    BrowseState state_for(int kind, const std::string& nowdir, const std::string& fmask = "") {
        BrowseState br;
        br.kind = kind;
        br.nowdir = nowdir;
        br.fmask = fmask;
        br.tmp = tmpdir;
        br.rows = kind == kBrowseGame ? 16 : 17;
        // The headers contain zero bytes, so the length of 7 must be given; without it the string
        // would end after three bytes.
        br.mas_header = std::string("\xFD\x0D\x9E\x00\x00\x00\x06", 7);
        br.older_mas_header = std::string("\xFD\xD9\x9E\x00\x00\x00\x07", 7);
        return br;
    }
    // The rows below the drive, root and path rows, as "kind caption".
    static std::vector<std::string> listed(const BrowseState& br, const std::vector<BrowseEntry>& entries) {
        std::vector<std::string> out;
        // br.last is the index of the last row and is itself included, hence the <=.
        for (int i = 0; i <= br.last; ++i) {
            const BrowseEntry& e = entries[size_t(i)];
            if (e.kind == kEntrySubfolder || e.kind == kEntryFile || e.kind == kEntryUnselectable)
                out.push_back(std::to_string(e.kind) + " " + e.caption);
        }
        return out;
    }
    // The search goes by file name, since a game's caption may be its long name. The pointer leads
    // into the vector and must not be used after the next listing refills it; a name that is
    // absent gives null.
    static const BrowseEntry* find_entry(const std::vector<BrowseEntry>& entries, const std::string& filename) {
        for (const BrowseEntry& e : entries)
            if (e.filename == filename) return &e;
        return nullptr;
    }
    void enter_folder(const std::string& path) {
        // Must be read before the move, as TearDown returns to this path.
        saved_cwd = fs::current_path().string();
        fs::current_path(path);
    }

    std::string games;
    std::string saved_last, saved_tmpdir, saved_cwd;
};

// ---- Listing --------------------------------------------------------------------

TEST_F(FileBrowser, GamesListPathThenSubFoldersThenGamesByName) {
    // The files are made out of order and in mixed case, so that the listing has to sort them
    // without regard to case: A, b, c.
    write_test_file(games + "b.rpg", game_bytes(""));
    write_test_file(games + "A.rpg", game_bytes(""));
    fs::create_directories(games + "c.rpgdir");
    // With this lump inside, c.rpgdir is expected among the games as kind 3 and not among the sub
    // folders as kind 2.
    write_test_file(games + "c.rpgdir/archinym.lmp", "quest\n");
    fs::create_directories(games + "Saves.saves");
    fs::create_directories(games + "junk.tmp");
    fs::create_directories(games + "sub");
    write_test_file(games + ".hidden.rpg", game_bytes(""));
    write_test_file(games + "notes.txt", "not a game");

    BrowseState br = state_for(kBrowseGame, games, "*.rpg");
    std::vector<BrowseEntry> entries;
    browse_list_folder(br, entries);

    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0].kind, kEntryDrive);
    EXPECT_EQ(entries[0].filename, "/");
    EXPECT_EQ(entries[1].kind, kEntryRoot);
    std::string path = "/";
    // Rows 0 and 1 are the drive and the root. After them comes one row per folder on the way
    // down, with its slash, so joining them must give the full path.
    size_t row = 2;
    for (; row < entries.size() && entries[row].kind == kEntryPathFolder; ++row) path += entries[row].filename;
    EXPECT_EQ(path, games) << "the path rows spell the folder";
    // Kind 2 is a sub folder and 3 a file. The save folder, the .tmp folder, the hidden game and
    // the text file are all left out here.
    EXPECT_EQ(listed(br, entries), (std::vector<std::string>{"2 sub/", "3 A.rpg", "3 b.rpg", "3 c.rpgdir"}));
    EXPECT_EQ(entries[size_t(br.cursor)].filename, "A.rpg") << "the cursor starts on the first game";
    EXPECT_EQ(br.drives, 1);

    // The same state is listed again, so the rows of the first listing must be replaced and not
    // added to. The dot sorts before the letters, which puts the hidden game first.
    br.show_hidden = true;
    browse_list_folder(br, entries);
    EXPECT_EQ(listed(br, entries),
              (std::vector<std::string>{"2 sub/", "3 .hidden.rpg", "3 A.rpg", "3 b.rpg", "3 c.rpgdir"}));

    // What counts as a folder depends on the kind: Saves.saves and c.rpgdir become ordinary
    // folders here, while junk.tmp stays out.
    BrowseState reld = state_for(kBrowseReload, games);
    browse_list_folder(reld, entries);
    EXPECT_NE(find_entry(entries, "Saves.saves/"), nullptr) << "save folders are listed for tree documents";
    EXPECT_NE(find_entry(entries, "c.rpgdir/"), nullptr) << "a game folder is a plain folder for other kinds";
    EXPECT_EQ(find_entry(entries, "junk.tmp/"), nullptr);
}

TEST_F(FileBrowser, GamesShowTheirLongNamesAndAboutLines) {
    // This game's caption starts with Z, so it must move from first to last: the order follows the
    // captions and not the file names.
    write_test_file(games + "a.rpg", game_bytes(browse_record("Zither Quest", "A tale of strings")));
    write_test_file(games + "b.rpg", game_bytes(""));  // after a, so a left-over browse.txt would name it
    fs::create_directories(games + "c.rpgdir");
    write_test_file(games + "c.rpgdir/archinym.lmp", "quest\n");
    // The folder holds the lump under an upper-case name, and the long name must be found all the
    // same.
    write_test_file(games + "c.rpgdir/BROWSE.TXT", browse_record("Copper Hills", ""));
    write_test_file(games + "d.rpg", game_bytes(browse_record("", "nameless")));

    BrowseState br = state_for(kBrowseGame, games, "*.rpg");
    std::vector<BrowseEntry> entries;
    browse_list_folder(br, entries);

    EXPECT_EQ(listed(br, entries),
              (std::vector<std::string>{"3 b.rpg", "3 Copper Hills", "3 d.rpg", "3 Zither Quest"}));
    EXPECT_EQ(find_entry(entries, "a.rpg")->about, "A tale of strings");
    EXPECT_EQ(find_entry(entries, "b.rpg")->about, "");
    EXPECT_EQ(find_entry(entries, "d.rpg")->about, "nameless") << "no long name: the file name stays";
    EXPECT_FALSE(test_file_exists(tmpdir + "browse.txt")) << "the extracted copy is deleted";
}

TEST_F(FileBrowser, SoundEffectsOverTheSizeLimitCannotBeChosenUnlessWav) {
    // 600000 bytes is over the limit of 500kB. The .wav has the same size, so the two differ in
    // their type alone.
    write_test_file(games + "big.ogg", std::string(600000, 'o'));
    write_test_file(games + "big.wav", std::string(600000, 'w'));
    write_test_file(games + "small.ogg", std::string(1000, 'o'));
    // A well-formed music mark, but of a type that the sound effect list does not show.
    write_test_file(games + "tune.mid", "MThd" + std::string(20, '\0'));
    BrowseState br = state_for(kBrowseSfx, games);
    std::vector<BrowseEntry> entries;
    browse_list_folder(br, entries);

    // Kind 6 is a file that cannot be chosen. It comes after the files that can, although big.ogg
    // would sort first by name.
    EXPECT_EQ(listed(br, entries), (std::vector<std::string>{"3 big.wav", "3 small.ogg", "6 big.ogg"}));
    EXPECT_EQ(find_entry(entries, "big.ogg")->about, "File is too large (limit 500kB)");
}

TEST_F(FileBrowser, MusicFilesAreCheckedByTheirMarks) {
    // The bad files either carry another mark or end too early: "MT" has two bytes where "MThd"
    // needs four, and "CBM" lacks the last letter of "CBMF". Short files matter because the check
    // must not read past their end.
    struct Case { const char* name; std::string bytes; bool good; };
    const Case cases[] = {
        {"good.mid", "MThd" + std::string(10, '\0'), true},
        {"bad.mid", "MTrk" + std::string(10, '\0'), false},
        {"short.mid", "MT", false},
        {"good.xm", "Extended Module: song", true},
        {"bad.xm", "Extended Modul", false},
        {"good.trm", "CBMF....", true},
        {"bad.trm", "CBM", false},
        {"any.ogg", "", true},  // not read
    };
    for (const Case& c : cases) write_test_file(games + c.name, c.bytes);
    BrowseState br = state_for(kBrowseMusic, games);
    std::vector<BrowseEntry> entries;
    browse_list_folder(br, entries);
    // Bad files stay in the list with a reason beside them, so an entry must be found for every
    // case.
    for (const Case& c : cases) {
        const BrowseEntry* e = find_entry(entries, c.name);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->kind, c.good ? kEntryFile : kEntryUnselectable) << c.name;
        EXPECT_EQ(e->about, c.good ? "" : "Not a valid music file") << c.name;
    }
}

TEST_F(FileBrowser, TreeDocumentsAreDescribedByTheirRootNode) {
    // The lambda returns nothing, which ASSERT_TRUE requires. A failure inside it leaves the
    // lambda and not the test.
    auto write_doc = [this](const std::string& name, const char* root) {
        ReloadDocument* doc = CreateDocument();
        SetRootNode(doc, CreateNode(doc, root));
        ASSERT_TRUE(SerializeBin(games + name, doc));
        FreeDocument(doc);
    };
    write_doc("slot1.rsav", "rsav");
    write_doc("tools.editor", "editor");
    write_doc("other.reld", "things");
    // This file and bare.reld both have a root without a name. The description of this one can
    // therefore come from its file name alone.
    write_doc("slicetree_3.reld", "");
    write_doc("bare.reld", "");
    write_test_file(games + "plain.reld", "not a document");
    // The mark is right but the file ends one byte later, so it passes the header check and then
    // fails to load. plain.reld fails at the header, hence the two different messages.
    write_test_file(games + "cut.reld", "RELD\x01");

    BrowseState br = state_for(kBrowseReload, games);
    std::vector<BrowseEntry> entries;
    browse_list_folder(br, entries);
    struct Case { const char* name; int kind; const char* about; };
    const Case cases[] = {
        {"slot1.rsav", kEntryFile, "TORVANEL Save-game"},
        {"tools.editor", kEntryFile, "TORVANEL editor definition file"},
        {"other.reld", kEntryFile, "RELOAD document (things)"},
        {"slicetree_3.reld", kEntryFile, "Saved slice collection"},
        {"bare.reld", kEntryFile, "RELOAD document"},
        {"plain.reld", kEntryUnselectable, "Has no RELOAD file header."},
        {"cut.reld", kEntryUnselectable, "Reload document not loadable."},
    };
    for (const Case& c : cases) {
        const BrowseEntry* e = find_entry(entries, c.name);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->kind, c.kind) << c.name;
        EXPECT_EQ(e->about, c.about) << c.name;
    }
    expect_logged_errors();  // the cut document is reported as it is read
}

TEST_F(FileBrowser, PicturesAndPalettesByTheirForm) {
    // One 320 x 200 picture of 8 bits is listed under three kinds: good as a screen and as a
    // palette, too deep as a small picture.
    Frame* f = frame_new(320, 200, 1, true);
    bmp_write_8(games + "screen.bmp", f, MasterPalette{});
    frame_unload(&f);
    write_test_file(games + "broken.bmp", "BM not really");
    // std.mas and old.mas begin with the two headers that state_for puts in the state, and are
    // told apart by them. The 20 zero bytes of bad.mas match neither.
    write_test_file(games + "std.mas", std::string("\xFD\x0D\x9E\x00\x00\x00\x06", 7) + std::string(1536, '\0'));
    write_test_file(games + "old.mas", std::string("\xFD\xD9\x9E\x00\x00\x00\x07", 7) + std::string(1792, '\0'));
    write_test_file(games + "bad.mas", std::string(20, '\0'));

    std::vector<BrowseEntry> entries;
    BrowseState screen = state_for(kBrowseScreenBmp, games, "*.bmp");
    browse_list_folder(screen, entries);
    EXPECT_EQ(find_entry(entries, "screen.bmp")->kind, kEntryFile);
    EXPECT_EQ(find_entry(entries, "screen.bmp")->about, "320*200 pixels, 8-bit color");
    EXPECT_EQ(find_entry(entries, "broken.bmp")->kind, kEntryUnselectable);
    EXPECT_EQ(find_entry(entries, "broken.bmp")->about, "Invalid BMP file");

    BrowseState small = state_for(kBrowseSmallBmp, games, "*.bmp");
    browse_list_folder(small, entries);
    EXPECT_EQ(find_entry(entries, "screen.bmp")->kind, kEntryUnselectable) << "8 bits is too deep";

    // No mask is given, so the kind alone decides: both .mas files and .bmp pictures are listed as
    // sources of a palette.
    BrowseState pal = state_for(kBrowseMasterPal, games);
    browse_list_folder(pal, entries);
    EXPECT_EQ(find_entry(entries, "std.mas")->about, "MAS format");
    EXPECT_EQ(find_entry(entries, "old.mas")->about, "MAS format (Huesmith)");
    EXPECT_EQ(find_entry(entries, "bad.mas")->kind, kEntryUnselectable);
    EXPECT_EQ(find_entry(entries, "bad.mas")->about, "Not a valid MAS file");
    EXPECT_EQ(find_entry(entries, "screen.bmp")->kind, kEntryFile);
    EXPECT_EQ(find_entry(entries, "screen.bmp")->about, "8-bit color BMP");
    expect_logged_errors();  // the broken picture may be noted as it is read
}

TEST_F(FileBrowser, ScriptTextsAreListedOnlyWhenTheyIncludeTheDefinitions) {
    // The include is found after a comment line, with leading spaces, in mixed case and with CR LF
    // line ends.
    write_test_file(games + "game.txt", "# my scripts\r\n  Include plotscr.VLD\r\nscript, go, begin\r\n");
    write_test_file(games + "notes.txt", "include other.vld\n");
    write_test_file(games + "late.txt", std::string(40, '\n') + "include plotscr.vld\n");
    // The content "x" includes nothing, so .vl and .vls files are accepted by their extension.
    write_test_file(games + "game.vl", "x");
    write_test_file(games + "game.vls", "x");
    BrowseState br = state_for(kBrowseScripts, games);
    std::vector<BrowseEntry> entries;
    browse_list_folder(br, entries);
    EXPECT_EQ(listed(br, entries), (std::vector<std::string>{"3 game.txt", "3 game.vl", "3 game.vls"}));
}

TEST_F(FileBrowser, ListsEveryFileOfABigFolder) {
    // Counting from 1000 keeps every number at four digits, so the order by name is the order by
    // number and the first and last rows can be named.
    for (int i = 0; i < 600; ++i) write_test_file(games + "f" + std::to_string(1000 + i) + ".dat", "");
    BrowseState br = state_for(kBrowseAny, games, "*.dat");
    std::vector<BrowseEntry> entries;
    browse_list_folder(br, entries);
    const std::vector<std::string> rows = listed(br, entries);
    ASSERT_EQ(rows.size(), 600u);
    EXPECT_EQ(rows.front(), "3 f1000.dat");
    EXPECT_EQ(rows.back(), "3 f1599.dat");
}

TEST_F(FileBrowser, AnUnreadableFolderLeavesTheDriveAlone) {
    // Permissions do not stop root, so the folder would be listed and the checks below would fail.
    if (geteuid() == 0) GTEST_SKIP() << "root reads any folder";
    const std::string locked = folder("locked");
    fs::permissions(locked, fs::perms::none);
    BrowseState br = state_for(kBrowseAny, locked);
    std::vector<BrowseEntry> entries;
    browse_list_folder(br, entries);
    // Given back as soon as the listing is done, so that whatever runs afterwards can enter the
    // folder again.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(br.alert, "Disk not readable");
    EXPECT_EQ(br.nowdir, "");
    // The path rows are gone too, not just the files: with nowdir empty, row 0 is all that
    // remains.
    EXPECT_EQ(br.last, 0) << "only the drive is left";
    EXPECT_EQ(entries[0].kind, kEntryDrive);
}

TEST_F(FileBrowser, StrangeEntriesAreListedOrSkippedWithoutHarm) {
    // The target is never created. The link matches the mask and must still be missing from the
    // list.
    fs::create_symlink(games + "nowhere.rpg", games + "broken.rpg");
    write_test_file(games + "caf\xE9.rpg", "");                         // not UTF-8
    // 251 characters and the extension make 255 bytes.
    write_test_file(games + std::string(251, 'x') + ".rpg", "");      // the longest name a folder takes
    fs::create_directories(games + "linked");
    fs::create_symlink(games + "linked", games + "tolinked");
    // The mask is in upper case and the files are in lower case, so matching has to ignore case.
    BrowseState br = state_for(kBrowseAny, games, "*.RPG");
    std::vector<BrowseEntry> entries;
    browse_list_folder(br, entries);
    // A link to a folder counts as a folder and keeps the link's own name.
    EXPECT_EQ(listed(br, entries), (std::vector<std::string>{"2 linked/", "2 tolinked/", "3 caf\xE9.rpg",
                                                             "3 " + std::string(251, 'x') + ".rpg"}));
}

// ---- The chooser -----------------------------------------------------------------

TEST_F(FileBrowser, EnterChoosesTheGameAndEscRemembersTheFolder) {
    write_test_file(games + "A.rpg", game_bytes(""));
    fs::create_directories(games + "sub");
    write_test_file(games + "sub/inner.rpg", game_bytes(""));

    std::string start;
    bool fade = false;
    // start is empty, so the chooser opens in the last folder used.
    browse_last_folder = games;
    // browse_files returns only when the player is done, so the keys have to be queued before the
    // call.
    press({kEnter});
    EXPECT_EQ(browse_files(kBrowseGame, start, "*.rpg", tmpdir, fade, "game_browse_rpg"), games + "A.rpg");
    EXPECT_EQ(start, games + "A.rpg");

    // Up from the first game to "sub/", into it, and out with Esc.
    start = games;
    // 72 is Up. The cursor opens on A.rpg, and the row above it is "sub/".
    press({72});
    press({kEnter});
    press({kEsc});
    EXPECT_EQ(browse_files(kBrowseGame, start, "*.rpg", tmpdir, fade, "game_browse_rpg"), "");
    // Esc returns an empty string, yet start still receives the folder the player had reached. The
    // next call depends on that folder being remembered as well.
    EXPECT_EQ(start, games + "sub/");

    std::string again;
    press({kEnter});
    EXPECT_EQ(browse_files(kBrowseGame, again, "*.rpg", tmpdir, fade, "game_browse_rpg"), games + "sub/inner.rpg")
        << "the next call starts where the last was left";

    // Without the closing slash the last part is taken as an entry to put the cursor on. The
    // chooser opens in games with "sub" under the cursor, which is why one Enter is needed to go
    // in.
    std::string folder_default = games + "sub";  // a folder named like a file
    press({kEnter});  // into the folder the cursor starts on
    press({kEsc});
    browse_files(kBrowseGame, folder_default, "*.rpg", tmpdir, fade, "");
    EXPECT_EQ(folder_default, games + "sub/");
}

TEST_F(FileBrowser, ATypedLetterMovesToTheNextEntryStartingWithIt) {
    for (const char* name : {"alpha.txt", "Mango.txt", "melon.txt", "zeta.txt"}) write_test_file(games + name, "");
    std::string start = games;
    bool fade = false;
    // The cursor starts on alpha.txt. The first m finds Mango.txt, the second searches on from
    // there and finds melon.txt.
    type(u"m");
    type(u"m");
    press({kEnter});
    EXPECT_EQ(browse_files(kBrowseAny, start, "*.txt", tmpdir, fade, ""), games + "melon.txt");

    // Nothing after zeta.txt starts with M, so the search must wrap to the top. It stops at
    // Mango.txt, which comes before melon.txt.
    start = games + "zeta.txt";  // the cursor on that file; the search goes round
    type(u"M");
    press({kEnter});
    EXPECT_EQ(browse_files(kBrowseAny, start, "*.txt", tmpdir, fade, ""), games + "Mango.txt");
}

TEST_F(FileBrowser, BackspaceGoesUpToTheParentAndStopsAtTheRoot) {
    const std::string deep = folder("a/b");
    std::string start = deep;
    bool fade = false;
    press({kBackspace});
    press({kEsc});
    EXPECT_EQ(browse_files(kBrowseAny, start, "", tmpdir, fade, ""), "");
    EXPECT_EQ(start, tmp.file("a/"));

    // The root has no parent: Backspace must leave the folder as it is, without an empty path or
    // an error.
    start = "/";
    press({kBackspace});
    press({kEsc});
    browse_files(kBrowseAny, start, "", tmpdir, fade, "");
    EXPECT_EQ(start, "/");
}

TEST_F(FileBrowser, CtrlHShowsHiddenFiles) {
    write_test_file(games + ".secret.rpg", game_bytes(""));
    write_test_file(games + "visible.rpg", game_bytes(""));
    std::string start = games;
    bool fade = false;
    // Both keys are in one step, so H is read while Ctrl is down.
    press({kCtrl, kH});
    // After the new listing the cursor is on the first game, now the hidden one. Had Ctrl+H done
    // nothing, this Enter would have chosen visible.rpg.
    press({kEnter});
    EXPECT_EQ(browse_files(kBrowseGame, start, "*.rpg", tmpdir, fade, ""), games + ".secret.rpg");
}

TEST_F(FileBrowser, UnselectableFilesAndFoldersAreNotChosen) {
    write_test_file(games + "big.ogg", std::string(600000, 'o'));
    // A full path opens the file's folder with the cursor on the file, even if it cannot be
    // chosen. Enter then has to be ignored, or the call would return this path.
    std::string start = games + "big.ogg";
    bool fade = false;
    press({kEnter});  // nothing
    press({kDown});   // round to the drive
    press({kEsc});
    EXPECT_EQ(browse_files(kBrowseSfx, start, "", tmpdir, fade, ""), "");
    // The cursor was on the drive when Esc came, but moving over a row does not enter it, so the
    // folder is still games.
    EXPECT_EQ(start, games);
}

TEST_F(FileBrowser, GameScreenShowsTheFileNameAndTheVersionBar) {
    write_test_file(games + "A.rpg", game_bytes(browse_record("Amber Road", "Walk it")));
    std::string start = games;
    bool fade = true;
    press({kEsc});
    browse_files(kBrowseGame, start, "*.rpg", tmpdir, fade, "");
    // The flag goes in as true and comes back false, which tells the caller that the fade has been
    // done.
    EXPECT_FALSE(fade);
    ASSERT_FALSE(shown().empty());
    const TestPresent& p = shown().front();
    // The test's UI colours are 100 plus the word's number, so 102 is colour 2 and the text's 101
    // is colour 1.
    EXPECT_EQ(pixel(p, 1, 193), 102) << "the version bar in UI colour 2";
    EXPECT_GT(text_chars_at(p, 8, 190, 101), 10) << "its text in UI colour 1";
    // This is y 178, under the 16 rows of the game list. The about line belongs to the entry under
    // the cursor, here the one game in the folder.
    EXPECT_GT(text_chars_at(p, 8, 16 * 9 + 34, kTestTextColour), 0) << "the about line under the list";
}

}  // namespace

// futureformat_test.cpp - the signs of a game made with a newer kit, the one
// warning screen, the script-package notices and the editor's test runs
#include "gamedata/futureformat.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/buildversion.h"
#include "foundation/gamestate.h"
#include "foundation/services.h"
#include "gamedata/binsize.h"
#include "presentation/gfxbackend.h"
#include "presentation/videopages.h"
#include "support/dialogfixture.h"
#include "support/exitguard.h"
#include "support/gamecheckfiles.h"
#include "support/testgame.h"
#include "ui/dialogs.h"

namespace {

// Checks check_future_format, which looks for things in a game that this build does not know: a
// longer binsize.bin, larger records, unknown fix bits, too many elements or newer script
// packages. The first four lead to one warning screen per game, script packages to a notification,
// and under the editor a hook is called instead of the screen. Tests read the outcome from the
// log, the recorded messages and the presented frames. The game last warned about is remembered
// beyond a single test, so the fixture forgets it before and after each one.
constexpr int kEsc = 1, kEnter = 28;
constexpr int kQuietSteps = 24;  // a notification reads no key in its first 25 frames

constexpr int kAnswerKey = 30;  // A: no key a notification reads

int editor_mismatches = 0;
// Takes the place of the hook for an editor mismatch. It returns, so a test can go on and count
// how often it was called.
void count_editor_mismatch() { ++editor_mismatches; }

// A warning screen waits for a key between frames; each wait is answered.
int key_waits = 0;
void answer_key_wait() {
    ++key_waits;
    testgfx_press_key(kAnswerKey);
}

// Moves on by one character after a hit, so overlapping matches count too: "aa" is found twice in
// "aaa".
size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class FutureFormat : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        saved_gamefile = gamefile;
        saved_tmpdir = tmpdir;
        game = make_test_game(tmp.file("game"));
        gamefile = game.folder;
        tmpdir = tmp.file("temp/");
        // tmpdir names a folder inside the test's own one that does not exist yet.
        std::filesystem::create_directories(tmpdir);
        forget_unsupported_warning();
        editor_mismatches = 0;
        key_waits = 0;
        // Without an answer to each poll the warning screen would wait for a key forever.
        gfx_backend_slots.io_pollkeyevents = answer_key_wait;
        // Taken last, so that nothing logged while setting up turns up in the first new_log.
        log_seen = read_log().size();
    }
    void TearDown() override {
        // Reset for every test, since one left in editor mode would get the hook instead of
        // screens in the tests after it.
        running_as_slave = false;
        gamefile = saved_gamefile;
        tmpdir = saved_tmpdir;
        forget_unsupported_warning();
        DialogTest::TearDown();
    }
    // What was logged since the last look (the start-up lines of the
    // backend left out), with plain line ends.
    std::string new_log() {
        const std::string all = read_log();
        std::string lines;
        for (size_t i = log_seen; i < all.size(); ++i)
            if (all[i] != '\r') lines += all[i];
        // Each call uses up what it returns, so tests also call it just to drop earlier lines.
        log_seen = all.size();
        return lines;
    }
    // The warning screens drawn, by their text.
    std::vector<std::string> warnings() const {
        // Notifications may be recorded in the same list; the title picks out the warning screens.
        std::vector<std::string> found;
        for (const std::string& m : notices->messages)
            if (m.find("Unsupported RPG File") != std::string::npos) found.push_back(m);
        return found;
    }
    std::string fixbits_path() const { return game.folder + "fixbits.bin"; }

    TestGame game;
    std::string saved_gamefile, saved_tmpdir;
    size_t log_seen = 0;
};

TEST_F(FutureFormat, ACurrentGameIsSilent) {
    check_future_format();
    EXPECT_EQ(new_log(), "");
    EXPECT_TRUE(notices->messages.empty());
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(gen[genNumElements], 16);
}

TEST_F(FutureFormat, TheWarningScreen) {
    warn_unsupported_rpg();
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_EQ(warnings()[0], "${K113}Unsupported RPG File ${K-1}\n\nThis game has features that are not supported "
                             "in this version of the TORVANEL. Download the latest version at " +
                                 download_site() +
                                 "\nPress any key to continue, but be aware that some things might not work "
                                 "right...");
    EXPECT_FALSE(download_site().empty());
    EXPECT_EQ(key_waits, 1) << "the screen waits for a key";
    ASSERT_FALSE(shown().empty()) << "page 0 is presented";
    EXPECT_EQ(pixel(shown()[0], 5, 5), 100) << "cleared to the UI background colour";
    EXPECT_EQ(new_log(), "Unsupported RPG file!\n");
}

TEST_F(FutureFormat, ALongBinsizeFileWarnsAndComparesNoSize) {
    // 14 entries: the stored enemy size would warn if it were compared.
    std::string sizes(28, '\0');
    // Entry 11, little-endian: bytes 22 and 23 make 0x0320 = 800, more than the current 736.
    sizes[2 * binDT1] = char(0x20);
    sizes[2 * binDT1 + 1] = char(0x03);
    write_test_file(game.folder + "binsize.bin", sizes);
    check_future_format();
    const std::string log = new_log();
    EXPECT_NE(log.find("binsize.bin length 28\n"), std::string::npos) << log;
    // The length is sign enough. With an unknown layout the entries are not trusted, so no size
    // line may appear.
    EXPECT_EQ(log.find("getbinsize("), std::string::npos) << log;
    EXPECT_EQ(warnings().size(), 1u);
}

TEST_F(FutureFormat, AStoredRecordLargerThanOursWarns) {
    set_binsize(binDT1, 800);
    check_future_format();
    EXPECT_EQ(new_log(), "getbinsize(11) = 800, but curbinsize = 736\nUnsupported RPG file!\n");
    EXPECT_EQ(warnings().size(), 1u);
}

TEST_F(FutureFormat, UnknownFixBits) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string log;  // the fix-bit lines
    };
    // Bit numbers are byte * 8 + bit: 65535 * 8 + 7 = 524287, the next byte starts at 524288, and
    // 0x0A in byte 199999 sets bits 1 and 3, which are 1599993 and 1599995. A check that lost its
    // place between blocks would report other numbers.
    std::string far_bits(200000, '\0');
    far_bits[65535] = char(0x80);   // the last byte of the first block read
    far_bits[65536] = char(0x01);   // the first of the next
    far_bits[199999] = char(0x0A);  // two bits in the file's last byte
    // Bits 0 to 23 are known, so three full bytes are silent and the lowest bit of the fourth is
    // the first to be reported.
    const Case cases[] = {
        {"bit 23 in 3 bytes", std::string("\xFF\xFF\xFF", 3), ""},
        {"bit 24 in 4 bytes", std::string("\xFF\xFF\xFF\x01", 4), "Unknown fixbit 24 set\n"},
        {"bits across blocks", far_bits,
         "Unknown fixbit 524287 set\nUnknown fixbit 524288 set\nUnknown fixbit 1599993 set\n"
         "Unknown fixbit 1599995 set\n"},
        {"an empty file", "", ""},
    };
    for (const Case& c : cases) {
        write_test_file(fixbits_path(), c.bytes);
        // All cases use the same game file, and without this just the first one with a sign would
        // warn.
        forget_unsupported_warning();
        notices->messages.clear();
        new_log();
        check_future_format();
        std::string log = new_log();
        const size_t warned = count_of(log, "Unsupported RPG file!\n");
        // Takes out the 22-character warning lines, already counted, so the fix-bit lines can be
        // compared wherever the warning fell among them.
        for (size_t at; (at = log.find("Unsupported RPG file!\n")) != std::string::npos;) log.erase(at, 22);
        EXPECT_EQ(log, c.log) << c.what;
        EXPECT_EQ(warned, c.log.empty() ? 0u : 1u) << c.what;
        EXPECT_EQ(warnings().size(), warned) << c.what;
    }
}

TEST_F(FutureFormat, TwoSignsGiveTwoLinesAndOneScreen) {
    // The sizes are looked at before the fix bits, so the screen belongs to the record size. The
    // fix bit still gets its own line, but no second warning.
    set_binsize(binITM, 500);
    set_fixbit(30, 1);
    check_future_format();
    EXPECT_EQ(new_log(),
              "getbinsize(12) = 500, but curbinsize = 420\nUnsupported RPG file!\nUnknown fixbit 30 set\n");
    EXPECT_EQ(warnings().size(), 1u);
}

TEST_F(FutureFormat, ElementCountIsCappedAt64) {
    struct Case {
        int stored, after;
        bool warns;
    };
    // 64 is the largest count allowed and 65 the first to be cut. The cut is made in gen itself,
    // so code that runs later sees the lower number.
    const Case cases[] = {{100, 64, true}, {65, 64, true}, {64, 64, false}, {1, 1, false}};
    for (const Case& c : cases) {
        gen[genNumElements] = c.stored;
        forget_unsupported_warning();
        notices->messages.clear();
            check_future_format();
        EXPECT_EQ(gen[genNumElements], c.after) << c.stored;
        EXPECT_EQ(warnings().size(), c.warns ? 1u : 0u) << c.stored;
    }
    // The log is read once for all four cases, and two of them warn.
    EXPECT_EQ(count_of(new_log(), "Unsupported RPG file!\n"), 2u);
}

TEST_F(FutureFormat, OneWarningPerGameFilePerRun) {
    warn_unsupported_rpg();
    warn_unsupported_rpg();
    EXPECT_EQ(warnings().size(), 1u);
    // Nothing exists at this path; the changed name alone makes it another game.
    gamefile = tmp.file("another.rpg");
    warn_unsupported_rpg();
    EXPECT_EQ(warnings().size(), 2u) << "another game";
    gamefile = game.folder;
    warn_unsupported_rpg();
    EXPECT_EQ(warnings().size(), 3u) << "only the last game warned about is remembered";
    EXPECT_EQ(count_of(new_log(), "Unsupported RPG file!\n"), 3u);
}

TEST_F(FutureFormat, UnderTheEditorEachSignEndsTheRun) {
    field_hooks.fatal_editor_version_mismatch = count_editor_mismatch;
    running_as_slave = true;
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a long binsize.bin", [this] { write_test_file(game.folder + "binsize.bin", std::string(28, '\0')); }},
        {"a larger stored size", [] { set_binsize(binDT1, 800); }},
        {"an unknown fix bit", [] { set_fixbit(24, 1); }},
        {"more than 64 elements", [] { gen[genNumElements] = 100; }},
    };
    for (const Case& c : cases) {
        // A new game for each case, so that the sign made by the case before is not counted again.
        game = make_test_game(tmp.file(std::string("editor ") + c.what));
        gamefile = game.folder;
        c.make();
        editor_mismatches = 0;
        check_future_format();
        EXPECT_EQ(editor_mismatches, 1) << c.what;
    }
    // The same game as in the last case, which would keep the warning screen quiet, yet the count
    // goes from 1 to 2.
    warn_unsupported_rpg();
    EXPECT_EQ(editor_mismatches, 2) << "every call, not once per game";
    EXPECT_TRUE(warnings().empty());
    expect_logged_errors();
}

TEST_F(FutureFormat, ScriptPackages) {
    struct Case {
        const char* what;
        std::string vl;
        std::string log;     // "": nothing logged
        std::string notice;  // "": no notification
    };
    const std::string newer =
        "This game has scripts that are not supported in this version of the TORVANEL. Download the latest "
        "version at " +
        download_site();
    // Package format 1 and script format 2 are the newest understood. Either one going higher is
    // enough for the notice, while newer version texts or a larger function number alone would not
    // be tested here.
    const Case cases[] = {
        {"formats 1 and 2", vl_header_new("3.5.0", 1, "abc", 2, 500), "", ""},
        {"the older form", vl_header_old(3, "2.1"), "", ""},
        {"package format 2", vl_header_new("4.0", 2, "abc", 2, 610),
         "Future VL format: vltalk ver='4.0' plotscr ver='abc' vlp ver=2 vlz ver=2 max func=610\n", newer},
        {"script format 3", vl_header_new("4.1", 1, "xyz", 3, 700),
         "Future VL format: vltalk ver='4.1' plotscr ver='xyz' vlp ver=1 vlz ver=3 max func=700\n", newer},
        {"an invalid header", "Vellumscrip\n1,1,a,1,1\n", "load_vlp_header: bad header 'Vellumscrip'\n",
         "The scripts in this game appear to be corrupt."},
    };
    for (const Case& c : cases) {
        write_test_vlp(game.lump(".vlp"), c.vl);
        new_log();
        backend().presents.clear();
        // The page is filled with one colour before both runs, so that their frames can differ
        // only in the notification itself.
        clearpage(vpage, 7);
        // Keys are prepared just where a notification is expected to read them. Esc comes after
        // the quiet steps, as an earlier press would be ignored and the notification would stay
        // open.
        if (!c.notice.empty()) {
            idle(kQuietSteps);
            press({kEsc});
        }
        check_future_format();
        EXPECT_EQ(new_log(), c.log) << c.what;
        EXPECT_TRUE(warnings().empty()) << c.what;
        if (c.notice.empty()) {
            EXPECT_TRUE(shown().empty()) << c.what;
            continue;
        }
        // The same notification shown directly draws the same frames.
        const std::vector<TestPresent> from_check = shown();
        backend().presents.clear();
        clearpage(vpage, 7);
        idle(kQuietSteps);
        press({kEsc});
        show_notification(c.notice);
        ASSERT_EQ(shown().size(), from_check.size()) << c.what;
        // Makes sure the frame compared next exists. At index 24 it is the last of the 25 in which
        // no key is read.
        ASSERT_GT(shown().size(), size_t(kQuietSteps)) << c.what;
        EXPECT_TRUE(shown()[kQuietSteps].pixels == from_check[kQuietSteps].pixels) << c.what;
    }
}

TEST_F(FutureFormat, AStaleHeaderIsNotReadForAPackageWithoutOne) {
    // A valid header left in the temporary folder, as if by an earlier game. Read by mistake, it
    // would make the empty package look fine.
    write_test_file(tmpdir + "vl", vl_header_new("3.5.0", 1, "abc", 2, 500));
    write_test_file(game.lump(".vlp"), std::string());  // no lumps at all
    idle(kQuietSteps);
    press({kEsc});
    check_future_format();
    const std::string log = new_log();
    // That the file could not be opened shows that the leftover was removed before the header was
    // read.
    EXPECT_NE(log.find("load_vlp_header: Could not open " + tmpdir + "vl"), std::string::npos) << log;
    EXPECT_FALSE(shown().empty()) << "the corrupt-scripts notice";
}

class RecordSizeSelfCheck : public TempDirTest {};

TEST_F(RecordSizeSelfCheck, AnOddCurrentSizeIsFatal) {
    make_test_game(tmp.file("game"));
    int sizes[kRecordSizeCount];
    // Starts from the real sizes, which must pass silently, so that the one changed below is the
    // sole cause of the exit.
    for (int i = 0; i < kRecordSizeCount; ++i) sizes[i] = curbinsize(i);
    check_record_sizes(sizes);
    EXPECT_EQ(read_log(), "");
    // Records are made of 16-bit words, so an odd number of bytes cannot be right.
    sizes[5] = 53;
    // The expected text is a pattern, hence the escaped brackets. The check ends the program with
    // code 1, which the macro has to catch for the test run to go on.
    EXPECT_PROGRAM_EXIT(check_record_sizes(sizes), 1,
                        "Oh noes! curbinsize\\(5\\)=53 Please complain to the devs, who may have just done "
                        "something stupid!");
}

}  // namespace

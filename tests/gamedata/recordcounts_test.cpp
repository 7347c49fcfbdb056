// recordcounts_test.cpp - the count words made to agree with the lumps, and
// the map count
#include "gamedata/recordcounts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "foundation/gamestate.h"
#include "gamedata/lumpnames.h"
#include "support/capture_screens.h"
#include "support/upgradefixture.h"

namespace {

// Compares the count words in gen with the real lengths of the lumps, and the number of maps with
// the map lumps that exist. Each test starts from a complete game, changes a lump or a word, runs
// the upgrade step and then reads back the word, the file and the log. Most words hold the number
// of the last record, not the number of records, so they are one less than the counts in the
// reports. The map tests start from a game that already has map 0.
class RecordCounts : public UpgradeTest {
protected:
    void SetUp() override {
        UpgradeTest::SetUp();
        // Comes after the base set-up, whose folder the game is written into.
        game = make_complete_game(folder());
    }
    // The path of a prefix lump (".x") or a plain one.
    std::string lump(const std::string& name) const {
        return name[0] == '.' ? game.lump(name) : game.folder + name;
    }
    // The whole line must be equal here, while logged() is content with a piece of the log's text.
    bool reported(const std::string& text) const {
        const std::vector<std::string> lines = log_lines();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    bool logged(const std::string& text) const { return read_log().find(text) != std::string::npos; }
    TestGame game;
};

// One lump changed in a game whose other counts are right.
TEST_F(RecordCounts, Table) {
    struct Case {
        const char* lump;
        size_t bytes;  // the lump's new length
        // An index into gen. The next two fields are the values of that word before and after the
        // upgrade.
        int word;
        int before;
        int after;
        size_t bytes_after;
        const char* report;  // "" none
        const char* logged;  // "" none
    };
    // The lump's length decides each result. Three tilesets of 64000 bytes give a last number of
    // 2, but two backdrops give 2, as that word is a plain count. The 176 bytes of .pal are a
    // 16-byte header and ten palettes, so the last is 9. A broken record is rounded up and the
    // file grows to hold it: 170 bytes at 80 each are two records and 10 bytes, which become three
    // records and 240 bytes.
    const Case cases[] = {
        {".til", 3 * 64000, genMaxTile, 1, 2, 3 * 64000, "Adjusting record count for Tilesets lump, 2 -> 3 (1)", ""},
        {".mxs", 2 * 64000, genNumBackdrops, 5, 2, 2 * 64000, "Adjusting record count for Backdrops lump, 5 -> 2 (-3)", ""},
        {".for", 170, genMaxFormation, 1, 2, 240, "Adjusting record count for Battle Formations lump, 2 -> 3 (1)",
         "fix_record_count mismatch for Battle Formations lump, 170 is not evenly divisible by 80 (file long by 10 "
         "bytes)\r\nExpanded Battle Formations lump to 240 bytes"},
        {".veh", 100, genMaxVehicle, 4, 1, 160, "Adjusting record count for Vehicles lump, 5 -> 2 (-3)",
         "(file short by -300 bytes)"},
        // The two fixed tags are not stored: 84 bytes are tags 2 and 3.
        {".tmn", 84, genMaxTagname, 3, 3, 84, "", ""},
        {".tmn", 0, genMaxTagname, 3, 1, 0, "Adjusting record count for Tag names lump, 4 -> 2 (-2)", ""},
        {".pal", 176, genMaxPal, 0, 9, 176, "Adjusting record count for 16-color Palettes lump, 1 -> 10 (9)", ""},
        {"palettes.bin", 4 + 2 * 768, genMaxMasterPal, 0, 1, 4 + 2 * 768, "Adjusting record count for Master Palettes lump, 1 -> 2 (1)", ""},
        {"menus.bin", 3 * 52, genMaxMenu, 0, 2, 3 * 52, "Adjusting record count for Menus lump, 1 -> 3 (2)", ""},
        {"menuitem.bin", 2 * 64, genMaxMenuItem, 0, 1, 2 * 64, "Adjusting record count for Menu Items lump, 1 -> 2 (1)", ""},
        {".say", 2 * 412, genMaxTextbox, 0, 1, 2 * 412, "Adjusting record count for Text Boxes lump, 1 -> 2 (1)", ""},
        {".dt1", 3 * 736, genMaxEnemy, 0, 2, 3 * 736, "Adjusting record count for Enemies lump, 1 -> 3 (2)", ""},
        {".itm", 420, genMaxItem, 254, 0, 420, "Adjusting record count for Items lump, 255 -> 1 (-254)", ""},
        {".pt0", 2 * 5120, genMaxHeroPic, 0, 1, 2 * 5120, "Adjusting record count for Hero sprites lump, 1 -> 2 (1)", ""},
        {".pt7", 3 * 2048, genMaxBoxBorder, 0, 2, 3 * 2048, "Adjusting record count for Box Border sprites lump, 1 -> 3 (2)", ""},
        // An empty lump is an error and counts as one record.
        {".for", 0, genMaxFormation, 2, 0, 0, "", "has no records! (Adjusting record count from 3 -> 1)"},
        {".mxs", 0, genNumBackdrops, 2, 1, 0, "", "has no records! (Adjusting record count from 2 -> 1)"},
        {".pal", 16, genMaxPal, 4, 0, 16, "", "has no records! (Adjusting record count from 5 -> 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lump) + " " + std::to_string(c.bytes));
        // Each case gets a folder of its own, t0, t1 and so on, so no lump changed by an earlier
        // case is left over. The number comes from the address of c, which works only while c is a
        // reference into the array.
        game = make_complete_game(tmp.path() + "t" + std::to_string(&c - cases) + "/");
        // Emptied after the game is made, so the reports compared below belong to this case alone.
        write_test_file(tmp.file("g_debug.txt"), "");
        // The filler is not zero, so the comparison after the upgrade can tell the old bytes from
        // ones written over them.
        write_test_file(lump(c.lump), std::string(c.bytes, '\x05'));
        gen[c.word] = c.before;
        upgrade_record_counts();
        EXPECT_EQ(gen[c.word], c.after);
        EXPECT_EQ(read_test_file(lump(c.lump)).size(), c.bytes_after);
        EXPECT_EQ(read_test_file(lump(c.lump)).substr(0, c.bytes), std::string(c.bytes, '\x05'));  // never cut
        const std::vector<std::string> reports = log_lines();
        if (*c.report) {
            // Comparing the whole list also proves that no other lump's count was touched.
            EXPECT_EQ(reports, std::vector<std::string>{c.report});
        } else {
            // front() is reached only when the check fails, and then the list has at least one
            // line.
            EXPECT_TRUE(reports.empty()) << reports.front();
        }
        if (*c.logged) {
            EXPECT_TRUE(logged(c.logged)) << read_log();
        }
    }
}

TEST_F(RecordCounts, AMissingLumpIsOnlyLogged) {
    std::remove(lump(".itm").c_str());
    gen[genMaxItem] = 7;
    upgrade_record_counts();
    // Without a file there is nothing to count, so the word keeps its value instead of falling to
    // one record.
    EXPECT_EQ(gen[genMaxItem], 7);
    EXPECT_TRUE(logged("fix_record_count: Items lump complete.itm does not exist."));
    EXPECT_FALSE(test_file_exists(lump(".itm")));
    EXPECT_TRUE(log_lines().empty());
}

// A lump in other letters is the same lump.
TEST_F(RecordCounts, LumpsAreFoundInAnyLetterCase) {
    // The name in small letters is gone after this. On a system that tells letter case apart, the
    // lump can be found only by a search that ignores case.
    std::rename(lump(".til").c_str(), (game.folder + "COMPLETE.TIL").c_str());
    write_test_file(game.folder + "COMPLETE.TIL", std::string(2 * 64000, '\0'));
    upgrade_record_counts();
    EXPECT_EQ(gen[genMaxTile], 1);
}

TEST_F(RecordCounts, AttacksAreRaisedToTheOldHalfsLength) {
    // 80 bytes are one attack in this lump, so the 81st begins a second one and the last number
    // becomes 1.
    write_test_file(lump(".dt6"), std::string(81, '\0'));  // a partial second attack counts
    upgrade_record_counts();
    EXPECT_EQ(gen[genMaxAttack], 1);
    EXPECT_TRUE(reported("Increasing number of attacks from 1 to 2"));

    gen[genMaxAttack] = 5;
    upgrade_record_counts();
    EXPECT_EQ(gen[genMaxAttack], 5);  // never lowered
}

// A count that does not fit a 16-bit word is held at the most it can say.
TEST_F(RecordCounts, ACountBeyondAWordIsHeldAtItsTop) {
    // Records of one byte make the count equal to the file's length, 40000, which is above the
    // 32767 expected.
    int32_t count = 0;
    write_test_file(lump(".xyz"), std::string(40000, '\0'));
    fix_record_count(count, 1, lump(".xyz"), "Tiny", 0, 0);
    EXPECT_EQ(count, 32767);
}

TEST_F(RecordCounts, ARecordSizeOfZeroIsNotCounted) {
    int32_t count = 3;
    fix_record_count(count, 0, lump(".say"), "Nothing", 0, 0);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(logged("fix_record_count: Nothing records of 0 bytes cannot be counted"));
}

// ---- The map count ----------------------------------------------------------

const char* const kMapLetters[] = {"t", "p", "e", "l", "n", "d"};

void write_map_lumps(int map, const std::string& skip = "") {
    // Each name is a single letter, so skip can be a plain run of letters: "pelnd" leaves only the
    // "t" lump to be written.
    for (const char* x : kMapLetters)
        if (skip.find(x) == std::string::npos) write_test_file(maplumpname(map, x), "lump");
}

TEST_F(RecordCounts, MapsAreCountedUpToTheFirstGap) {
    // Map 0 is in the game already. With 2 absent the walk ends at map 1, so map 3 is not counted
    // although its lumps exist: four maps become two.
    write_map_lumps(1);
    write_map_lumps(3);
    gen[genMaxMap] = 3;
    check_map_lumps();
    EXPECT_EQ(gen[genMaxMap], 1);
    EXPECT_TRUE(reported("Fixed number of maps from 4 to 2"));
}

TEST_F(RecordCounts, MissingLumpsOfAMapAreShownAndTheMapCounts) {
    // Must be in place before the check runs, since it collects the error screens that are
    // compared below.
    CaptureScreens screens;
    for (int m = 1; m <= 3; ++m) write_map_lumps(m);
    write_map_lumps(4, "d");
    // Only the "t" lump of map 5 is written. That is enough for the map to count, and each of the
    // other five gives one error.
    write_map_lumps(5, "pelnd");
    check_map_lumps();
    EXPECT_EQ(gen[genMaxMap], 5);
    std::vector<std::string> shown;
    for (const CapturedErrorScreen& e : screens.errors) {
        EXPECT_FALSE(e.fatal);
        // Keeps the text up to the first exclamation mark. A message without one would give an
        // empty string, because npos + 1 wraps to 0, and so fail the comparison.
        shown.push_back(e.message.substr(0, e.message.find('!') + 1));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"map 4 door links is missing!", "map 5 passmap is missing!",
                                                "map 5 foemap is missing!", "map 5 NPC locations is missing!",
                                                "map 5 NPC definitions is missing!", "map 5 door links is missing!"}));
    EXPECT_TRUE(logged("error: map 4 door links is missing!"));
}

TEST_F(RecordCounts, AGameWithoutMapZeroIsFatal) {
    for (const char* x : kMapLetters) std::remove(maplumpname(0, x).c_str());
    // Map 1 is complete, yet it does not help: the walk begins at map 0 and ends there.
    write_map_lumps(1);
    EXPECT_THROW(check_map_lumps(), ExitCalled);
    EXPECT_TRUE(ended_with_error("Game has no maps!"));
}

// The silent walk: maps from 100 have lumps of their own names, and nothing is shown.
TEST_F(RecordCounts, TheSilentWalkReachesMapsFrom100) {
    CaptureScreens screens;
    // Each map lacks five of its six lumps, which the walk with errors shown would report. The run
    // must be unbroken, or the count would end before 100.
    for (int m = 1; m <= 100; ++m) write_test_file(maplumpname(m, "t"), "t");
    ASSERT_EQ(maplumpname(100, "t"), game.folder + "100.t");
    EXPECT_EQ(find_last_map(false), 100);
    EXPECT_TRUE(screens.errors.empty());
}

}  // namespace

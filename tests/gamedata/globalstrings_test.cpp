// globalstrings_test.cpp - the global strings lump and the stat and element
// names built from it
#include "gamedata/globalstrings.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "support/recordlumps.h"
#include "support/tempdir.h"
#include "support/testgame.h"

namespace {

class GlobalStrings : public TestGameTest {
protected:
    void SetUp() override {
        TestGameTest::SetUp();
        global_strings.clear();
    }
    void TearDown() override {
        global_strings.clear();
        load_stat_names();
        TestGameTest::TearDown();
    }
    void use(const GlobalStringsLump& lump) {
        lump.write(game);
        load_global_strings();
    }
};

TEST_F(GlobalStrings, AnEmptyLumpGivesTheDefaults) {
    use(GlobalStringsLump{});
    load_stat_names();
    const char* defaults[] = {"HP", "MP", "Atk", "Aim", "Def", "Dog", "Mag", "Wil", "Speed", "Counter", "Focus", "HitX"};
    for (size_t i = 0; i < statnames.size(); ++i) EXPECT_EQ(statnames[i], defaults[i]) << i;

    gen[genNumElements] = 18;
    StrArray names;
    load_element_names(names);
    ASSERT_EQ(names.lbound(), 0);
    ASSERT_EQ(names.ubound(), 17);
    EXPECT_EQ(names[0], "Element1");
    EXPECT_EQ(names[3], "Element4");
    EXPECT_EQ(names[8], "EnemyType8-kil");
    EXPECT_EQ(names[9], "EnemyType9-kil");
    EXPECT_EQ(names[15], "EnemyType15-ki");
    EXPECT_EQ(names[16], "Element17");
}

TEST_F(GlobalStrings, AnEntryNeedsItsLengthByteAndOneMore) {
    GlobalStringsLump lump;
    lump.entry(3, "Dexterity");  // 33..42: entry 3 needs bytes up to 34
    lump.bytes.resize(40);
    use(lump);
    EXPECT_EQ(read_global_string(3, "x", 10), "Dexter");  // the lump ends before the text
    EXPECT_EQ(read_global_string(4, "default", 10), "default");  // needs 46 bytes
    EXPECT_EQ(read_global_string(-1, "default", 10), "default");
    EXPECT_EQ(read_global_string(-100000000, "default", 10), "default");
}

TEST_F(GlobalStrings, ALongEntryRunsOverTheNext) {
    GlobalStringsLump lump;
    lump.entry(0, "Twenty characters!!!");  // length byte 20, over entry 1's bytes
    use(lump);
    EXPECT_EQ(read_global_string(0, "", 10), "Twenty cha");
    EXPECT_EQ(read_global_string(0, "", 30), "Twenty characters!!!");
    EXPECT_EQ(read_global_string(1, "", 30), "acters!!!");  // entry 1's length byte is the 'r'
}

TEST_F(GlobalStrings, AMissingLumpKeepsWhatWasLoaded) {
    GlobalStringsLump lump;
    lump.entry(0, "Life");
    use(lump);
    std::remove(game.lump(".stt").c_str());
    load_global_strings();
    EXPECT_EQ(read_global_string(0, "", 10), "Life");
    write_test_file(game.lump(".stt"), "");
    load_global_strings();
    EXPECT_EQ(read_global_string(0, "", 10), "Life");
    lump.entry(0, "Vigour");
    use(lump);
    EXPECT_EQ(read_global_string(0, "", 10), "Vigour");
}

TEST_F(GlobalStrings, StatNamesFromTheirEntries) {
    GlobalStringsLump lump;
    lump.entry(0, "Health");
    lump.entry(4, "Hits");
    lump.entry(29, "A very long name");  // cut to 10
    lump.entry(31, "");
    lump.grow_to(400);
    use(lump);
    load_stat_names();
    EXPECT_EQ(statnames[0], "Health");
    EXPECT_EQ(statnames[11], "Hits");
    EXPECT_EQ(statnames[6], "A very lon");
    EXPECT_EQ(statnames[10], "");  // an empty entry is a name too
    EXPECT_EQ(statnames[1], "");   // entry 1 lies inside the lump: its length byte is 0
}

TEST_F(GlobalStrings, ElementNamesFromTheirEntriesElseTheirDefaults) {
    gen[genNumElements] = 21;
    GlobalStringsLump lump;
    lump.entry(17 + 2, "Ice");   // element 2's default
    lump.entry(9 + 1, "Demon");  // enemy type 9: element 9's default
    use(lump);                   // too short for the elements' own entries
    StrArray names;
    load_element_names(names);
    ASSERT_EQ(names.ubound(), 20);
    EXPECT_EQ(names[2], "Ice");
    EXPECT_EQ(names[9], "Demon-killer");
    EXPECT_EQ(names[10], "-killer");  // enemy type 10 lies inside the lump: empty
    EXPECT_EQ(names[20], "Element21");

    lump.entry(174 + 2 * 4, "Poison gas cloud");  // cut to 14
    lump.entry(174 + 2 * 20, "Light");
    use(lump);
    load_element_names(names);
    EXPECT_EQ(names[4], "Poison gas clo");
    EXPECT_EQ(names[20], "Light");
    EXPECT_EQ(names[2], "");  // its own entry lies inside the lump now

    gen[genNumElements] = 0;
    load_element_names(names);
    EXPECT_EQ(names.ubound(), -1);
    gen[genNumElements] = 1000;  // never more than a game can have
    load_element_names(names);
    EXPECT_EQ(names.ubound(), 63);
    EXPECT_EQ(read_log(), "");
}

}  // namespace

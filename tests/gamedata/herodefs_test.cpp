// herodefs_test.cpp - hero definitions in ".dt0" records, and loading them
// over the tree form
#include "gamedata/herodefs.h"

#include <gtest/gtest.h>

#include "foundation/bitsets.h"
#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/reloadnodes.h"
#include "gamedata/binsize.h"
#include "support/recordbytes.h"
#include "support/tempdir.h"
#include "support/testgame.h"

namespace {

// The record starts with 301 words, 0 to 300, so the floats begin at byte 2 * 301 = 602. 64 floats
// of 4 bytes bring it to 858 bytes.
constexpr int kElementalsByte = 602;

// The fixture's game has heroes 0 to 5 and 8 elements. Both numbers matter to the tests: the first
// bounds the valid hero numbers, the second how many elementals are taken from a record.
class HeroDefs : public TestGameTest {
protected:
    void SetUp() override {
        TestGameTest::SetUp();
        gen[genMaxHero] = 5;
        gen[genNumElements] = 8;
    }
    // The default of 6 records matches the highest hero number, 5.
    RecordBytes records(int count = 6) { return game_records(binDT0, count); }
    void write(const RecordBytes& r) { r.write(game.lump(".dt0")); }
    std::string dt0() const { return game.lump(".dt0"); }
};

TEST_F(HeroDefs, AHandMadeRecordLoadsEveryField) {
    RecordBytes r = records();
    r.word(2, 0, 20);  // a name length beyond the field: 16 characters load
    // The 20 characters run past the name field into words 17 to 20. The table below overwrites
    // those, so the name has to be written first.
    for (int i = 0; i < 20; ++i) r.word(2, 1 + i, 'a' + i);
    // Pairs of word index and value. The 12 stats lie in words 23 to 46 as level-zero and maximum
    // values in turn. Spells follow from word 47, two words each, 24 to a list and 48 words per
    // list, so the last spell of list 3 is at 47 + 144 + 46 = 237.
    const int words[][2] = {
        {17, 4},   {18, 5},   {19, 6},   {20, -1},  {21, 7},   {22, 8},  {23, 10}, {24, 99},
        {45, 11},  {46, 999}, {47, 3},   {48, 0},   {47 + 48 * 3 + 2 * 23, 12}, {48 + 48 * 3 + 2 * 23, 6},
        {239, 9},  {241, 0x0004}, {287, 2}, {288, 1}, {291, 2}, {292, 21}, {293, 22}, {294, 23}, {295, 24},
        {296, 8},  {297, 24}, {298, -3},  {299, -20}, {300, 30},
    };
    for (const auto& w : words) r.word(2, w[0], w[1]);
    // Each list name takes 11 words from word 243 on: its length, then 10 characters. List 1
    // therefore starts at word 254.
    r.word(2, 243 + 11 * 1, 5);
    // text() takes a byte offset, hence the doubling. Each character is a word with a zero high
    // byte, and the size of 10 keeps those zeros in the string.
    r.text(2, 2 * (244 + 11 * 1), std::string("S\0p\0e\0l\0l\0", 10));
    r.float_at(2, kElementalsByte, 0.5f);
    r.float_at(2, kElementalsByte + 4 * 7, -2.0f);
    r.float_at(2, kElementalsByte + 4 * 8, 3.0f);  // beyond the game's 8 elements
    write(r);

    HeroDef hero;
    ASSERT_TRUE(load_hero_from_old_dt0(dt0(), hero, 2));
    EXPECT_EQ(hero.name, "abcdefghijklmnop");
    EXPECT_EQ(hero.sprite, 4);
    EXPECT_EQ(hero.sprite_pal, 5);
    EXPECT_EQ(hero.walk_sprite, 6);
    EXPECT_EQ(hero.walk_sprite_pal, -1);
    EXPECT_EQ(hero.def_level, 7);
    EXPECT_EQ(hero.def_weapon, 8);
    EXPECT_EQ(hero.stats_at_zero[0], 10);
    EXPECT_EQ(hero.stats_at_max[0], 99);
    EXPECT_EQ(hero.stats_at_zero[11], 11);
    EXPECT_EQ(hero.stats_at_max[11], 999);
    EXPECT_EQ(hero.spell_lists[0][0].attack, 3);
    EXPECT_EQ(hero.spell_lists[0][0].learned, 0);
    EXPECT_EQ(hero.spell_lists[3][23].attack, 12);
    EXPECT_EQ(hero.spell_lists[3][23].learned, 6);
    EXPECT_EQ(hero.portrait, 9);
    // The bits start at word 240, so bit 2 of word 241 is 16 + 2 = 18.
    EXPECT_EQ(readbit(hero.bits, 0, 18), 1);  // word 241 bit 2
    EXPECT_EQ(hero.list_name[1], "Spell");
    EXPECT_EQ(hero.portrait_pal, 2);
    EXPECT_EQ(hero.list_type[0], 1);
    EXPECT_EQ(hero.list_type[3], 2);
    EXPECT_EQ(hero.have_tag, 21);
    EXPECT_EQ(hero.active_tag, 24);
    EXPECT_EQ(hero.max_name_len, 8);
    // Words 297 to 300 are the hand points in the order x, y of the first, then x, y of the
    // second.
    EXPECT_EQ(hero.hand_pos[0].x, 24);
    EXPECT_EQ(hero.hand_pos[0].y, -3);
    EXPECT_EQ(hero.hand_pos[1].x, -20);
    EXPECT_EQ(hero.hand_pos[1].y, 30);
    EXPECT_EQ(hero.elementals[0], 0.5f);
    EXPECT_EQ(hero.elementals[7], -2.0f);
    // The 3.0 in the record is ignored and the default stays.
    EXPECT_EQ(hero.elementals[8], 1.0f);
    EXPECT_EQ(read_log(), "");
}

TEST_F(HeroDefs, AnInvalidNumberLoadsNothing) {
    write(records());
    // 6 is one past genMaxHero. The number is checked before the hero is touched, so the old name
    // survives.
    for (int n : {-1, 6}) {
        HeroDef hero;
        hero.name = "kept";
        EXPECT_FALSE(load_hero_from_old_dt0(dt0(), hero, n));
        EXPECT_EQ(hero.name, "kept");
    }
    EXPECT_EQ(read_log(), "load_hero_from_old_dt0: fail on record:-1\r\nload_hero_from_old_dt0: fail on record:6\r\n");
}

TEST_F(HeroDefs, AnUnreadableRecordChangesNothing) {
    write(records(2));  // heroes 0 and 1 only
    HeroDef hero;
    hero.name = "kept";
    // Hero 4 is a valid number, but the lump ends after hero 1. Unlike an invalid number, this
    // fails without a log line.
    EXPECT_FALSE(load_hero_from_old_dt0(dt0(), hero, 4));
    EXPECT_FALSE(load_hero_from_old_dt0(tmp.file("none.dt0"), hero, 0));
    EXPECT_EQ(hero.name, "kept");
    EXPECT_EQ(read_log(), "");
}

TEST_F(HeroDefs, SavingThenLoadingKeepsTheHero) {
    HeroDef hero;
    hero.name = "Radagast the Brown";  // 18: 16 are kept
    hero.sprite = 3;
    hero.walk_sprite_pal = 7;
    hero.portrait = -1;
    hero.def_level = -1;
    hero.stats_at_zero[5] = -4;
    hero.stats_at_max[5] = 250;
    hero.spell_lists[2][10] = {14, 3};
    hero.list_name = {"Magic", "A name too long", "", "Tech"};
    hero.list_type = {0, 1, 2, 0};
    setbit(hero.bits, 0, heroHideEmptyLists, 1);
    // The last of the 48 bits, in words 240 to 242: 47 = 2 * 16 + 15. The list names begin right
    // after it.
    setbit(hero.bits, 0, 47, 1);
    hero.alive_tag = 40;
    hero.max_name_len = 6;
    hero.hand_pos[1] = {-7, 9};
    hero.elementals[3] = 0.25f;
    hero.elementals[20] = 5.0f;  // beyond the game's 8 elements: saved as 1.0
    // saveherodata writes the tree as well, but this test reads back the record alone, so it shows
    // what the record form keeps.
    saveherodata(hero, 4);

    HeroDef back;
    ASSERT_TRUE(load_hero_from_old_dt0(dt0(), back, 4));
    EXPECT_EQ(back.name, "Radagast the Bro");
    EXPECT_EQ(back.sprite, 3);
    EXPECT_EQ(back.walk_sprite_pal, 7);
    EXPECT_EQ(back.portrait, -1);
    EXPECT_EQ(back.def_level, -1);
    EXPECT_EQ(back.stats_at_zero[5], -4);
    EXPECT_EQ(back.stats_at_max[5], 250);
    EXPECT_EQ(back.spell_lists[2][10].attack, 14);
    EXPECT_EQ(back.spell_lists[2][10].learned, 3);
    // List names are cut to the 10 characters their field holds.
    EXPECT_EQ(back.list_name[1], "A name too");
    EXPECT_EQ(back.list_name[3], "Tech");
    EXPECT_EQ(back.list_type, hero.list_type);
    EXPECT_EQ(readbit(back.bits, 0, heroHideEmptyLists), 1);
    EXPECT_EQ(readbit(back.bits, 0, 47), 1);
    EXPECT_EQ(back.alive_tag, 40);
    EXPECT_EQ(back.max_name_len, 6);
    EXPECT_EQ(back.hand_pos[1].x, -7);
    EXPECT_EQ(back.hand_pos[1].y, 9);
    EXPECT_EQ(back.elementals[3], 0.25f);

    // Elementals from byte 602: the game's 8, then 1.0 up to 64.
    const std::string bytes = read_test_file(dt0());
    // Saving hero 4 makes the lump reach to the end of that record, which is five records in all,
    // even though heroes 0 to 3 were not saved.
    ASSERT_EQ(bytes.size(), 5u * 858);
    const int64_t at = 4 * 858;
    EXPECT_EQ(float_in(bytes, at + kElementalsByte + 4 * 3), 0.25f);
    // Unused elementals are stored as 1.0, not 0, and the 5.0 given to element 20 is lost this
    // way.
    for (int i = 8; i < 64; ++i) EXPECT_EQ(float_in(bytes, at + kElementalsByte + 4 * i), 1.0f) << i;
    EXPECT_EQ(word_in(bytes, at), 16);  // the name's length, cut
}

TEST_F(HeroDefs, SavingBeforeTheElementalFixIsLogged) {
    // With these bytes all zero the elemental fix counts as not applied. The save logs that but
    // still writes the full record.
    write_test_file(game.folder + "fixbits.bin", std::string(3, '\0'));
    save_hero_as_old_dt0(dt0(), HeroDef{}, 0);
    EXPECT_EQ(read_log(), "possible corruption: tried to save hero data with fixHeroElementals=0\r\n");
    EXPECT_EQ(read_test_file(dt0()).size(), 858u);
}

TEST_F(HeroDefs, AShorterStoredRecordIsWrittenNoFurther) {
    // 636 bytes hold the 602 bytes of words and the game's 8 floats, which end at byte 634. A full
    // 858-byte write of hero 1 would run 222 bytes into hero 2.
    set_binsize(binDT0, 636);
    RecordBytes r = records(3);
    // A marker in hero 2's first word, where an overlong write of hero 1 would show.
    r.word(2, 0, 0x5A5A);
    write(r);
    HeroDef hero;
    hero.name = "Short";
    save_hero_as_old_dt0(dt0(), hero, 1);
    const std::string bytes = read_test_file(dt0());
    ASSERT_EQ(bytes.size(), 3u * 636);
    EXPECT_EQ(word_in(bytes, 636), 5);
    EXPECT_EQ(word_in(bytes, 2 * 636), 0x5A5A);  // hero 2 untouched

    // Reading back: the floats that would lie in hero 2 are not read.
    HeroDef back;
    ASSERT_TRUE(load_hero_from_old_dt0(dt0(), back, 1));
    EXPECT_EQ(back.name, "Short");
    EXPECT_EQ(back.elementals[7], 1.0f);
    EXPECT_EQ(back.elementals[0], 1.0f);  // saved as 1.0 within the record
}

TEST_F(HeroDefs, ANegativeNumberIsNotSaved) {
    write(records(1));
    save_hero_as_old_dt0(dt0(), HeroDef{}, -1);
    saveherodata(HeroDef{}, -2);
    // Neither call may change the lump, and the one through saveherodata must not create the tree
    // file either.
    EXPECT_EQ(read_test_file(dt0()), records(1).bytes);
    EXPECT_FALSE(test_file_exists(game.folder + "heroes.reld"));
    EXPECT_EQ(read_log(), "save_hero_as_old_dt0: invalid record: -1\r\nsave_hero_as_old_dt0: invalid record: -2\r\n");
}

TEST_F(HeroDefs, OddStoredRecordSizesStaySafe) {
    // Sizes of nothing, less than a word, an odd number inside the words, one either side of 858,
    // and a very large one.
    for (int size : {0, 1, 301, 857, 859, 65534}) {
        set_binsize(binDT0, size);
        // Filled this way, the name length reads as 0x7F7F = 32639, which must still be cut to 16
        // characters.
        write_test_file(dt0(), std::string(2000, '\x7F'));
        HeroDef hero;
        // Whether this loads depends on the size, so the result is not checked; what counts is
        // that the name stays within its field and, at the end, that nothing was logged.
        load_hero_from_old_dt0(dt0(), hero, 1);
        EXPECT_LE(hero.name.size(), 16u);
        hero.name = "Sized";
        save_hero_as_old_dt0(dt0(), hero, 1);
        read_hero_hand_point(1, 1, true);
        HeroDef back;
        // 34 bytes are the length word and the 16 name words. Only records that hold the whole
        // name field have to return the name.
        if (load_hero_from_old_dt0(dt0(), back, 1) && size >= 34) {
            EXPECT_EQ(back.name, "Sized") << size;
        }
    }
    EXPECT_EQ(read_log(), "");
}

TEST_F(HeroDefs, HandPointsAreReadStraightFromTheLump) {
    RecordBytes r = records();
    r.word(3, 297, 1);
    r.word(3, 298, 2);
    r.word(3, 299, 3);
    r.word(3, 300, -4);
    write(r);
    // The flag picks the coordinate: false for x, true for y.
    EXPECT_EQ(read_hero_hand_point(3, 0, false), 1);
    EXPECT_EQ(read_hero_hand_point(3, 0, true), 2);
    EXPECT_EQ(read_hero_hand_point(3, 1, false), 3);
    EXPECT_EQ(read_hero_hand_point(3, 1, true), -4);
    EXPECT_EQ(read_hero_hand_point(9, 1, true), 0);   // past the lump
    // A negative hero number gives 0, as does one past the lump's end.
    EXPECT_EQ(read_hero_hand_point(-1, 0, false), 0);
}

TEST_F(HeroDefs, LoadingReadsTheTreeThenTheRecordOverIt) {
    RecordBytes r = records();
    r.word(1, 0, 4);
    // Byte 2 is word 1, the first character after the length.
    r.text(1, 2, std::string("B\0o\0l\0d\0", 8));
    r.word(1, 21, 12);
    write(r);
    TestHeroesDoc doc;
    ReloadNode* node = doc.hero(1);
    SetChildString(node, "name", "FromTree");
    ReloadNode* elements = AppendChild(node, "elements");
    // Element 30 lies beyond the game's 8 elements, so the record cannot overwrite it and its
    // value shows that the tree was read first.
    AppendChildFloat(AppendChildInt(elements, "element", 30), "damage", 0.5);
    doc.save(game);

    HeroDef hero;
    EXPECT_TRUE(loadherodata(hero, 1));
    EXPECT_EQ(hero.name, "Bold");               // the record decides what it holds
    EXPECT_EQ(hero.def_level, 12);
    EXPECT_EQ(hero.elementals[30], 0.5f);       // beyond the record's 8 elements, the tree's stays
    // Falling back to the record is logged but is not counted as an error.
    EXPECT_FALSE(debug_log_errors) << read_log();
    EXPECT_NE(read_log().find("falling back to " + dt0() + " slot 1"), std::string::npos);
}

TEST_F(HeroDefs, AMissingOrBrokenTreeStillLoadsTheRecord) {
    RecordBytes r = records();
    r.word(0, 0, 1);
    r.word(0, 1, 'Z');
    write(r);
    struct Case {
        bool present;
        std::string contents;
        const char* line;
    };
    // The case without a file has to come first, because the later ones write heroes.reld and it
    // stays in the folder.
    const Case cases[] = {
        {false, "", "Lump does not exists "},
        {true, "RELD broken", "heroes.reld doc load failed"},
        {true, hand_made_heroes_reld().substr(0, 40), "heroes.reld doc load failed"},  // cut short
    };
    for (const Case& c : cases) {
        if (c.present) write_test_file(game.folder + "heroes.reld", c.contents);
        HeroDef hero;
        EXPECT_TRUE(loadherodata(hero, 0));
        EXPECT_EQ(hero.name, "Z");
        const std::string log = read_log();
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
    }
}

TEST_F(HeroDefs, TheHandMadeTreeLoads) {
    // The hero loaded is number 3, here the highest valid one.
    gen[genMaxHero] = 3;
    write_test_file(game.folder + "heroes.reld", hand_made_heroes_reld());
    HeroDef hero;
    EXPECT_TRUE(loadherodata(hero, 3));  // no ".dt0": the tree gives everything
    EXPECT_EQ(hero.name, "Ada");
    EXPECT_EQ(hero.def_level, 4);
    EXPECT_EQ(hero.sprite_pal, -1);
    EXPECT_FALSE(debug_log_errors) << read_log();
}

TEST_F(HeroDefs, SavingWritesBothForms) {
    HeroDef hero;
    hero.name = "Twice";
    saveherodata(hero, 2);
    hero.name = "Again";
    saveherodata(hero, 2);
    saveherodata(hero, 0);
    ReloadDocument* doc = LoadDocument(game.folder + "heroes.reld", LOAD_WHOLE_DOCUMENT);
    ASSERT_NE(doc, nullptr);
    ReloadNode* root = GetRootNode(doc);
    EXPECT_EQ(GetNodeName(root), "heroes");
    // Saving hero 2 again replaces its node instead of adding another. Hero 0 comes second, so
    // nodes stand in the order first saved, not by number.
    ASSERT_EQ(CountChildren(root), 2);
    EXPECT_EQ(GetNodeInt(FirstChildNode(root)), 2);
    EXPECT_EQ(GetChildString(FirstChildNode(root), "name"), "Again");
    // The loaded document belongs to the caller, who has to free it.
    FreeDocument(doc);
    // Hero 2 is the highest saved, so the lump has three records; saving hero 0 later does not
    // shorten it.
    EXPECT_EQ(read_test_file(dt0()).size(), 3u * 858);
}

TEST_F(HeroDefs, StatPairsAndWords) {
    std::array<int32_t, kHeroStats> zero{}, max{}, words{};
    for (int i = 0; i < kHeroStats; ++i) {
        zero[size_t(i)] = i - 3;
        max[size_t(i)] = 100 * i;
        words[size_t(i)] = -i;
    }
    const std::string path = tmp.file("stats.bin");
    File* f = open_file(path, ACCESS_READ_WRITE, FILE_CREATE);
    ASSERT_NE(f, nullptr);
    write_stat_pairs(f, zero, max);
    write_stat_words(f, &words);
    // A null array writes nothing: 12 pairs take 48 bytes and 12 words 24, which is the full 72.
    write_stat_words(f, nullptr);
    close_file(f);
    const std::string bytes = read_test_file(path);
    ASSERT_EQ(bytes.size(), 72u);
    EXPECT_EQ(word_in(bytes, 0), -3);
    EXPECT_EQ(word_in(bytes, 2), 0);
    // Pairs are stored as zero then max, so the last maximum is at byte 11 * 4 + 2 = 46, and the
    // plain words start at 48.
    EXPECT_EQ(word_in(bytes, 46), 1100);
    EXPECT_EQ(word_in(bytes, 70), -11);

    std::array<int32_t, kHeroStats> zero2{}, max2{}, words2{};
    f = open_file(path, ACCESS_READ);
    ASSERT_NE(f, nullptr);
    read_stat_pairs(f, zero2, max2);
    // A null array also leaves the file position alone, otherwise the read after it would not
    // return the same words.
    read_stat_words(f, nullptr);
    read_stat_words(f, &words2);
    close_file(f);
    EXPECT_EQ(zero2, zero);
    EXPECT_EQ(max2, max);
    EXPECT_EQ(words2, words);
}

TEST(HeroDefClear, PalettesMinusOneElementalsOne) {
    HeroDef hero;
    hero.name = "x";
    hero.sprite_pal = 3;
    hero.elementals[9] = 0.0f;
    setbit(hero.bits, 0, 5, 1);
    // Clearing does not mean all zero: palettes become -1 and elementals 1.0, while the name,
    // level and bits are emptied. Each field changed above must be reset.
    ClearHeroDef(hero);
    EXPECT_EQ(hero.name, "");
    EXPECT_EQ(hero.sprite_pal, -1);
    EXPECT_EQ(hero.walk_sprite_pal, -1);
    EXPECT_EQ(hero.portrait_pal, -1);
    EXPECT_EQ(hero.def_level, 0);
    EXPECT_EQ(hero.elementals[9], 1.0f);
    EXPECT_EQ(readbit(hero.bits, 0, 5), 0);
}

}  // namespace

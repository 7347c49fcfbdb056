// enemies_test.cpp - enemy records of ".dt1" and of its working copy, and the
// elemental multipliers of older enemy and item records
#include "gamedata/enemies.h"

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "gamedata/binsize.h"
#include "gamedata/elementals.h"
#include "support/recordlumps.h"
#include "support/tempdir.h"
#include "support/testgame.h"

namespace {

// Checks how an enemy record becomes an EnemyDef and goes back to file, and how the weak, strong
// and absorb bits of older enemy and item records become damage multipliers. The Enemies tests
// build records word by word, write them as the .dt1 lump or as dt1.tmp in tmpdir, load them and
// compare fields; the saving tests then read the raw bytes. The last argument of the load and save
// calls picks the lump or the copy. Fix bit 18 decides whether multipliers come from stored floats
// or from the old bits, so tests of old records clear it first.
constexpr int kElementalsWord = 239;

TEST(Elementals, FromTheOldBits) {
    struct Case {
        bool weak, strong, absorb;
        float expected;
    };
    // Weak multiplies by 2, strong by 0.12, and absorb flips the sign. Weak and strong together
    // give 2 * 0.12 = 0.24, and with absorb as well -0.24.
    const Case cases[] = {
        {false, false, false, 1.0f}, {true, false, false, 2.0f},  {false, true, false, 0.12f},
        {true, true, false, 0.24f},  {true, true, true, -0.24f},  {false, false, true, -1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(elemental_from_bits(c.weak, c.strong, c.absorb), c.expected)
            << c.weak << c.strong << c.absorb;
}

// For elements 0 to 7 an enemy's weak bits are the low byte of word 74, the strong bits its high
// byte and the absorb bits the low byte of word 75. Elements 8 to 15 have just a weak bit, in the
// high byte of word 75. Items keep the first three groups in the same order from word 70.
TEST(Elementals, OfOldEnemyAndItemRecords) {
    IntArray enemy(0, 367);
    enemy[74] = 1 << 2 | 1 << 11;  // element 2 weak, element 3 strong
    enemy[75] = 1 << 3 | 1 << 8 | 1 << 15;  // element 3 absorbs; elements 8 and 15 weak
    EXPECT_FLOAT_EQ(enemy_elemental_from_bits(enemy, 0), 1.0f);
    EXPECT_FLOAT_EQ(enemy_elemental_from_bits(enemy, 2), 2.0f);
    // Strong and absorbing without being weak: 0.12 with the sign flipped.
    EXPECT_FLOAT_EQ(enemy_elemental_from_bits(enemy, 3), -0.12f);
    // A weakness among elements 8 to 15 counts 1.8, not the 2.0 of the first eight.
    EXPECT_FLOAT_EQ(enemy_elemental_from_bits(enemy, 8), 1.8f);
    EXPECT_FLOAT_EQ(enemy_elemental_from_bits(enemy, 9), 1.0f);
    EXPECT_FLOAT_EQ(enemy_elemental_from_bits(enemy, 15), 1.8f);
    enemy[76] = -1;  // no bits beyond element 15
    EXPECT_FLOAT_EQ(enemy_elemental_from_bits(enemy, 16), 1.0f);

    IntArray item(0, 209);
    item[70] = 1 << 1 | 1 << 9;  // element 1 weak and strong
    item[71] = 1 << 1;  // element 1 absorbs
    item[72] = -1;      // bits 32 onward mean nothing
    // Weak, strong and absorbing at once: -(2 * 0.12).
    EXPECT_FLOAT_EQ(item_elemental_from_bits(item, 1), -0.24f);
    EXPECT_FLOAT_EQ(item_elemental_from_bits(item, 0), 1.0f);
    EXPECT_FLOAT_EQ(item_elemental_from_bits(item, 8), 1.0f);
    // The array ends at index 10, before word 70, and that has to count as no bits set.
    EXPECT_FLOAT_EQ(item_elemental_from_bits(IntArray(0, 10), 1), 1.0f);  // a short buffer
}

// Points the global tmpdir at the test's own folder, so that dt1.tmp is written there, and puts
// the old value back afterwards. Without that, later tests in the same process would go on using
// this test's folder.
class Enemies : public TestGameTest {
protected:
    void SetUp() override {
        TestGameTest::SetUp();
        gen[genMaxEnemy] = 3;
        saved_tmpdir = tmpdir;
        tmpdir = tmp.path();
    }
    void TearDown() override {
        tmpdir = saved_tmpdir;
        TestGameTest::TearDown();
    }
    std::string dt1() const { return read_test_file(game.lump(".dt1")); }
    std::string saved_tmpdir;
};

TEST_F(Enemies, AHandMadeRecordDecodes) {
    // The element count limits how much of each per-element list is decoded: with 10, entries 0 to
    // 9 come from the record and entry 10 must not.
    gen[genNumElements] = 10;
    RecordBytes r = enemy_records(3);
    word_string(r, 1, 0, "Gel Cube");
    // Pairs of word number and value. The lists by element are stored in two pieces: spawns for
    // elements 0 to 7 in words 83 to 90 and from element 8 on at word 183, counters in words 107
    // to 114 and then from word 127.
    const int words[][2] = {
        {17, -1}, {18, 4},  {19, 30},  {20, 5},  {21, 2},   {56, 100}, {57, 250}, {58, 7},   {59, 50},
        {60, 8},  {61, 5},  {22, 3},   {23, 12}, {24, -1},  {25, -6},  {26, 9},   {53, 14},  {54, 2},
        {55, 1},  {62, 80}, {73, 11},  {91, 2},  {79, 4},   {80, 5},   {81, 6},   {82, 7},   {92, 21},
        {96, 25}, {97, 26}, {101, 30}, {102, 31}, {106, 35}, {115, 40}, {126, 51}, {367, 66},
        {83, 90}, {90, 97}, {183, 98}, {184, 99}, {185, 200},  // spawn by element 0, 7, 8, 9 and 10
        {107, 60}, {114, 67}, {127, 68}, {128, 69}, {129, 300},  // counter by element 0, 7, 8, 9 and 10
    };
    for (const auto& w : words) r.word(1, w[0], w[1]);
    // Bits are counted from the start of word 74 in 16-bit words, so bit 54 is bit 6 of word 77,
    // bit 56 is bit 8 of word 77, and bit 64 is bit 0 of word 78.
    set_record_bit(r, 1, 74, 54);  // harmed by cures
    set_record_bit(r, 1, 74, 56);  // boss
    set_record_bit(r, 1, 74, 64);  // not counted as alone
    // Each multiplier is a float across two words, so element n starts at word 239 + 2 * n;
    // element 9 is at word 257.
    float_words(r, 1, kElementalsWord, 0.5f);
    float_words(r, 1, kElementalsWord + 2 * 9, -3.0f);
    float_words(r, 1, kElementalsWord + 2 * 10, 7.0f);  // beyond the game's elements
    write_enemies(game, r);

    EnemyDef e;
    // -9 marks entries that loading must leave alone; a zero could not be told from an entry that
    // had been cleared.
    e.spawn.elemental_hit[10] = -9;
    e.elem_counter_attack[10] = -9;
    EXPECT_TRUE(load_enemy_data(e, 1, false));
    EXPECT_EQ(e.name, "Gel Cube");
    EXPECT_EQ(e.steal.thievability, -1);
    EXPECT_EQ(e.steal.item, 4);
    EXPECT_EQ(e.steal.item_rate, 30);
    EXPECT_EQ(e.steal.rare_item, 5);
    EXPECT_EQ(e.steal.rare_item_rate, 2);
    EXPECT_EQ(e.reward.gold, 100);
    EXPECT_EQ(e.reward.exper, 250);
    EXPECT_EQ(e.reward.item, 7);
    EXPECT_EQ(e.reward.item_rate, 50);
    EXPECT_EQ(e.reward.rare_item, 8);
    EXPECT_EQ(e.reward.rare_item_rate, 5);
    EXPECT_EQ(e.dissolve, 3);
    EXPECT_EQ(e.dissolve_length, 12);
    EXPECT_EQ(e.death_sound, -1);
    EXPECT_EQ(e.cursor_offset_x, -6);
    EXPECT_EQ(e.cursor_offset_y, 9);
    EXPECT_EQ(e.pic, 14);
    EXPECT_EQ(e.pal, 2);
    EXPECT_EQ(e.size, 1);
    // The twelve stats lie in words 62 to 73 in order, so checking the first and the last fixes
    // the whole run.
    EXPECT_EQ(e.stat[0], 80);
    EXPECT_EQ(e.stat[11], 11);
    EXPECT_EQ(e.spawn.how_many, 2);
    EXPECT_EQ(e.spawn.on_death, 4);
    EXPECT_EQ(e.spawn.non_elemental_death, 5);
    EXPECT_EQ(e.spawn.when_alone, 6);
    EXPECT_EQ(e.spawn.non_elemental_hit, 7);
    EXPECT_EQ(e.spawn.elemental_hit[0], 90);
    EXPECT_EQ(e.spawn.elemental_hit[7], 97);
    EXPECT_EQ(e.spawn.elemental_hit[8], 98);
    EXPECT_EQ(e.spawn.elemental_hit[9], 99);
    EXPECT_EQ(e.spawn.elemental_hit[10], -9);  // beyond the game's elements: kept
    // The three AI lists follow each other with five entries each: regular from word 92,
    // desperation from 97, alone from 102. The first and last entry of each catch a list that is
    // read one word off.
    EXPECT_EQ(e.regular_ai[0], 21);
    EXPECT_EQ(e.regular_ai[4], 25);
    EXPECT_EQ(e.desperation_ai[0], 26);
    EXPECT_EQ(e.desperation_ai[4], 30);
    EXPECT_EQ(e.alone_ai[0], 31);
    EXPECT_EQ(e.alone_ai[4], 35);
    EXPECT_EQ(e.elem_counter_attack[0], 60);
    EXPECT_EQ(e.elem_counter_attack[7], 67);
    EXPECT_EQ(e.elem_counter_attack[8], 68);
    EXPECT_EQ(e.elem_counter_attack[9], 69);
    EXPECT_EQ(e.elem_counter_attack[10], -9);
    EXPECT_EQ(e.stat_counter_attack[0], 40);
    EXPECT_EQ(e.stat_counter_attack[11], 51);
    EXPECT_EQ(e.death_attack, 66);
    EXPECT_TRUE(e.harmed_by_cure);
    EXPECT_FALSE(e.mp_idle);
    EXPECT_TRUE(e.is_boss);
    EXPECT_FALSE(e.never_flinch);
    EXPECT_TRUE(e.ignore_for_alone);
    EXPECT_EQ(e.elementals[0], 0.5f);
    EXPECT_EQ(e.elementals[9], -3.0f);
    // The 7.0 in the record is ignored, and the entry reads as the neutral multiplier.
    EXPECT_EQ(e.elementals[10], 1.0f);
    EXPECT_EQ(read_log(), "");
}

// With fix bit 18 off the loader works the multipliers out from the bits and passes over the
// floats, even where a float is present.
TEST_F(Enemies, OldElementalBitsWhileTheirFixIsMissing) {
    set_fixbit(18, 0);
    RecordBytes r = enemy_records(1);
    set_record_bit(r, 0, 74, 24);  // element 8 weak
    set_record_bit(r, 0, 74, 0);   // element 0 weak
    set_record_bit(r, 0, 74, 16);  // element 0 absorbs
    float_words(r, 0, kElementalsWord + 2 * 8, 0.25f);  // not read without the fix
    write_enemies(game, r);
    EnemyDef e;
    load_enemy_data(e, 0, false);
    EXPECT_FLOAT_EQ(e.elementals[8], 1.8f);
    // Weak and absorbing: 2.0 with the sign flipped.
    EXPECT_FLOAT_EQ(e.elementals[0], -2.0f);
    EXPECT_FLOAT_EQ(e.elementals[1], 1.0f);
    EXPECT_FLOAT_EQ(e.elementals[15], 1.0f);
}

// Every word of the record different, the floats real numbers.
RecordBytes patterned_enemy(int record_count, int record) {
    RecordBytes r = enemy_records(record_count);
    // A 736-byte record has 368 words. The largest value, 4660 + 97 * 367 = 40259, still fits in
    // 16 bits, so no two words start out equal and a value saved to the wrong place shows up.
    for (int w = 0; w < r.record_bytes / 2; ++w) r.word(record, w, 0x1234 + 97 * w);
    // Word 0 holds the length and words 1 to 16 the characters. A name of exactly 16 fills the
    // field, so saving it has no spare character words to alter.
    word_string(r, record, 0, "Sixteen letters!");
    // Steps of a quarter from -3.0 to 12.75 are exact in binary and so come back bit for bit. The
    // last one ends at word 366, just before the death attack in word 367.
    for (int i = 0; i < 64; ++i) float_words(r, record, kElementalsWord + 2 * i, 0.25f * float(i) - 3.0f);
    return r;
}

TEST_F(Enemies, SavingKeepsEveryWordTheDefinitionDoesNotHold) {
    // With all 64 elements in use no list entry is out of range. A lower count would have the save
    // blank the rest, and the bytes could not match.
    gen[genNumElements] = 64;
    const RecordBytes r = patterned_enemy(3, 1);
    write_enemies(game, r);
    EnemyDef e;
    ASSERT_TRUE(load_enemy_data(e, 1, false));
    save_enemy_data(e, 1, false);
    EXPECT_EQ(dt1(), r.bytes);  // decoded words back as they were, the others untouched

    // Changed fields land in their words; the old bits of word 74 stay.
    e.death_attack = 5;
    // The pattern puts 12129 (0x2F61) in word 77, where bit 8 is set, so the enemy was loaded as a
    // boss and this really changes the stored bit.
    e.is_boss = false;
    e.stat[3] = -2;
    save_enemy_data(e, 1, false);
    const std::string saved = dt1();
    // Record 1 starts one record size into the lump.
    const int64_t at = 736;
    EXPECT_EQ(word_in(saved, at + 2 * 367), 5);
    EXPECT_EQ(word_in(saved, at + 2 * 65), -2);
    EXPECT_EQ(word_in(saved, at + 2 * 74), word_in(r.bytes, at + 2 * 74));
    // The low six bits are bits 48 to 53, below the first flag at bit 54, so saving the flags must
    // not disturb them.
    EXPECT_EQ(word_in(saved, at + 2 * 77) & 0x3F, word_in(r.bytes, at + 2 * 77) & 0x3F);
    EXPECT_EQ(word_in(saved, at + 2 * 77) & (1 << 8), 0);  // flag 2, boss: bit 56 from word 74
    // Samples of words that no field holds: three between the cursor offset in word 26 and the
    // picture in word 53, and the two bit words between 74 and the flags in 77.
    for (int w : {27, 40, 52, 75, 76}) EXPECT_EQ(word_in(saved, at + 2 * w), word_in(r.bytes, at + 2 * w)) << w;
    EXPECT_EQ(read_log(), "");
}

// Loading turns the old bits into multipliers, but a save must still leave the bits in place: as
// long as fix bit 18 is off, the next load looks at nothing else.
TEST_F(Enemies, AnOldGamesEnemyKeepsItsWeaknessesWhenSaved) {
    set_fixbit(18, 0);
    RecordBytes r = enemy_records(1);
    set_record_bit(r, 0, 74, 3);   // element 3 weak
    // Bit 28 is 24 + 4, the weak bit of element 8 + 4.
    set_record_bit(r, 0, 74, 28);  // element 12 weak
    write_enemies(game, r);
    EnemyDef e;
    load_enemy_data(e, 0, false);
    e.reward.gold = 12;
    save_enemy_data(e, 0, false);
    EnemyDef again;
    load_enemy_data(again, 0, false);
    EXPECT_EQ(again.reward.gold, 12);
    EXPECT_FLOAT_EQ(again.elementals[3], 2.0f);
    EXPECT_FLOAT_EQ(again.elementals[12], 1.8f);
}

TEST_F(Enemies, EntriesBeyondTheElementCountAreSavedBlank) {
    gen[genNumElements] = 8;
    write_enemies(game, patterned_enemy(1, 0));
    EnemyDef e;
    load_enemy_data(e, 0, false);
    // Entries past the count of 8 get values here, so that blanks in the file can only come from
    // the save.
    e.spawn.elemental_hit[9] = 3;
    e.elem_counter_attack[20] = 4;
    e.elementals[30] = 5.0f;
    save_enemy_data(e, 0, false);
    const std::string saved = dt1();
    // From element 8 on, spawns are at word 175 + n and counters at 119 + n, so these are words
    // 184 and 139. Blank means 0 there, but 1.0 for a multiplier, since 0 would mean no damage at
    // all.
    EXPECT_EQ(word_in(saved, 2 * (175 + 9)), 0);
    EXPECT_EQ(word_in(saved, 2 * (119 + 20)), 0);
    EXPECT_EQ(float_in(saved, 2 * (kElementalsWord + 2 * 30)), 1.0f);
    EXPECT_EQ(word_in(saved, 2 * 83), word_in(patterned_enemy(1, 0).bytes, 2 * 83));  // element 0 is the game's
}

TEST_F(Enemies, ANameIsStoredAsAtMost16Characters) {
    EnemyDef e;
    e.name = "Twenty characters!!!";
    save_enemy_data(e, 0, false);
    const std::string saved = dt1();
    // There was no lump before, so saving record 0 creates one that is exactly one record long.
    EXPECT_EQ(saved.size(), 736u);
    EXPECT_EQ(word_in(saved, 0), 16);
    EXPECT_EQ(word_in(saved, 2 * 16), 'r');
    // A 17th character would land in this word and be loaded as the thievability.
    EXPECT_EQ(word_in(saved, 2 * 17), 0);  // the steal setting after it
    EnemyDef back;
    load_enemy_data(back, 0, false);
    EXPECT_EQ(back.name, "Twenty character");
}

TEST_F(Enemies, TheFlagPicksTheWorkingCopy) {
    RecordBytes lump = enemy_records(2), copy = enemy_records(2);
    // The same stat differs between the two files, so the value loaded tells which one was read.
    lump.word(1, 62, 10);
    copy.word(1, 62, 20);
    write_enemies(game, lump);
    copy.write(tmp.file("dt1.tmp"));
    EnemyDef e;
    load_enemy_data(e, 1, false);
    EXPECT_EQ(e.stat[0], 10);
    load_enemy_data(e, 1, true);
    EXPECT_EQ(e.stat[0], 20);

    e.stat[0] = 30;
    save_enemy_data(e, 1, true);
    EXPECT_EQ(word_in(read_test_file(tmp.file("dt1.tmp")), 736 + 2 * 62), 30);
    EXPECT_EQ(dt1(), lump.bytes);

    IntArray raw;
    ASSERT_TRUE(load_enemy_record(raw, 1, true));
    EXPECT_EQ(raw.ubound(), binsize_ubound(binDT1));
    EXPECT_EQ(raw[62], 30);
    raw[62] = 40;
    // A raw record is not tied to where it came from: this one was read as record 1 of the copy
    // and goes into record 0 of the lump.
    save_enemy_record(raw, 0, false);
    EXPECT_EQ(word_in(dt1(), 2 * 62), 40);
}

TEST_F(Enemies, OldSizedRecords) {
    // 320 bytes are words 0 to 159. The old bits and the counters by element 8 and up to 40 fit
    // in; the later spawns, the floats and the death attack do not. The size has to be set before
    // enemy_records, which lays its records out by it.
    set_binsize(binDT1, 320);
    set_fixbit(18, 0);
    RecordBytes r = enemy_records(3);
    ASSERT_EQ(r.record_bytes, 320);
    word_string(r, 2, 0, "Old");
    r.word(2, 91, 3);
    r.word(2, 127, 44);   // counter by element 8 lies in an old record
    set_record_bit(r, 2, 74, 1);
    write_enemies(game, r);
    EnemyDef e;
    load_enemy_data(e, 2, false);
    EXPECT_EQ(e.name, "Old");
    EXPECT_EQ(e.spawn.how_many, 3);
    EXPECT_EQ(e.elem_counter_attack[8], 44);
    EXPECT_EQ(e.spawn.elemental_hit[8], 0);  // word 183: past the old record
    EXPECT_FLOAT_EQ(e.elementals[1], 2.0f);
    EXPECT_EQ(e.death_attack, 0);

    save_enemy_data(e, 2, false);
    // Three records of 320 bytes. Writing 736 bytes for record 2 would have made the lump longer.
    EXPECT_EQ(dt1().size(), 960u);  // written at the stored size, no longer
    EXPECT_EQ(dt1(), r.bytes);
}

TEST_F(Enemies, NegativeNumbersAreRefused) {
    RecordBytes r = enemy_records(1);
    r.word(0, 62, 5);
    write_enemies(game, r);
    EnemyDef e;
    // A value that must be gone afterwards: a refused load clears the definition instead of
    // leaving the previous enemy in it.
    e.stat[0] = 9;
    EXPECT_FALSE(load_enemy_data(e, -1, false));  // record 0 would be read at the file's start
    EXPECT_EQ(e.stat[0], 0);
    save_enemy_data(e, -1, false);
    IntArray raw;
    EXPECT_FALSE(load_enemy_record(raw, -2, false));
    EXPECT_EQ(raw[62], 0);
    raw[62] = 7;
    save_enemy_record(raw, -1, true);
    EXPECT_EQ(dt1(), r.bytes);
    // The refusal comes before the file is opened, so no empty working copy is left behind.
    EXPECT_FALSE(test_file_exists(tmp.file("dt1.tmp")));
    EXPECT_EQ(read_log(),
              "load_enemy_data: invalid enemy -1\r\n"
              "save_enemy_data: invalid enemy -1\r\n"
              "load_enemy_record: invalid enemy -2\r\n"
              "save_enemy_record: invalid enemy -1\r\n");
}

TEST_F(Enemies, MissingAndShortLumpsReadZeros) {
    EnemyDef e;
    e.name = "stale";
    EXPECT_FALSE(load_enemy_data(e, 0, false));
    EXPECT_EQ(e.name, "");
    EXPECT_NE(read_log().find("File not found loading record 0 from " + game.lump(".dt1")), std::string::npos);

    // One whole record and 100 bytes of a second. Every byte is 2, so each word reads 0x0202.
    write_test_file(game.lump(".dt1"), std::string(736 + 100, '\x02'));
    e.stat[0] = 4;
    EXPECT_FALSE(load_enemy_data(e, 1, false));  // cut short: not read
    EXPECT_EQ(e.stat[0], 0);
    EXPECT_TRUE(load_enemy_data(e, 0, false));
    EXPECT_EQ(e.stat[0], 0x0202);
}

TEST_F(Enemies, Cleared) {
    EnemyDef e;
    e.name = "x";
    e.pal = 3;
    e.elementals[5] = 0.0f;
    e.alone_ai[2] = 4;
    ClearEnemyDef(e);
    EXPECT_EQ(e.name, "");
    EXPECT_EQ(e.pal, -1);
    EXPECT_EQ(e.pic, 0);
    EXPECT_EQ(e.alone_ai[2], 0);
    for (float m : e.elementals) EXPECT_EQ(m, 1.0f);

    // An array of the wrong size on purpose: clearing must also resize it to a full record.
    IntArray raw(0, 3);
    raw[0] = 8;
    clear_enemy_record(raw);
    ASSERT_EQ(raw.ubound(), binsize_ubound(binDT1));
    EXPECT_EQ(raw[0], 0);
    // Word 54 is the palette, where -1 is the cleared value and 0 would be a real setting.
    EXPECT_EQ(raw[54], -1);
    EnemyDef decoded;
    // Set to something other than -1, so the value checked below must have come from the record.
    decoded.pal = 0;
    save_enemy_record(raw, 0, false);
    load_enemy_data(decoded, 0, false);
    EXPECT_EQ(decoded.pal, -1);
    for (float m : decoded.elementals) EXPECT_EQ(m, 1.0f);
}

}  // namespace

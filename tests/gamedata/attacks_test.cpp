// attacks_test.cpp - attack records in two halves, ".dt6" and "attack.bin",
// and their decoding
#include "gamedata/attacks.h"

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "gamedata/binsize.h"
#include "support/recordlumps.h"
#include "support/tempdir.h"
#include "support/testgame.h"

namespace {

// Checks how an attack record split between two lumps is joined, decoded and written back. Its
// first 40 words (80 bytes) come from ".dt6" and the rest, 280 words at the current size, from
// "attack.bin", so joined word w from 40 on is word w - 40 of the second lump. A test fills
// AttackLumps by joined word number, writes them into the game's folder and then loads or saves
// through the functions under test. The loaders also consult shared state, namely gen, the record
// sizes and the fix bits, so a test sets these before it loads.
class Attacks : public TestGameTest {
protected:
    void SetUp() override {
        TestGameTest::SetUp();
        // Set after the base setup, so nothing done there can replace it. The value 3 goes with
        // lumps of four records, 0 to 3.
        gen[genMaxAttack] = 3;
    }
    // Writes the lumps and decodes record n into a fresh AttackData, so no field can be left over
    // from an earlier load. Tests about kept or cleared fields call LoadAttackData on their own
    // prepared object instead.
    AttackData load(const AttackLumps& lumps, int n) {
        lumps.write(game);
        AttackData attack;
        LoadAttackData(attack, n);
        return attack;
    }
    std::string dt6() const { return read_test_file(game.lump(".dt6")); }
    std::string bin() const { return read_test_file(game.folder + "attack.bin"); }
};

// Only record 2 is filled, so a loader that got the record offset wrong would find none of these
// values.
TEST_F(Attacks, AHandMadeRecordDecodes) {
    AttackLumps a(4);
    a.name(2, "Thunderclap!!!", 14);  // 14: the name holds 10
    a.word(2, 25, 'X');               // the skipped word
    // packed_string takes a word number within one lump, not a joined one: the description at
    // joined word 73 goes to word 33 of "attack.bin".
    packed_string(a.bin, 2, 73 - 40, "Calls lightning down");
    packed_string(a.dt6, 2, 37, "Boom");
    // Pairs of joined word number and value. The first chain is spread over both lumps, with its
    // attack and rate in words 12 and 13 and the remainder in words 101 to 104, so decoding it
    // needs both halves.
    const int words[][2] = {
        {0, 7},    {1, 3},    {2, 1},    {3, 4},    {4, 2},    {5, 6},    {6, 3},   {7, 58},
        {8, 12},   {9, 5},    {10, 100}, {11, -20}, {14, 7},   {15, 10},  {16, 9},  {17, 3},
        {18, 1},   {19, 8},   {36, 40},  {57, 4},   {58, 17},  {59, 21},  {60, 2},  {61, -22},
        {62, 23},  {63, 1},   {64, 24},  {93, 5},   {94, 1},   {97, 9},   {98, 99}, {99, 12},
        {100, 4},  {117, 13}, {118, 6},  {119, 2},  {120, 1},  {319, 2},
        // chain: attack + 1, rate, mode, value 1, value 2, bits
        {12, 31}, {13, 50}, {101, 2}, {102, 7}, {103, -8}, {104, 0b0101},
        // else chain: attack + 1, mode, rate, value 1, value 2, bits
        {105, 32}, {106, 3}, {107, 60}, {108, 9}, {109, 10}, {110, 0b1010},
        // instead chain: attack + 1, mode, rate, value 1, value 2, bits
        {111, 33}, {112, 4}, {113, 70}, {114, 11}, {115, 12}, {116, 0b0011},
    };
    for (const auto& w : words) a.word(2, w[0], w[1]);
    a.bit(2, 20, 0);  // cure instead of harm
    a.bit(2, 20, 4);  // can steal
    const AttackData attack = load(a, 2);

    EXPECT_EQ(attack.id, 2);
    EXPECT_EQ(attack.name, "Thundercla");
    EXPECT_EQ(attack.description, "Calls lightning down");
    EXPECT_EQ(attack.caption, "Boom");
    EXPECT_EQ(attack.picture, 7);
    EXPECT_EQ(attack.pal, 3);
    EXPECT_EQ(attack.anim_pattern, 1);
    EXPECT_EQ(attack.target_class, 4);
    EXPECT_EQ(attack.target_setting, 2);
    EXPECT_EQ(attack.damage_formula, 6);
    EXPECT_EQ(attack.aim_formula, 3);
    EXPECT_EQ(attack.base_stat, 58);
    EXPECT_EQ(attack.mp_cost, 12);
    EXPECT_EQ(attack.hp_cost, 5);
    EXPECT_EQ(attack.money_cost, 100);
    EXPECT_EQ(attack.extra_damage, -20);
    EXPECT_EQ(attack.attacker_anim, 7);
    EXPECT_EQ(attack.attack_anim, 10);
    EXPECT_EQ(attack.attack_delay, 9);
    EXPECT_EQ(attack.hits, 3);
    EXPECT_EQ(attack.targ_stat, 1);
    EXPECT_EQ(attack.prefer_targ, 8);
    EXPECT_EQ(attack.caption_time, 40);
    EXPECT_EQ(attack.caption_delay, 4);
    EXPECT_EQ(attack.defence_stat, 17);
    // A tag set takes three words from 59 on: tag, condition, tag to check. The second set
    // therefore starts at word 62.
    EXPECT_EQ(attack.tagset[0].tag, 21);
    EXPECT_EQ(attack.tagset[0].when, 2);
    EXPECT_EQ(attack.tagset[0].tagcheck, -22);
    EXPECT_EQ(attack.tagset[1].tag, 23);
    EXPECT_EQ(attack.tagset[1].tagcheck, 24);
    // An item takes two words from 93 on, id and then number. Words 95 and 96 were not given a
    // value, so item 1 reads 0.
    EXPECT_EQ(attack.item[0].id, 5);
    EXPECT_EQ(attack.item[0].number, 1);
    EXPECT_EQ(attack.item[1].id, 0);
    EXPECT_EQ(attack.item[2].id, 9);
    EXPECT_EQ(attack.item[2].number, 99);
    EXPECT_EQ(attack.sound_effect, 12);
    EXPECT_EQ(attack.prefer_targ_stat, 4);
    EXPECT_EQ(attack.learn_sound_effect, 13);
    EXPECT_EQ(attack.transmog_enemy, 6);
    EXPECT_EQ(attack.transmog_hp, 2);
    EXPECT_EQ(attack.transmog_stats, 1);
    EXPECT_EQ(attack.turn_delay, 2);
    EXPECT_TRUE(attack.cure_instead);
    EXPECT_FALSE(attack.divide_spread);
    EXPECT_TRUE(attack.can_steal_item);

    // One row for each chain, since all three decode into the same struct although their words are
    // ordered differently: the first stores rate before mode, the other two mode before rate.
    // atk_id keeps the stored number with its added one, so a stored 31 stays 31.
    struct ChainCase {
        const AttackChain& chain;
        int atk_id, rate, mode, val1, val2;
        bool must_know, no_delay, nonblocking, dont_retarget;
    };
    // The flags follow the bits of the last chain word from bit 0 up: must_know, no_delay,
    // nonblocking, dont_retarget. So 0b0101 gives true, false, true, false.
    const ChainCase chains[] = {
        {attack.chain, 31, 50, 2, 7, -8, true, false, true, false},
        {attack.elsechain, 32, 60, 3, 9, 10, false, true, false, true},
        {attack.insteadchain, 33, 70, 4, 11, 12, true, true, false, false},
    };
    for (const ChainCase& c : chains) {
        EXPECT_EQ(c.chain.atk_id, c.atk_id);
        EXPECT_EQ(c.chain.rate, c.rate) << c.atk_id;
        EXPECT_EQ(c.chain.mode, c.mode) << c.atk_id;
        EXPECT_EQ(c.chain.val1, c.val1);
        EXPECT_EQ(c.chain.val2, c.val2);
        EXPECT_EQ(c.chain.must_know, c.must_know) << c.atk_id;
        EXPECT_EQ(c.chain.no_delay, c.no_delay) << c.atk_id;
        EXPECT_EQ(c.chain.nonblocking, c.nonblocking) << c.atk_id;
        EXPECT_EQ(c.chain.dont_retarget, c.dont_retarget) << c.atk_id;
    }
    EXPECT_EQ(read_log(), "");
}

// Word 313 holds the picture number plus one, with 0 for no picture: a stored 3 decodes to picture
// 2. The palette and the points are taken only when that word is set.
TEST_F(Attacks, TheWeaponPictureOnlyWithWord313) {
    AttackLumps a(2);
    a.word(0, 314, 9);  // a palette and points without a picture are not taken
    a.word(0, 315, 5);
    a.word(1, 313, 3);
    a.word(1, 314, 9);
    // Words 315 to 318 are x and y of the first handle point, then x and y of the second.
    const int points[] = {-4, 6, 10, -12};
    for (int k = 0; k < 4; ++k) a.word(1, 315 + k, points[k]);
    a.write(game);

    AttackData attack;
    // Given values before the load, because a record without a weapon picture resets picture and
    // palette to -1 but must leave the handle points alone.
    attack.weapon_handle = {HandPoint{1, 2}, HandPoint{3, 4}};
    LoadAttackData(attack, 0);
    EXPECT_FALSE(attack.has_weapon_picture);
    EXPECT_EQ(attack.weapon_picture, -1);
    EXPECT_EQ(attack.weapon_pal, -1);
    EXPECT_EQ(attack.weapon_handle[0].x, 1);  // kept as they were
    EXPECT_EQ(attack.weapon_handle[1].y, 4);

    LoadAttackData(attack, 1);
    EXPECT_TRUE(attack.has_weapon_picture);
    EXPECT_EQ(attack.weapon_picture, 2);
    EXPECT_EQ(attack.weapon_pal, 9);
    EXPECT_EQ(attack.weapon_handle[0].x, -4);
    EXPECT_EQ(attack.weapon_handle[0].y, 6);
    EXPECT_EQ(attack.weapon_handle[1].x, 10);
    EXPECT_EQ(attack.weapon_handle[1].y, -12);
}

// A stored condition takes three words from 121 on, a type and then a float spread over two words.
// Element 63 starts at 121 + 189 = 310 and ends at 312, directly before the weapon picture word.
TEST_F(Attacks, FailConditionsStoredOrFromTheOldBits) {
    AttackLumps a(1);
    a.word(0, 121 + 3 * 2, 4);
    a.float_at_word(0, 122 + 3 * 2, 0.5f);
    a.word(0, 121 + 3 * 63, 1);
    a.float_at_word(0, 122 + 3 * 63, -2.0f);
    a.bit(0, 20, 21 + 0);  // old fail bits: element 0 and element 8
    a.bit(0, 20, 21 + 8);
    a.write(game);

    AttackData stored;
    LoadAttackData(stored, 0);
    EXPECT_EQ(stored.elemental_fail_conds[2].type, 4);
    EXPECT_EQ(stored.elemental_fail_conds[2].value, 0.5f);
    EXPECT_EQ(stored.elemental_fail_conds[63].type, 1);
    EXPECT_EQ(stored.elemental_fail_conds[63].value, -2.0f);
    EXPECT_EQ(stored.elemental_fail_conds[0].type, 0);  // the old bits are not read

    // With fix bit 17 clear the same record is read by the old rule: the stored conditions are
    // ignored and element i follows bit 21 + i counted from word 20. Element 2, stored with type
    // 4, therefore comes out as type 0.
    set_fixbit(17, 0);
    AttackData old;
    // A filler unlike any expected result shows which members the old rule writes. A set bit
    // replaces type and value, a clear one only the type.
    for (auto& c : old.elemental_fail_conds) c = {7, 0.25f};
    LoadAttackData(old, 0);
    EXPECT_EQ(old.elemental_fail_conds[0].type, 3);
    EXPECT_EQ(old.elemental_fail_conds[0].value, 1.0f);
    EXPECT_EQ(old.elemental_fail_conds[8].type, 5);
    EXPECT_EQ(old.elemental_fail_conds[8].value, 1.0f);
    for (int i : {1, 2, 7, 9, 15, 16, 63}) {
        EXPECT_EQ(old.elemental_fail_conds[size_t(i)].type, 0) << i;
        EXPECT_EQ(old.elemental_fail_conds[size_t(i)].value, 0.25f) << i;  // a type 0 keeps its value
    }
}

// The float must survive being split into two words and joined again. decode_attack_record works
// on the joined array directly, so no lumps are written here.
TEST_F(Attacks, FailConditionsEncodeAsTheyDecode) {
    IntArray raw(0, 319);
    encode_fail_condition({6, 1.75f}, raw, 121 + 3 * 5);
    EXPECT_EQ(raw[121 + 15], 6);
    AttackData attack;
    decode_attack_record(raw, attack);
    EXPECT_EQ(attack.elemental_fail_conds[5].type, 6);
    EXPECT_EQ(attack.elemental_fail_conds[5].value, 1.75f);

    // The old rule on its own, as the upgrade uses it.
    raw[22] = 1 << 1;  // bit 33 from word 20: element 12's old fail bit
    // Starts at 3.0 so that the change to 1.0 is visible. The second call, for element 11, finds
    // bit 32 clear: it sets the type back to 0 and leaves the 1.0 from the first call.
    AttackElementFailCond cond{0, 3.0f};
    old_fail_condition(cond, raw, 12);
    EXPECT_EQ(cond.type, 5);
    EXPECT_EQ(cond.value, 1.0f);
    old_fail_condition(cond, raw, 11);
    EXPECT_EQ(cond.type, 0);
    EXPECT_EQ(cond.value, 1.0f);
}

// The element bits lie in two runs. Elements 0 to 15 are bits 5 to 20 from word 20, and element i
// from 16 on is bit 64 + i from word 65, so element 63 is bit 127, the last bit of word 72, just
// before the description.
TEST_F(Attacks, ElementBitsUpToTheGamesElementCount) {
    AttackLumps a(1);
    a.bit(0, 20, 5);       // element 0
    a.bit(0, 20, 20);      // element 15
    a.bit(0, 65, 80);      // element 16
    a.bit(0, 65, 127);     // element 63
    a.write(game);

    gen[genNumElements] = 64;
    AttackData all;
    LoadAttackData(all, 0);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(all.bits[size_t(atkbitElement + i)], i == 0 || i == 15 || i == 16 || i == 63) << i;

    gen[genNumElements] = 8;
    AttackData few;
    // Starting with all bits on separates bits the loader clears from bits it does not touch. With
    // 8 elements it must write indices 0 to 7 and those from 64 on, and skip 8 to 63.
    few.bits.fill(true);
    LoadAttackData(few, 0);
    EXPECT_TRUE(few.bits[0]);
    for (int i = 1; i < 8; ++i) EXPECT_FALSE(few.bits[size_t(i)]) << i;
    for (int i = 8; i < 64; ++i) EXPECT_TRUE(few.bits[size_t(i)]) << i;  // not the game's: untouched
    for (int i = 64; i < kAttackBits; ++i) EXPECT_FALSE(few.bits[size_t(i)]) << i;
}

// A bit number runs on past the 16 bits of its word: bit 37 from word 20 is bit 5 of word 22.
TEST_F(Attacks, TheOtherBitsComeFromBothHalves) {
    struct Case {
        int word, bit, index;
    };
    const Case cases[] = {
        {20, 37, atkbitNoTargetEnemy},      {20, 44, atkbitNoTargetEnemy + 7}, {20, 45, atkbitNoTargetHero},
        {20, 49, atkbitNoRandomHits},       {20, 58, atkbitAllowExceedMax},    {20, 63, atkbitCausesFlight},
        {65, 21, atkbitWinAtOnce},          {65, 22, atkbitEscapeAtOnce},      {65, 0, atkbitAffectedByMute},
        {65, 7, atkbitChainOnlyOnEffect},   {65, 20, atkbitNonblocking},
    };
    for (const Case& c : cases) {
        // New lumps for each case leave a single bit set in the record. The loop then wants
        // exactly one index on, which also catches a bit decoded to two places.
        AttackLumps a(1);
        a.bit(0, c.word, c.bit);
        const AttackData attack = load(a, 0);
        for (int i = 64; i < kAttackBits; ++i)
            EXPECT_EQ(attack.bits[size_t(i)], i == c.index) << "word " << c.word << " bit " << c.bit << " index " << i;
    }
}

// Built on the plain temporary folder, because its test makes its own game with the old preset,
// where the stored size of the second half is 0.
class AttacksOldGame : public TempDirTest {};

TEST_F(AttacksOldGame, WithoutASecondHalfItsFieldsAreZero) {
    const TestGame game = make_test_game(tmp.path(), "oldgame", TestGamePreset::old);
    gen[genMaxAttack] = 0;
    ASSERT_EQ(getbinsize(binATTACK), 0);
    AttackLumps a(1);
    a.word(0, 0, 4);
    a.write(game);
    // An "attack.bin" the game's sizes do not count is not read.
    RecordBytes stray(560, 1);
    // 0x1111 is nonzero as a number and has every fourth bit set, so reading this lump by mistake
    // would show in both the number fields and the flags.
    for (int w = 0; w < 280; ++w) stray.word(0, w, 0x1111);
    stray.write(game.folder + "attack.bin");

    AttackData attack;
    // A leftover text shows that the loader clears second-half fields instead of skipping them.
    attack.description = "stale";
    LoadAttackData(attack, 0);
    EXPECT_EQ(attack.picture, 4);
    EXPECT_EQ(attack.description, "");
    EXPECT_EQ(attack.defence_stat, 0);
    EXPECT_EQ(attack.caption_delay, 0);
    EXPECT_EQ(attack.tagset[1].tag, 0);
    EXPECT_EQ(attack.item[2].number, 0);
    EXPECT_EQ(attack.sound_effect, 0);
    EXPECT_EQ(attack.elsechain.atk_id, 0);
    EXPECT_EQ(attack.insteadchain.rate, 0);
    EXPECT_EQ(attack.transmog_stats, 0);
    EXPECT_EQ(attack.turn_delay, 0);
    EXPECT_FALSE(attack.has_weapon_picture);
    for (int i = 93; i < kAttackBits; ++i) EXPECT_FALSE(attack.bits[size_t(i)]) << i;
}

// Each word gets a value of its own from record and word number, up to 3319, so a word read from
// or saved to the wrong place cannot pass unnoticed.
TEST_F(Attacks, SavingWritesBothHalvesInPlace) {
    AttackLumps a(4);
    for (int n = 0; n < 4; ++n)
        for (int w = 0; w < 320; ++w) a.word(n, w, 1000 * n + w);
    a.write(game);
    const std::string dt6_before = dt6(), bin_before = bin();

    IntArray raw;
    LoadAttackRecord(raw, 2);
    ASSERT_EQ(raw.ubound(), binsize_ubound(binATTACK) + 40);
    EXPECT_EQ(raw[0], 2000);
    EXPECT_EQ(raw[39], 2039);
    EXPECT_EQ(raw[40], 2040);
    EXPECT_EQ(raw[319], 2319);
    raw[5] = -5;
    raw[300] = -300;
    SaveAttackRecord(raw, 2);

    std::string dt6_expected = dt6_before, bin_expected = bin_before;
    // Words are stored low byte first: -5 is 0xFFFB, at byte 10 of record 2. Joined word 300 is
    // word 260 of the second half, byte 520 of its record, and -300 is 0xFED4. Comparing whole
    // files proves that no other byte moved.
    dt6_expected[2 * 80 + 10] = char(0xFB);
    dt6_expected[2 * 80 + 11] = char(0xFF);
    bin_expected[2 * 560 + 2 * 260] = char(0xD4);
    bin_expected[2 * 560 + 2 * 260 + 1] = char(0xFE);
    EXPECT_EQ(dt6(), dt6_expected);
    EXPECT_EQ(bin(), bin_expected);
    EXPECT_EQ(read_log(), "");
}

TEST_F(Attacks, TheSecondHalfIsSavedWithItsStoredSize) {
    // Must come before the lumps are made, since their record size follows the stored one. 600
    // bytes are 300 words, so the joined record runs to word 339.
    set_binsize(binATTACK, 600);  // a longer record than this program's
    AttackLumps a(3);
    ASSERT_EQ(a.bin.record_bytes, 600);
    for (int n = 0; n < 3; ++n)
        for (int w = 40; w < 340; ++w) a.word(n, w, 7 * n + w);
    a.write(game);
    const std::string before = bin();
    IntArray raw;
    LoadAttackRecord(raw, 1);
    EXPECT_EQ(raw[339], 7 + 339);  // a word this program does not know
    raw[45] = 1;
    SaveAttackRecord(raw, 1);
    std::string expected = before;
    // Joined word 45 is word 5 of the second half, hence byte 10 of the record that starts at 600.
    // The longer record must keep its tail words and its spacing when saved.
    expected[600 + 10] = 1;
    expected[600 + 11] = 0;
    EXPECT_EQ(bin(), expected);
}

// Each half is placed from index 0 of the buffer, not at its joined position: joined word 40
// arrives in buf[0]. Loading the second half after the first thus overwrites it.
TEST_F(Attacks, TheHalvesOnTheirOwn) {
    AttackLumps a(2);
    a.word(1, 39, 77);
    a.word(1, 40, 88);
    a.write(game);
    IntArray buf(0, 279);
    buf[0] = 5;
    EXPECT_TRUE(LoadOldAttackData(buf, 1));
    EXPECT_EQ(buf[39], 77);
    EXPECT_TRUE(LoadNewAttackData(buf, 1));
    EXPECT_EQ(buf[0], 88);
    EXPECT_FALSE(LoadNewAttackData(buf, 3));  // past the end: zeros
    EXPECT_EQ(buf[0], 0);

    buf[0] = 66;
    // The lump held two records, so writing record 3 extends it to start that record at byte 1680.
    SaveNewAttackData(buf, 3);  // the lump grows to hold it
    EXPECT_EQ(word_in(bin(), 3 * 560), 66);
    SaveOldAttackData(buf, 0);
    EXPECT_EQ(word_in(dt6(), 0), 66);
    EXPECT_EQ(read_log(), "");
}

// A refused save must leave contents and sizes as they were, and a refused load must still reset
// its target, so that old values are not mistaken for a record. SaveAttackRecord is refused as a
// whole, with one message instead of one for each half.
TEST_F(Attacks, NegativeNumbersAreRefusedBeforeAnyFileIsTouched) {
    AttackLumps a(1);
    a.word(0, 0, 9);
    a.write(game);
    IntArray raw(0, 319);
    raw[0] = 3;
    SaveAttackRecord(raw, -1);
    SaveOldAttackData(raw, -2);
    SaveNewAttackData(raw, -1);
    EXPECT_EQ(word_in(dt6(), 0), 9);
    EXPECT_EQ(dt6().size(), 80u);
    EXPECT_EQ(bin().size(), 560u);

    AttackData attack;
    attack.name = "kept?";
    LoadAttackData(attack, -1);  // record 0 would be read at the file's start
    EXPECT_EQ(attack.picture, 0);
    EXPECT_EQ(attack.name, "");
    EXPECT_EQ(attack.id, -1);
    LoadAttackRecord(raw, -1);
    EXPECT_EQ(raw[0], 0);
    EXPECT_FALSE(LoadOldAttackData(raw, -1));
    EXPECT_EQ(read_log(),
              "SaveAttackRecord: invalid attack -1\r\n"
              "SaveOldAttackData: invalid attack -2\r\n"
              "SaveNewAttackData: invalid attack -1\r\n"
              "LoadAttackData: invalid attack -1\r\n"
              "LoadAttackRecord: invalid attack -1\r\n"
              "LoadOldAttackData: invalid attack -1\r\n");
}

// Both halves are looked for and reported separately, so a missing ".dt6" does not hide a missing
// "attack.bin".
TEST_F(Attacks, MissingOrShortLumpsReadZeros) {
    AttackData attack;
    LoadAttackData(attack, 1);
    EXPECT_EQ(attack.picture, 0);
    EXPECT_EQ(attack.name, "");
    const std::string log = read_log();
    EXPECT_NE(log.find("File not found loading record 1 from " + game.lump(".dt6")), std::string::npos) << log;
    EXPECT_NE(log.find("File not found loading record 1 from " + game.folder + "attack.bin"), std::string::npos)
        << log;

    // A record cut short by the lump's end is not read at all.
    write_test_file(game.lump(".dt6"), std::string(80 + 30, '\x01'));
    // Record 1 needs bytes 560 to 1119 but the file ends at 660. Record 0 is complete in both
    // lumps and still loads, its picture being two bytes of 1, or 0x0101.
    write_test_file(game.folder + "attack.bin", std::string(560 + 100, '\x01'));
    attack.picture = 5;
    LoadAttackData(attack, 1);
    EXPECT_EQ(attack.picture, 0);
    EXPECT_EQ(attack.sound_effect, 0);
    LoadAttackData(attack, 0);
    EXPECT_EQ(attack.picture, 0x0101);
}

}  // namespace

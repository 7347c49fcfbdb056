// upgradefixes_test.cpp - the upgrade's one-time fixes, each guarded by its
// fix bit, on a current game with the bit under test cleared
#include "gamedata/upgradefixes.h"

#include <gtest/gtest.h>

#include <functional>

#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "gamedata/attacks.h"
#include "gamedata/binsize.h"
#include "gamedata/commandline.h"
#include "gamedata/doors.h"
#include "gamedata/enemies.h"
#include "gamedata/lumpnames.h"
#include "gamedata/upgrade.h"
#include "support/maplumps.h"
#include "support/opencount.h"
#include "support/recordbytes.h"
#include "support/upgradefixture.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the whole upgrade on games whose fix bits are set apart from the ones under test, then
// compares the log, the bit and the stored data with what the fix should leave. A test first makes
// its game, then changes gen words, flags or lumps, and calls upgrade_game_data last. gen,
// full_upgrade and the log are shared state, so a fresh game and an emptied log separate the cases
// of a loop. OldGameFixes starts from an old game with short records instead, where fixes and
// record widening work on the same lumps.
class UpgradeFixes : public UpgradeTest {
protected:
    void SetUp() override {
        UpgradeTest::SetUp();
        game = make_complete_game(folder());
    }
    // A fresh complete game with the given bits cleared.
    void fresh_game(const std::string& name, std::initializer_list<int> cleared) {
        // The name becomes a folder of its own under the temporary directory, so a loop passes a
        // different name for each case. From here on game.folder and game.lump point at the new
        // game.
        game = make_complete_game(tmp.path() + name + "/");
        for (int b : cleared) set_fixbit(b, 0);
        // The log is emptied last, so that a test can compare all of it with the exact lines of
        // the upgrade that follows.
        write_test_file(tmp.file("g_debug.txt"), "");
    }
    TestGame game;
};

TEST_F(UpgradeFixes, GeneralDataFixes) {
    struct Case {
        int bit;
        const char* message;
        std::function<bool()> done;
    };
    // Each check runs after the upgrade and reads the global gen, so it needs no captures.
    const Case cases[] = {
        {3, "Initializing default enemy fade...", [] { return gen[genEnemyDissolve] == 0; }},
        {5, "Enabling 'Simulate pushable NPC bug' bitset...",
         [] { return readbit(gen, genBits2, genbit2PushableNPCBug) == 1; }},
        // Word 82 is 254 until the record count that follows corrects it.
        {6, "Store max item number in GEN...", [] { return gen[genMaxItem] == 0; }},
        {8, "Set default soundeffects...",
         [] {
             // 11 and 12 are the values the loop puts in genAcceptSFX and genCancelSFX, so this
             // shows which of the two each word was copied from.
             return gen[179] == 11 && gen[180] == 12 && gen[181] == 11 && gen[182] == 11 && gen[183] == 11 &&
                    gen[184] == 12 && gen[185] == 12;
         }},
        {13, "Initialize damage display time/distance data...",
         [] { return gen[genDamageDisplayTicks] == 7 && gen[genDamageDisplayRise] == 14; }},
        {14, "Set level cap to 99...", [] { return gen[genLevelCap] == 99; }},
        {16, "Enabling 'Simulate old fail vs. element resist bit' bitset",
         [] { return readbit(gen, genBits2, genbit2OldFailVsResist) == 1; }},
        {22, "Set max level to 99...", [] { return gen[genMaxLevel] == 99; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        // Only one bit is clear in each game, so one message is all the log may hold.
        fresh_game("b" + std::to_string(c.bit), {c.bit});
        // These values differ from the results checked in the table, for example a level cap of 50
        // against 99, so a fix that did nothing would not pass.
        gen[genEnemyDissolve] = 3;
        gen[genAcceptSFX] = 11;
        gen[genCancelSFX] = 12;
        gen[genDamageDisplayTicks] = 1;
        gen[genLevelCap] = 50;
        gen[genMaxLevel] = 60;
        upgrade_game_data();
        Lines expected{c.message};
        // The message counts records, which is the highest number plus one: 254 gives 255, and the
        // single item in the lump gives 1. The word then ends at 0.
        if (c.bit == 6) expected.push_back("Adjusting record count for Items lump, 255 -> 1 (-254)");
        EXPECT_EQ(log_lines(), expected);
        // A set bit reads back as -1, although set_fixbit is given 1.
        EXPECT_EQ(get_fixbit(c.bit), -1);
        EXPECT_TRUE(c.done());
    }
}

// The fixes that need "full-upgrade" wait for it, with their bits clear.
TEST_F(UpgradeFixes, FullUpgradeFixesRunOnlyWithItAndOnlyWhenClear) {
    const std::initializer_list<int> full_only = {11, 17, 18, 19, 21};
    fresh_game("partial", full_only);
    upgrade_game_data();
    EXPECT_TRUE(log_lines().empty());
    for (int b : full_only) EXPECT_EQ(get_fixbit(b), 0) << b;

    // The same game is upgraded again with its bits still clear, so the flag is the only thing
    // that changed. The lines are compared in order, and the fixes do not run in the order of
    // their bits: bit 21 comes first, then 17, 11, 18 and 19.
    full_upgrade = true;
    upgrade_game_data();
    EXPECT_EQ(log_lines(), (Lines{"Remove obsolete 'Damage MP' bit...",
                                  "Initialised attack elemental failure conditions...",
                                  "Initialize text box portrait data...", "Initialising enemy elemental resists...",
                                  "Initialising equipment elemental resists..."}));
    for (int b : full_only) EXPECT_EQ(get_fixbit(b), -1) << b;

    // full_upgrade is still on here, so it is the set bits alone that hold the fixes back.
    fresh_game("all set", {});
    set_fixbit(23, 1);  // belongs to no fix: left as it is
    // Taken after set_fixbit, so that the change made by the test itself is not counted as one
    // made by the upgrade.
    const auto before = folder_files(game.folder);
    upgrade_game_data();
    EXPECT_TRUE(log_lines().empty());
    EXPECT_EQ(get_fixbit(23), -1);
    EXPECT_EQ(folder_files(game.folder), before);
}

TEST_F(UpgradeFixes, AmmunitionWordsAreZeroed) {
    set_fixbit(0, 0);
    RecordBytes second(560, 1);
    // Words 52 and 60 lie just outside the range that is zeroed, 53 to 59, so a loop that runs one
    // word too far at either end is caught.
    for (int w = 52; w <= 60; ++w) second.word(0, w, 5);
    second.write(game.folder + "attack.bin");
    upgrade_game_data();
    EXPECT_EQ(log_lines(), Lines{"Zero new ammunition data..."});
    const std::string after = read_test_file(game.folder + "attack.bin");
    EXPECT_EQ(word_in(after, 2 * 52), 5);
    for (int w = 53; w <= 59; ++w) EXPECT_EQ(word_in(after, 2 * w), 0) << w;
    EXPECT_EQ(word_in(after, 2 * 60), 5);
}

TEST_F(UpgradeFixes, HandPointsAreDefaultedOnlyWhenNoHeroHasAny) {
    for (bool has_own : {false, true}) {
        SCOPED_TRACE(has_own);
        fresh_game(has_own ? "own" : "none", {1});
        // The highest hero number is 1, which makes two heroes, as many as the records written
        // below.
        gen[genMaxHero] = 1;
        RecordBytes heroes(858, 2);
        // One non-zero word in the last hero is enough to keep the whole lump as it was, hero 0
        // included, so the search has to cover all heroes before anything is written.
        if (has_own) heroes.word(1, 298, 3);
        heroes.write(game.lump(".dt0"));
        upgrade_game_data();
        // The message and the bit come in both cases, even when no hero is changed.
        EXPECT_EQ(log_lines(), Lines{"Reset hero hand points..."});
        EXPECT_EQ(get_fixbit(1), -1);
        const std::string after = read_test_file(game.lump(".dt0"));
        if (has_own) {
            EXPECT_EQ(after, heroes.bytes);
        } else {
            for (int h = 0; h < 2; ++h) {
                // Words count from the start of the hero's record: for hero 1, word 297 is at byte
                // 858 + 594 = 1452.
                EXPECT_EQ(word_in(after, h * 858 + 2 * 297), 24);
                EXPECT_EQ(word_in(after, h * 858 + 2 * 299), -20);
                EXPECT_EQ(word_in(after, h * 858 + 2 * 298), 0);
            }
        }
    }
}

TEST_F(UpgradeFixes, StunAttacksGetTheirTargetingBit) {
    struct Case {
        int targ_stat, bits, formula, extra;
        bool targeted;
    };
    // The bit is given when word 18 is 14, bit 0 of word 20 is clear and the formula allows it: 0
    // does, 5 does not, and 6 does with -1 in word 11 but not with 3.
    const Case cases[] = {
        {14, 0, 0, 0, true},  {14, 1, 0, 0, false},  {13, 0, 0, 0, false},
        {14, 0, 5, 0, false}, {14, 0, 6, -1, true}, {14, 0, 6, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        fresh_game("s" + std::to_string(&c - cases), {2});
        RecordBytes first(80, 1);
        first.word(0, 5, c.formula);
        first.word(0, 11, c.extra);
        first.word(0, 18, c.targ_stat);
        first.word(0, 20, c.bits);
        first.write(game.lump(".dt6"));
        upgrade_game_data();
        EXPECT_EQ(log_lines(), Lines{"Target disabling old stun attacks..."});
        IntArray raw;
        LoadAttackRecord(raw, 0);
        // The first half of a record is 80 bytes, or 40 words, so word 65 of the joined record
        // comes from attack.bin, where it is word 25.
        EXPECT_EQ(readbit(raw, 65, 12), c.targeted ? 1 : 0);
    }
}

TEST_F(UpgradeFixes, DamageMPBitBecomesTheTargetStat) {
    fresh_game("mp", {21});
    full_upgrade = true;
    RecordBytes first(80, 1);
    // 60 / 16 is 3 with 12 left over, so the bit is bit 12 of word 23, which is 0x1000.
    first.word(0, 23, 0x1000);  // bit 60 counted from word 20
    first.write(game.lump(".dt6"));
    upgrade_game_data();
    IntArray raw;
    LoadAttackRecord(raw, 0);
    EXPECT_EQ(readbit(raw, 20, 60), 0);
    EXPECT_EQ(raw[18], 1);
}

// A count far past the attacks the lumps hold: the fixes visit what either
// half's lump reaches, not every attack the count names.
TEST_F(UpgradeFixes, AttackFixesGoAsFarAsTheLumpsReach) {
    fresh_game("far", {2, 17, 21});
    full_upgrade = true;
    gen[genMaxAttack] = 30000;
    RecordBytes second(curbinsize(binATTACK), 2);  // attack 1 only in its second half
    second.word(1, 121 - 40, 3);                   // a fail condition the old bits do not give
    second.write(game.folder + "attack.bin");
    OpenCounter opens;
    upgrade_game_data();
    // A fix that opened a file for each of the attacks the count names would pass 30000 opens.
    EXPECT_LT(opens.count(), 2000);
    IntArray raw;
    LoadAttackRecord(raw, 1);
    // The old bits of attack 1 are clear, so its condition is worked out again as 0. That happens
    // only if the fix goes on past the end of the shorter first half.
    EXPECT_EQ(raw[121], 0);
}

TEST_F(UpgradeFixes, RedundantBlankDoorLinksAreDisabled) {
    set_fixbit(7, 0);
    // The first number is the slot, followed by source, dest and destmap. Slot 1 repeats the blank
    // link of slot 0 and is disabled by a source of -1, while slot 2 shares the source but leads
    // somewhere, so it stays.
    write_map_door_links(0, {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, {2, 0, 3, 1, 0, 0}});
    upgrade_game_data();
    EXPECT_EQ(log_lines(), Lines{"Disable redundant blank door links..."});
    std::vector<DoorLink> links(kMapDoorLinks);
    LoadDoorLinks(maplumpname(0, "d"), links);
    EXPECT_EQ(links[0].source, 0);
    EXPECT_EQ(links[1].source, -1);
    EXPECT_EQ(links[2].source, 0);
    EXPECT_EQ(links[2].dest, 3);
    EXPECT_EQ(links[2].destmap, 1);
    EXPECT_EQ(links[3].source, -1);  // unused before
}

TEST_F(UpgradeFixes, HeroPortraitsAndElementals) {
    struct Case {
        std::initializer_list<int> cleared;
        const char* message;
    };
    // Both fixes share one pass over the heroes and one message, whose wording depends on which
    // bits were clear.
    const Case cases[] = {
        {{10}, "Initialize hero portraits"},
        {{15}, "Initialize hero elemental resists"},
        {{10, 15}, "Initialize hero portraits and elemental resists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        fresh_game("h" + std::to_string(&c - cases), c.cleared);
        gen[genNumElements] = 16;
        RecordBytes heroes(858, 1);
        heroes.word(0, 239, 7);  // portrait
        heroes.word(0, 287, 2);  // its palette
        heroes.word(0, 240, 0x0201);  // weak to element 0, strong against element 1
        heroes.word(0, 241, 0x0004);  // absorbs element 2 (bit 18)
        heroes.write(game.lump(".dt0"));
        upgrade_game_data();
        EXPECT_EQ(log_lines(), Lines{c.message});
        EXPECT_EQ(get_fixbit(10), -1);
        EXPECT_EQ(get_fixbit(15), -1);
        const std::string after = read_test_file(game.lump(".dt0"));
        // The message tells which half ran; the words of the other half must keep what was written
        // above.
        const bool portraits = std::string(c.message).find("portraits") != std::string::npos;
        const bool elementals = std::string(c.message).find("elemental") != std::string::npos;
        EXPECT_EQ(word_in(after, 2 * 239), portraits ? -1 : 7);
        EXPECT_EQ(word_in(after, 2 * 287), portraits ? -1 : 2);
        if (elementals) {
            // Each element has a float of two words, so element e is at word 301 + 2 * e. Weak
            // gives 2, strong 0.12, absorbing -1 and no old bit 1, up to element 15 at word 331.
            EXPECT_FLOAT_EQ(float_in(after, 2 * 301), 2.0f);
            EXPECT_FLOAT_EQ(float_in(after, 2 * 303), 0.12f);
            EXPECT_FLOAT_EQ(float_in(after, 2 * 305), -1.0f);
            EXPECT_FLOAT_EQ(float_in(after, 2 * 307), 1.0f);
            EXPECT_FLOAT_EQ(float_in(after, 2 * (301 + 2 * 15)), 1.0f);
        }
    }
}

TEST_F(UpgradeFixes, TextBoxPortraitPalettes) {
    fresh_game("boxes", {11});
    full_upgrade = true;
    upgrade_game_data();
    EXPECT_EQ(word_in(read_test_file(game.lump(".say")), 2 * 202), -1);
}

// ---- Enemies and items of an old game ---------------------------------------

class OldGameFixes : public UpgradeTest {
protected:
    // The records have the old sizes, 320 bytes for an enemy and 200 for an item, and the upgrade
    // widens them before the tests read them back.
    void SetUp() override {
        UpgradeTest::SetUp();
        game = make_old_game(folder(), 5);
        RecordBytes enemies(320, 1);
        enemies.word(0, 22, 3);       // fade type + 1
        enemies.word(0, 23, 9);       // and length
        enemies.word(0, 74, 0x0001);  // weak to element 0
        enemies.write(game.lump(".dt1"));
        RecordBytes items(200, 1);
        items.word(0, 70, 0x0100);  // strong against element 0
        items.write(game.lump(".itm"));
        gen[genMaxEnemy] = 0;
    }
    TestGame game;
};

TEST_F(OldGameFixes, AnOldEnemyKeepsItsWeaknessesAndLosesItsFade) {
    upgrade_game_data();
    // Without full_upgrade the fix waits, so no elemental floats are stored yet.
    EXPECT_EQ(get_fixbit(18), 0);
    const std::string dt1 = read_test_file(game.lump(".dt1"));
    EXPECT_EQ(word_in(dt1, 2 * 22), 0);
    EXPECT_EQ(word_in(dt1, 2 * 23), 0);
    EXPECT_EQ(word_in(dt1, 2 * 74), 0x0001);  // the old bits stay
    EXPECT_EQ(gen[genEnemyDissolve], 0);
    EnemyDef enemy;
    // While bit 18 is clear the floats are worked out from the old bits at load time, so the enemy
    // is already weak to element 0 with 2.
    ASSERT_TRUE(load_enemy_data(enemy, 0, false));
    EXPECT_FLOAT_EQ(enemy.elementals[0], 2.0f);
    EXPECT_FLOAT_EQ(enemy.elementals[1], 1.0f);
}

TEST_F(OldGameFixes, AFullUpgradeStoresEnemyAndItemElementals) {
    full_upgrade = true;
    upgrade_game_data();
    EXPECT_EQ(get_fixbit(18), -1);
    EXPECT_EQ(get_fixbit(19), -1);
    const std::string dt1 = read_test_file(game.lump(".dt1"));
    // Word 239 is at byte 478, past the end of an old 320-byte record, so the enemies must be
    // widened before this fix can store anything.
    EXPECT_FLOAT_EQ(float_in(dt1, 2 * 239), 2.0f);
    EXPECT_FLOAT_EQ(float_in(dt1, 2 * 241), 1.0f);
    const std::string itm = read_test_file(game.lump(".itm"));
    EXPECT_FLOAT_EQ(float_in(itm, 2 * 82), 0.12f);
    EXPECT_FLOAT_EQ(float_in(itm, 2 * 84), 1.0f);
    EnemyDef enemy;
    ASSERT_TRUE(load_enemy_data(enemy, 0, false));
    // The loaded value is the same as before the full upgrade, though the bit is now set and the
    // floats are stored.
    EXPECT_FLOAT_EQ(enemy.elementals[0], 2.0f);
}

}  // namespace

// experience_test.cpp - experience, level-ups and the spells learned by
// level, for a hero definition and item records written by the test
#include "battle/experience.h"

#include <climits>
#include <numeric>

#include <gtest/gtest.h>

#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "gamedata/curves.h"
#include "gamedata/herodefs.h"
#include "field/party.h"
#include "support/fieldstate.h"
#include "support/recordlumps.h"

namespace {

// Runs the experience functions on one hero whose record, item and level caps the fixture writes,
// and checks party state afterwards. Most tests call give_exp to change level and level gain, then
// learn_level_spells to refill stats and teach spells. Others set a total directly or rebuild the
// spell lists. The expected numbers rest on level costs of 30, 41, 54, 70 and 89, and on stats
// growing from 10 plus their index to 999.
constexpr int kHPBonusWord = 54;  // item word of the HP bonus; the other stats follow

class Experience : public FieldTest {
protected:
    // Caps and records must be in place before addhero, because joining already reads the hero's
    // record and teaches the level 0 spell.
    void SetUp() override {
        FieldTest::SetUp();
        gen[genMaxHero] = 0;
        gen[genMaxItem] = 1;
        gen[genLevelCap] = 99;
        gen[genMaxLevel] = 99;
        HeroDef h;
        h.name = "Wren";
        for (int i = 0; i < kHeroStats; ++i) {
            // Stat 0 starts at 10 and stat 1 at 11, hence the 11 in the MP expectations below.
            h.stats_at_zero[size_t(i)] = 10 + i;
            h.stats_at_max[size_t(i)] = 999;
        }
        // Learn values are the level + 1; 0 is learned some other way.
        h.spell_lists[0][0] = {7, 1};
        // Learn value 3 means level 2, and 6 below means level 5.
        h.spell_lists[0][1] = {8, 3};
        h.spell_lists[0][2] = {9, 6};
        h.spell_lists[1][4] = {11, 0};
        saveherodata(h, 0);
        RecordBytes items = item_records(2);
        items.word(1, kHPBonusWord, 4);
        write_items(game, items);
        // The 1 stands for hero record 0; equipment is also stored as number + 1.
        addhero(1, 0, 0);
    }
    HeroState& st() { return herostate[0]; }
    // Each list takes 24 bits, so list 1, entry 4 is bit 28.
    int learned_bit(int list, int entry) { return readbit(learnmask, 0, list * 24 + entry); }
    static int32_t hp_at(int level) { return stat_at_level(level, 10, 999); }
};

TEST_F(Experience, OneCallGainsSeveralLevels) {
    ASSERT_EQ(st().lev, 0);
    ASSERT_EQ(st().exp_next, 30);
    ASSERT_EQ(spell[0][0][0], 7) << "learned at level 0 on joining";
    give_exp(0, 125);  // 30 + 41 + 54 for levels 1..3
    EXPECT_EQ(st().lev, 3);
    EXPECT_EQ(st().lev_gain, 3);
    EXPECT_EQ(st().exp, 0);
    EXPECT_EQ(st().exp_next, 70);
    // The total is rebuilt from the level and the rest: 30 + 41 + 54 + 0.
    EXPECT_EQ(hero_total_exp(0), 125);

    give_exp(0, 10);
    EXPECT_EQ(st().lev_gain, 0) << "each call starts a new count";
    EXPECT_EQ(st().exp, 10);
}

TEST_F(Experience, LevelsGainedLiftTheStatsAndTeachSpells) {
    give_exp(0, 125);
    // Lowered after the levels are gained, so full values below can only come from
    // learn_level_spells.
    st().cur[0] = 4;
    st().cur[1] = 0;
    st().cur[5] = 1;
    learn_level_spells(0, false);
    EXPECT_EQ(hp_at(0), 10);
    EXPECT_EQ(st().max[0], 19);
    EXPECT_EQ(st().cur[0], 19);
    EXPECT_EQ(st().max[1], stat_at_level(3, 11, 999));
    EXPECT_EQ(st().cur[1], st().max[1]);
    EXPECT_EQ(st().cur[5], st().max[5]);
    EXPECT_EQ(std::accumulate(lmp[0].begin(), lmp[0].end(), 0), 4) << "level MP dealt for level 3";
    EXPECT_EQ(spell[0][0][1], 8);
    EXPECT_EQ(spell[0][0][2], 0) << "learned at level 5";
    EXPECT_EQ(spell[0][1][4], 0) << "not learned by level";
    EXPECT_EQ(learned_bit(0, 1), 1);
    EXPECT_EQ(learned_bit(0, 0), 0) << "already known";
    EXPECT_EQ(learned_bit(0, 2), 0);
}

TEST_F(Experience, OptionsKeepHPAndMPAndAddEquipmentAndCaps) {
    struct Case {
        int option;   // a gen(101) bit set, -1 none
        int32_t cap;  // gen(65), the HP cap
        int32_t max_hp, cur_hp, cur_mp;
    };
    const int32_t mp = stat_at_level(3, 11, 999);
    // The kept values are those of level 0: HP 10 and MP 11. The last case cuts the 19 HP of level
    // 3 to the cap of 15.
    const Case cases[] = {
        {-1, 0, 19, 19, mp},
        {genbitKeepHPOnLevelUp, 0, 19, 10, mp},
        {genbitKeepMPOnLevelUp, 0, 19, 19, 11},
        {genbitLevelUpEquipBonus, 0, 19 + 3 * 4, 19 + 3 * 4, mp},  // the armour's 4 HP per level
        {-1, 15, 15, 15, mp},
    };
    for (const Case& c : cases) {
        // Each case starts with a new level 0 hero and cleared options, so nothing carries over
        // from the case before.
        clear_party();
        gen[genBits] = 0;
        gen[genStatCap] = c.cap;
        addhero(1, 0, 0);
        // Put straight into the slot before the levels are gained, so the bonus counts for all 3:
        // 19 + 12 = 31.
        eqstuff[0][1] = 2;  // item 1
        if (c.option >= 0) setbit(gen, genBits, c.option, 1);
        give_exp(0, 125);
        learn_level_spells(0, false);
        EXPECT_EQ(st().max[0], c.max_hp) << c.option << " " << c.cap;
        EXPECT_EQ(st().cur[0], c.cur_hp) << c.option << " " << c.cap;
        EXPECT_EQ(st().cur[1], c.cur_mp) << c.option << " " << c.cap;
    }
}

TEST_F(Experience, AtTheCapMoreExperienceIsDiscarded) {
    gen[genLevelCap] = 2;
    // Levels 1 and 2 take 71; the remaining 54 would buy level 3, but is dropped at the cap.
    give_exp(0, 125);
    EXPECT_EQ(st().lev, 2);
    EXPECT_EQ(st().lev_gain, 2);
    EXPECT_EQ(st().exp, 0);
    EXPECT_FALSE(can_gain_level(0));
    give_exp(0, 500);
    EXPECT_EQ(st().lev, 2);
    EXPECT_EQ(st().lev_gain, 0);
    EXPECT_EQ(st().exp, 0);

    gen[genLevelCap] = 99;
    // The hero stands at level 2, above this cap and far below the other.
    gen[genMaxLevel] = 1;  // the smaller of the two caps
    EXPECT_FALSE(can_gain_level(0));
}

TEST_F(Experience, HugeAmountsStayInRange) {
    // Both caps are raised, since the smaller one would stop the hero early.
    gen[genLevelCap] = gen[genMaxLevel] = 30000;
    give_exp(0, INT_MAX);
    const int32_t level = st().lev;
    EXPECT_GT(level, 100);
    EXPECT_GE(st().exp, 0);
    EXPECT_LT(st().exp, st().exp_next);
    // The two gifts together exceed the 32-bit range, yet the total must not come out negative.
    give_exp(0, INT_MAX);
    EXPECT_GT(st().lev, level);
    EXPECT_GE(hero_total_exp(0), 0);
    // A negative amount must not count as a gain.
    give_exp(0, INT_MIN);
    EXPECT_EQ(st().lev_gain, 0);
}

TEST_F(Experience, RebuildingLearnsSpellsOfTheLevelReached) {
    // Emptied by hand, so the rebuild has a spell to teach at level 0.
    spell[0][0][0] = 0;
    rebuild_spell_lists(0, false);
    EXPECT_EQ(spell[0][0][0], 7) << "learn value 1: level 0";
    EXPECT_EQ(learned_bit(0, 0), 1);
    EXPECT_EQ(spell[0][0][1], 0);

    // An entry holding another attack is neither filled nor forgotten.
    spell[0][0][2] = 40;
    // With forgetting on, entry 2 is the one at stake: its own spell needs level 5 and the hero is
    // at level 0, but it holds 40 instead.
    rebuild_spell_lists(0, true);
    EXPECT_EQ(spell[0][0][2], 40);
    EXPECT_EQ(learned_bit(0, 0), 0) << "the bits are those of this rebuild";
}

TEST_F(Experience, SettingTotalExperience) {
    give_exp(0, 284);  // levels 1..5: 30 + 41 + 54 + 70 + 89
    learn_level_spells(0, false);
    ASSERT_EQ(st().lev, 5);
    ASSERT_EQ(spell[0][0][2], 9);

    struct Case {
        int32_t total;
        bool forget;
        int32_t level, exp, gain;
        bool keeps_level5_spell, keeps_level2_spell;
    };
    // Every case starts at level 5 with a total of 284, so the gain is the new level minus 5. For
    // 400, level 6 costs 112, which leaves 400 - 284 - 112 = 4.
    const Case cases[] = {
        {100, true, 2, 29, -3, false, true},   // 30 + 41, 29 towards level 3
        {100, false, 2, 29, -3, true, true},
        {10, true, 0, 10, -5, false, false},
        {284 + 50, false, 5, 50, 0, true, true},  // within the level: no restart
        {400, false, 6, 4, 1, true, true},
    };
    for (const Case& c : cases) {
        clear_party();
        addhero(1, 0, 0);
        give_exp(0, 284);
        learn_level_spells(0, false);
        set_hero_total_exp(0, c.total, c.forget);
        EXPECT_EQ(st().lev, c.level) << c.total;
        EXPECT_EQ(st().exp, c.exp) << c.total;
        EXPECT_EQ(st().lev_gain, c.gain) << c.total;
        EXPECT_EQ(hero_total_exp(0), c.total);
        // Level 2 is too low for this spell, so it stays only when forgetting is off.
        EXPECT_EQ(spell[0][0][2] == 9, c.keeps_level5_spell) << c.total;
        EXPECT_EQ(spell[0][0][1] == 8, c.keeps_level2_spell) << c.total;
        // Learned at level 0, so even the fall to level 0 with forgetting on keeps it.
        EXPECT_EQ(spell[0][0][0], 7) << c.total;
        // The stats follow the level, down as well as up.
        EXPECT_EQ(st().max[0], hp_at(c.level)) << c.total;
        if (c.gain < 0) {
            // Going down teaches nothing, so no bit may remain from the spells learned on the way
            // up.
            for (int w = 0; w < kLearnMaskWords; ++w) EXPECT_EQ(learnmask[w], 0) << c.total;
        }
    }
}

TEST_F(Experience, EmptyAndInvalidSlotsGainNothing) {
    // Slot 5 exists but holds no hero, so calls on it change nothing; 41 and -1 are outside the
    // party, and the log must name the function and slot.
    give_exp(5, 1000);
    EXPECT_EQ(herostate[5].lev, 0);
    EXPECT_FALSE(can_gain_level(5));
    EXPECT_FALSE(can_gain_level(-1));
    EXPECT_FALSE(can_gain_level(41));
    set_hero_total_exp(5, 1000, true);
    EXPECT_EQ(herostate[5].lev, 0);
    learn_level_spells(5, true);
    rebuild_spell_lists(5, true);
    EXPECT_EQ(spell[5][0][0], 0);

    give_exp(41, 5);
    EXPECT_EQ(hero_total_exp(-1), 0);
    const std::string log = read_log();
    EXPECT_NE(log.find("give_exp: invalid slot 41"), std::string::npos) << log;
    EXPECT_NE(log.find("hero_total_exp: invalid slot -1"), std::string::npos) << log;
}

}  // namespace

// herocommands_test.cpp - the hero commands: stats, joining and leaving the
// party, moving between slots, pictures and palettes, levels, experience
// and the elemental multipliers
#include "scripts/herocommands.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "field/party.h"
#include "field/tags.h"
#include "foundation/gamestate.h"
#include "gamedata/curves.h"
#include "support/herofixture.h"

namespace {

// Runs the hero commands against the party arrays hero and herostate and checks the arrays, the
// tags and the log. The arrays hold a hero's number plus 1, with 0 for an empty slot, so the hero
// that a command calls 0 is kBrannoc, 1. A test fills slots by hand or with addhero(), then uses
// eval() for a command's value or exec() for its effect. Slots below kActiveSlots are the active
// party; the rest up to kLastPartySlot are the reserve.
constexpr int32_t kBrannoc = 1, kSefa = 2;  // as the party arrays hold them

class HeroCommands : public HeroScriptTest {
protected:
    // Fills every slot from first to last with Sefa.
    static void fill_slots(int first, int last) {
        // Only the hero is set, not its herostate, which is enough where a slot just has to be
        // taken.
        for (int s = first; s <= last; ++s) hero[size_t(s)] = kSefa;
    }
};

TEST_F(HeroCommands, AddHeroJoinsAtTheAverageLevelWithItsWeaponsBonus) {
    // A lone hero of level 4 makes the party's average 4.
    addhero(kSefa, 0, 4);
    EXPECT_EQ(eval("cmd66(0)"), 1);
    EXPECT_EQ(hero[1], kBrannoc);
    EXPECT_EQ(herostate[1].lev, 4);  // the party's, not the definition's 3
    EXPECT_EQ(eval("cmd64(1, 0, 0)"), stat_at_level(4, 20, 300) + kSwordHP);

    EXPECT_EQ(eval("cmd66(2)"), 0);  // beyond the last hero: nothing
    EXPECT_EQ(eval("cmd66(-1)"), 0);
    EXPECT_EQ(count_party_heroes(kLastPartySlot), 2);

    fill_slots(0, kLastPartySlot);
    // A full party gives -1, which keeps it apart from the 0 for a hero that does not exist.
    EXPECT_EQ(eval("cmd66(0)"), -1);
}

TEST_F(HeroCommands, GetHeroStatClampsTheSlotAndTheStat) {
    HeroState& st = herostate[0];
    st.cur[0] = 31;
    st.max[5] = 55;
    st.lev = 9;
    st.lev_gain = 2;
    st.wep = {17, 18};
    herostate[kLastPartySlot].cur[2] = 77;
    struct Case {
        const char* args;
        int32_t value;
    };
    // Slot -3 is read as 0 and 45 as the last slot; a third argument of -9 counts as 0 and 99 as
    // 1. Stat 12 is the level, or the levels gained with a third argument of 1. Stats 13 and 20
    // both read the weapon's picture, 17, or its palette, 18.
    const Case cases[] = {
        {"-3, 0, 0", 31},  {"0, 5, 1", 55},  {"0, 12, 0", 9},   {"0, 12, 1", 2},
        {"0, 13, 0", 17},  {"0, 20, 0", 17}, {"0, 20, 1", 18},  {"0, -4, 0", 31},
        {"45, 2, 0", 77},  {"0, 0, -9", 31}, {"0, 13, 99", 18},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(std::string("cmd64(") + c.args + ")"), c.value) << c.args;
}

TEST_F(HeroCommands, SetHeroStatWritesTheSameWordsAndCurrentHPRefreshesTheTags) {
    addhero(kBrannoc, 0, -1);
    // The tag has to be on here, or finding it off at the end would prove nothing.
    ASSERT_TRUE(istag(kBrannocAliveTag, 0));
    // Slot -7 is clamped to 0, so all three writes land on the same hero; none of them touches
    // current HP.
    exec("cmd83(0, 20, 41, 0), cmd83(-7, 12, 3, 1), cmd83(0, 7, 99, 1)");
    EXPECT_EQ(herostate[0].wep.pic, 41);
    EXPECT_EQ(herostate[0].lev_gain, 3);
    EXPECT_EQ(herostate[0].max[7], 99);
    EXPECT_TRUE(istag(kBrannocAliveTag, 0));  // no HP written yet
    exec("cmd83(0, 0, 0, 0)");
    EXPECT_EQ(herostate[0].cur[0], 0);
    EXPECT_FALSE(istag(kBrannocAliveTag, 0));
}

TEST_F(HeroCommands, DeleteHeroKeepsTheLastHeroAndRefillsTheActiveParty) {
    hero[0] = kBrannoc;
    exec("cmd67(0)");
    EXPECT_EQ(hero[0], kBrannoc);  // the only hero stays

    // Slot 6 is in the reserve, so removing Brannoc leaves the active party empty and Sefa moves
    // to slot 0.
    hero[6] = kSefa;
    exec("cmd67(0)");  // the leader leaves: the reserve hero comes in
    EXPECT_EQ(hero[0], kSefa);
    EXPECT_EQ(hero[6], 0);

    hero[3] = kBrannoc;
    // This time another hero remains, so Brannoc can go, and slot 0 needs no refill.
    exec("cmd67(-5)");  // hero 0, clamped
    EXPECT_EQ(hero[3], 0);
    EXPECT_EQ(hero[0], kSefa);
}

TEST_F(HeroCommands, SwapOutHeroGoesToTheHighestEmptyReserveSlot) {
    hero[0] = kBrannoc;
    hero[1] = kSefa;
    // The argument is the hero's number, so 1 means Sefa, not slot 1.
    exec("cmd68(1)");
    EXPECT_EQ(hero[1], 0);
    EXPECT_EQ(hero[kLastPartySlot], kSefa);

    // Brannoc first goes to the slot below Sefa's. That is then the lowest taken slot, so he is
    // the one brought back and it ends up empty.
    exec("cmd68(0)");  // the last active hero: the first of the party comes back in
    EXPECT_EQ(hero[kLastPartySlot - 1], 0);
    EXPECT_EQ(count_party_heroes(kActiveSlots - 1), 1);

    fill_slots(kActiveSlots, kLastPartySlot);
    hero[0] = kBrannoc;
    hero[2] = kBrannoc;
    exec("cmd68(0)");  // the reserve is full
    EXPECT_EQ(hero[0], kBrannoc);
    EXPECT_EQ(hero[2], kBrannoc);
}

// Brannoc is in slots 5 and 9. The copy in 9 moves to slot 1 and its state goes with it, as the
// level 12 shows.
TEST_F(HeroCommands, SwapInHeroTakesItsLastSlotIntoTheFirstEmptyActiveSlot) {
    hero[0] = kSefa;
    hero[5] = kBrannoc;
    hero[9] = kBrannoc;
    herostate[9].lev = 12;
    exec("cmd69(0)");
    EXPECT_EQ(hero[1], kBrannoc);
    EXPECT_EQ(herostate[1].lev, 12);
    EXPECT_EQ(hero[5], kBrannoc);
    EXPECT_EQ(hero[9], 0);

    fill_slots(2, 3);
    exec("cmd69(0)");  // no room in the active party
    EXPECT_EQ(hero[5], kBrannoc);
    // The call only has to return: adding 1 to this number, as the party arrays would need, does
    // not fit in 32 bits.
    exec("cmd69(2147483647)");  // names no hero
}

TEST_F(HeroCommands, SwapByPositionClampsBothSlots) {
    hero[0] = kBrannoc;
    hero[kLastPartySlot] = kSefa;
    exec("cmd89(-4, 99)");
    EXPECT_EQ(hero[0], kSefa);
    EXPECT_EQ(hero[kLastPartySlot], kBrannoc);
}

TEST_F(HeroCommands, PicturesAndPalettesAreClampedAndReadBack) {
    gen[genMaxHeroPic] = 9;
    gen[genMaxNPCPic] = 20;
    hero[5] = kSefa;
    // Picture 99 is cut to genMaxHeroPic, 9, while 15 fits under genMaxNPCPic, 20. Palette -5
    // becomes -1 and 40000 becomes 32767.
    exec("cmd110(5, 99, 0), cmd110(5, 15, 7), cmd111(5, -5, 0), cmd111(5, 40000, 1), cmd110(41, 3, 0)");
    EXPECT_EQ(herostate[5].in_battle.pic, 9);
    EXPECT_EQ(herostate[5].walkabout.pic, 15);  // kind clamped to 1
    EXPECT_EQ(herostate[5].in_battle.pal, -1);
    EXPECT_EQ(herostate[5].walkabout.pal, 32767);
    EXPECT_EQ(eval("cmd112(5, 0)"), 9);
    EXPECT_EQ(eval("cmd112(5, 1)"), 15);
    EXPECT_EQ(eval("cmd113(5, -2)"), -1);
    EXPECT_EQ(eval("cmd113(5, 3)"), 32767);
    herostate[kLastPartySlot].in_battle.pic = 6;
    EXPECT_EQ(eval("cmd112(70, 0)"), 6);  // the slot clamped
    // Pictures stop at 0 from below, where palettes go down to -1.
    exec("cmd110(5, -3, 1)");
    EXPECT_EQ(herostate[5].walkabout.pic, 0);
}

TEST_F(HeroCommands, ResetPictureAndPaletteComeFromTheDefinition) {
    addhero(kBrannoc, 0, -1);
    // None of these values match the definition, so whatever a command did not reset still shows
    // its old number.
    herostate[0].in_battle = {50, 51};
    herostate[0].walkabout = {52, 53};
    exec("cmd449(0, 0), cmd450(0, 1)");
    EXPECT_EQ(herostate[0].in_battle.pic, 2);
    EXPECT_EQ(herostate[0].in_battle.pal, 51);
    EXPECT_EQ(herostate[0].walkabout.pic, 52);
    EXPECT_EQ(herostate[0].walkabout.pal, 5);

    hero[4] = kSefa;
    // Slot 4 holds a hero and is still refused, as it lies outside the active party. A kind of 2
    // is an error here, whereas cmd110 clamps it.
    exec("cmd449(2, 0), cmd449(4, 0), cmd450(0, 2)");
    EXPECT_EQ(new_log(),
              "Scripterr(5): cmd449: Party hero slot 2 is empty\r\n"
              "Scripterr(5): cmd449: invalid hero party slot 4\r\n"
              "Scripterr(4): cmd450: invalid in or out of battle 2\r\n");
}

TEST_F(HeroCommands, LevelsAndExperience) {
    addhero(kBrannoc, 0, 5);
    herostate[0].lev_gain = 2;
    herostate[0].exp = 40;
    EXPECT_EQ(eval("cmd185(-1)"), 2);
    EXPECT_EQ(eval("cmd271(0)"), exp_to_next_level(6) - 40);
    EXPECT_EQ(eval("cmd271(41)"), 0);
    // INT32_MIN - 1 wraps round to INT32_MAX.
    herostate[0].exp_next = INT32_MIN;
    herostate[0].exp = 1;
    EXPECT_EQ(eval("cmd271(0)"), INT32_MAX);  // wraps as 32 bits do

    // The total for a level is 0 at level 0 and below, and is held at INT32_MAX when it grows past
    // 32 bits.
    EXPECT_EQ(eval("cmd270(5)"), 284);
    EXPECT_EQ(eval("cmd270(0)"), 0);
    EXPECT_EQ(eval("cmd270(-8)"), 0);
    EXPECT_EQ(eval("cmd270(1000000000)"), INT32_MAX);
}

TEST_F(HeroCommands, ElementalDamageIsAPercentOfTheMultiplier) {
    addhero(kBrannoc, 0, -1);
    EXPECT_EQ(eval("cmd498(0, 3)"), 175);  // the definition's 1.75
    // The percent is stored as a multiplier, 150 / 100 = 1.5, and turned back when read.
    exec("cmd497(0, 2, 150)");
    EXPECT_FLOAT_EQ(herostate[0].elements[2], 1.5f);
    EXPECT_EQ(eval("cmd498(0, 2)"), 150);
    exec("cmd497(0, 7, -33)");
    EXPECT_EQ(eval("cmd498(0, 7)"), -33);

    herostate[0].elements[1] = 0.125f;  // 12.5: halves go to the even integer
    EXPECT_EQ(eval("cmd498(0, 1)"), 12);
    // Times 100 this is far beyond 32 bits, so the result is held at the largest value.
    herostate[0].elements[1] = 1e30f;
    EXPECT_EQ(eval("cmd498(0, 1)"), INT32_MAX);

    // An empty slot such as 3 and a slot outside the party such as 41 get different messages.
    exec("cmd497(0, 8, 10), cmd497(0, -1, 10), cmd497(3, 0, 10), cmd498(41, 0)");
    EXPECT_EQ(new_log(),
              "Scripterr(4): cmd497: invalid element number 8\r\n"
              "Scripterr(4): cmd497: invalid element number -1\r\n"
              "Scripterr(5): cmd497: Party hero slot 3 is empty\r\n"
              "Scripterr(5): cmd498: invalid hero party slot 41\r\n");
}

TEST_F(HeroCommands, ElementsBeyondTheSixtyFourAHeroKeepsAreRefused) {
    addhero(kBrannoc, 0, -1);
    // gen now claims more elements than a hero stores, so the check must also hold the index to 0
    // to 63, or element 64 would be written past the array.
    gen[genNumElements] = 100;  // as writegeneral(89, 100) leaves it
    exec("cmd497(0, 63, 200), cmd497(0, 64, 200)");
    EXPECT_FLOAT_EQ(herostate[0].elements[63], 2.0f);
    EXPECT_EQ(new_log(), "Scripterr(4): cmd497: invalid element number 64\r\n");
}

}  // namespace

// partyslotcommands_test.cpp - the party slot commands: finding and locking
// heroes, room in the party, equipment and equip places, the default
// weapon, level MP and the hand points
#include "scripts/partyslotcommands.h"

#include <string>

#include <gtest/gtest.h>

#include "field/party.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "support/herofixture.h"

namespace {

// Runs the party slot commands as script text through eval and exec, then compares their results,
// the party arrays they change and, for several bad calls, the error lines they log. A party slot
// stores a hero id plus one and 0 means empty, so the two constants are stored values: the scripts
// pass 1 to mean the hero stored as 2. The log is read after a group of bad calls, so its lines
// must come in the order of the calls.
constexpr int32_t kBrannoc = 1, kSefa = 2;

class PartySlotCommands : public HeroScriptTest {};

TEST_F(PartySlotCommands, FindLockAndCountHeroes) {
    hero[2] = kSefa;
    hero[7] = kSefa;
    // Id 1 is looked up as the stored value 2, which slots 2 and 7 both hold, and the lower slot
    // wins.
    EXPECT_EQ(eval("cmd90(1)"), 2);
    EXPECT_EQ(eval("cmd90(0)"), -1);
    EXPECT_EQ(eval("cmd70()"), 3);

    exec("cmd71(1)");
    EXPECT_EQ(readbit(hmask, 0, 2), 1);
    EXPECT_EQ(readbit(hmask, 0, 7), 0);  // the first slot only
    // Adding one to 2147483647 to match the stored form would overflow a 32-bit int, so this id
    // probes the edge of the lookup.
    exec("cmd71(0), cmd71(2147483647)");  // heroes not in the party: no lock changes
    for (int s = 0; s <= kLastPartySlot; ++s) EXPECT_EQ(readbit(hmask, 0, s), s == 2 ? 1 : 0) << s;
    exec("cmd72(1)");
    EXPECT_EQ(readbit(hmask, 0, 2), 0);

    EXPECT_EQ(eval("cmd133(7)"), 1);
    EXPECT_EQ(eval("cmd133(0)"), -1);
    EXPECT_EQ(eval("cmd133(41)"), -1);
    EXPECT_EQ(eval("cmd133(-1)"), -1);
}

TEST_F(PartySlotCommands, CheckEquipmentClampsThePlace) {
    hero[5] = kBrannoc;
    // Equipment is stored as item id plus one, so 4 in the first place reads back as item 3 and 0
    // as -1. Places count from 1 to 5: anything lower is taken as 1, and 9 as 5.
    eqstuff[5] = {4, 0, 9, 0, 12};
    struct Case {
        const char* args;
        int32_t value;
    };
    const Case cases[] = {
        {"5, 1", 3},  {"5, 0", 3}, {"5, -2147483648", 3}, {"5, 2", -1},
        {"5, 3", 8},  {"5, 5", 11}, {"5, 9", 11},         {"41, 1", 0},
        {"-1, 1", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(std::string("cmd91(") + c.args + ")"), c.value) << c.args;
}

TEST_F(PartySlotCommands, EquipWhereAsksTheItemsEquipBits) {
    hero[0] = kBrannoc;
    hero[1] = kSefa;
    struct Case {
        const char* args;
        int32_t value;
    };
    const Case cases[] = {
        {"0, 0", 1}, {"1, 0", 1}, {"0, 1", 0}, {"1, 1", 2}, {"0, 2", 5}, {"1, 2", 0}, {"3, 2", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(std::string("cmd60(") + c.args + ")"), c.value) << c.args;

    hero[2] = 30000;  // a hero beyond what the record's bits cover
    EXPECT_EQ(eval("cmd60(2, 0)"), 0);
    EXPECT_EQ(eval("cmd60(0, 3)"), 0);
    EXPECT_EQ(eval("cmd60(41, 0)"), 0);
    // Slot 2's hero gave 0 without a line here; only the bad item and the bad slot are reported.
    EXPECT_EQ(new_log(),
              "Scripterr(4): equipwhere: invalid item ID 3\r\n"
              "Scripterr(4): equipwhere: invalid hero party slot 41\r\n");
}

TEST_F(PartySlotCommands, DefaultWeaponAndLevelMP) {
    addhero(kSefa, 4, -1);
    EXPECT_EQ(eval("cmd55(4)"), kSword);
    EXPECT_EQ(eval("cmd55(41)"), 0);
    EXPECT_EQ(eval("cmd55(0)"), -1);  // an empty slot has none

    exec("cmd288(4, 7, 12)");
    EXPECT_EQ(lmp[4][7], 12);
    EXPECT_EQ(eval("cmd287(4, 7)"), 12);
    EXPECT_EQ(eval("cmd287(4, 0)"), 1);  // level 0 deals one point
    exec("cmd288(4, 8, 1), cmd287(-1, 0)");
    EXPECT_EQ(new_log(),
              "Scripterr(4): setlevelmp: invalid mp level 8\r\n"
              "Scripterr(4): getlevelmp: invalid hero party slot -1\r\n");
}

TEST_F(PartySlotCommands, HandPoints) {
    addhero(kBrannoc, 0, -1);
    addhero(kSefa, 5, -1);
    EXPECT_EQ(eval("cmd536(5, 1)"), 13);
    EXPECT_EQ(eval("cmd537(0, 0)"), 2);
    exec("cmd534(5, 1, -40), cmd535(5, 0, 9)");
    EXPECT_EQ(herostate[5].hand[1].x, -40);
    EXPECT_EQ(herostate[5].hand[0].y, 9);
    EXPECT_EQ(eval("cmd538(5, 1)"), 13);  // the definition's, not the slot's
    EXPECT_EQ(eval("cmd539(0, 1)"), 4);

    EXPECT_EQ(eval("cmd536(0, 2)"), 0);  // no value
    exec("cmd534(0, -1, 1), cmd539(41, 0)");
    EXPECT_EQ(new_log(),
              "Scripterr(4): cmd536: invalid attack frame 2\r\n"
              "Scripterr(4): cmd534: invalid attack frame -1\r\n"
              "Scripterr(4): cmd539: invalid hero party slot 41\r\n");
    // The refused frame -1 left frame 0 as it was.
    EXPECT_EQ(herostate[0].hand[0].x, 1);
}

}  // namespace

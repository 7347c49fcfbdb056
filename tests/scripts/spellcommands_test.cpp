// spellcommands_test.cpp - the spell list commands: reading, writing and
// forgetting entries, knowing and being able to learn a spell, and the
// spells learned at the last level-up
#include "scripts/spellcommands.h"

#include <string>

#include <gtest/gtest.h>

#include "field/party.h"
#include "foundation/bitsets.h"
#include "support/herofixture.h"

namespace {

constexpr int32_t kBrannoc = 1;

class SpellCommands : public HeroScriptTest {};

TEST_F(SpellCommands, ReadAndWriteEntries) {
    spell[0][0][0] = 4;
    spell[kLastPartySlot][3][23] = 8;
    struct Case {
        const char* args;
        int32_t value;
    };
    const Case cases[] = {
        {"0, 0, 0", 4}, {"40, 3, 23", 8}, {"0, 4, 0", 0}, {"0, 0, 24", 0}, {"41, 0, 0", 0}, {"0, -1, 0", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(std::string("cmd129(") + c.args + ")"), c.value) << c.args;

    exec("cmd130(0, 1, 2, 7), cmd130(0, 0, 0, -1), cmd130(41, 0, 0, 5), cmd130(0, 0, 24, 5)");
    EXPECT_EQ(spell[0][1][2], 7);
    EXPECT_EQ(spell[0][0][0], 4);
    EXPECT_EQ(spell[0][1][0], 0);  // nothing wrapped into a neighbour
}

TEST_F(SpellCommands, KnowAndForget) {
    spell[2][0][0] = 4;
    spell[2][2][7] = 4;
    spell[2][1][1] = 6;
    EXPECT_EQ(eval("cmd131(2, 4)"), 1);
    EXPECT_EQ(eval("cmd131(2, 0)"), 0);  // empty entries are no spell
    EXPECT_EQ(eval("cmd131(2, 5)"), 0);
    EXPECT_EQ(eval("cmd128(2, 4)"), 1);
    EXPECT_EQ(spell[2][0][0], 0);
    EXPECT_EQ(spell[2][2][7], 0);
    EXPECT_EQ(spell[2][1][1], 6);
    EXPECT_EQ(eval("cmd128(2, 4)"), 0);
    EXPECT_EQ(eval("cmd128(2, 0)"), 0);
    EXPECT_EQ(eval("cmd131(2, 4)"), 0);

    spell[kLastPartySlot][0][3] = 9;  // slots clamped
    EXPECT_EQ(eval("cmd131(77, 9)"), 1);
    EXPECT_EQ(eval("cmd128(77, 9)"), 1);
}

TEST_F(SpellCommands, CanLearnSpellMatchesAnEmptyEntryOfTheDefinition) {
    addhero(kBrannoc, 0, -1);  // level 3 knows attack 3 (stored 4) from the start
    ASSERT_EQ(spell[0][0][0], 4);
    struct Case {
        const char* args;
        int32_t value;
    };
    const Case cases[] = {
        {"0, 6, 5", 1},  // not yet learned
        {"0, 9, 0", 1},  // taught by an item
        {"0, 4, 1", 0},  // its entry is taken
        {"0, 6, 4", 0},  // another learn condition
        {"0, 0, 0", 0},
        {"0, -6, 5", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(std::string("cmd132(") + c.args + ")"), c.value) << c.args;
    EXPECT_EQ(spell[0][0][1], 0);  // only asked

    EXPECT_EQ(eval("cmd132(5, 6, 5)"), 0);
    EXPECT_EQ(eval("cmd132(99, 6, 5)"), 0);
    EXPECT_EQ(new_log(),
              "Scripterr(4): can learn spell: fail on empty party slot 5\r\n"
              "Scripterr(4): can learn spell: fail on empty party slot 40\r\n");
}

TEST_F(SpellCommands, SpellsLearnedAtTheLastLevelUp) {
    const int base = 3 * kLearnMaskWords;
    for (int b : {1, 30, 95}) setbit(learnmask, base, b, 1);
    setbit(learnmask, 4 * kLearnMaskWords, 0, 1);  // the next slot's
    spell[3][0][1] = 6;
    spell[3][1][6] = 13;
    spell[3][3][23] = 20;
    struct Case {
        int32_t n;
        int32_t learnt;   // spellslearnt: attack ids
        int32_t learned;  // readlearnedspell: the entries
    };
    const Case cases[] = {{-1, 3, 3}, {0, 5, 6}, {1, 12, 13}, {2, 19, 20}, {3, 0, 0}, {-2, 0, 0}};
    for (const Case& c : cases) {
        const std::string n = std::to_string(c.n);
        EXPECT_EQ(eval("cmd186(3, " + n + ")"), c.learnt) << c.n;
        EXPECT_EQ(eval("cmd469(3, " + n + ")"), c.learned) << c.n;
    }
    EXPECT_EQ(eval("cmd186(5, -1)"), 0);
    EXPECT_EQ(eval("cmd186(41, -1)"), 0);
    EXPECT_EQ(eval("cmd469(41, -1)"), 0);
    EXPECT_EQ(new_log(), "Scripterr(4): cmd469: invalid hero party slot 41\r\n");
}

}  // namespace

// tagcommands_test.cpp - tags and one-time tags read and written by
// scripts, and the refresh of what depends on them
#include "scripts/tagcommands.h"

#include <string>

#include <gtest/gtest.h>

#include "field/tags.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "gamedata/curves.h"
#include "gamedata/npcs.h"
#include "support/commandfixture.h"

namespace {

// Runs tag commands as small fresh scripts and checks the value they give, the stored bits or the
// log. Tags are cleared before and after each test, and a planted NPC turns the otherwise unseen
// refresh into something a test can check. Writes to ordinary tags are checked with istag, and
// one-time tags mostly through the command that reads them back.
class TagCommands : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        clear_tags();
        // An NPC that shows only while tag 5 is on: it is hidden by the next
        // refresh of the tag dependents, which shows whether one ran.
        npcdefs.assign(1, NPCType{});
        npcdefs[0].tag1 = 5;
        npc[0] = NPCInst{};
        npc[0].id = 1;
    }
    void TearDown() override {
        npc[0] = NPCInst{};
        npcdefs.clear();
        clear_tags();
        CommandTest::TearDown();
    }
    // The id goes from 1 to -1 when the NPC is hidden. Nothing puts it back within a test, so this
    // proves a refresh only for the first write after SetUp.
    bool refreshed() const { return npc[0].id == -1; }
};

TEST_F(TagCommands, CheckTagReadsTheFixedTags) {
    set_tag(7, 1);
    // Tag 1 reads as off although nothing wrote it, so -1 gives 1. A negative number asks whether
    // the tag is off: with tag 7 on, 7 gives 1 and -7 gives 0.
    EXPECT_EQ(value("cmd12(1)"), 0);
    EXPECT_EQ(value("cmd12(-1)"), 1);
    EXPECT_EQ(value("cmd12(0)"), 0);
    EXPECT_EQ(value("cmd12(7)"), 1);
    EXPECT_EQ(value("cmd12(-7)"), 0);
    EXPECT_EQ(value("cmd12(8)"), 0);
}

TEST_F(TagCommands, SetTagWritesAndRefreshes) {
    run_commands("cmd13(7, 3)");
    // istag answers -1 for on, while the script command gives 1. The 3 written here is stored
    // simply as on.
    EXPECT_EQ(istag(7, 0), -1);
    EXPECT_TRUE(refreshed());
    run_commands("cmd13(7, 0)");
    EXPECT_EQ(istag(7, 0), 0);
}

TEST_F(TagCommands, SetTagOfTheFixedTagsDoesNothingAtAll) {
    for (const char* tag : {"0", "1", "-5"}) {
        run_commands(std::string("cmd13(") + tag + ", 1)");
        EXPECT_FALSE(refreshed()) << tag;
        // Tag 5 must still be off, or -5 would have been taken as a write to tag 5.
        EXPECT_EQ(istag(5, 0), 0) << tag;
    }
    EXPECT_EQ(read_log(), "");
}

TEST_F(TagCommands, TheConditionValueAppliesTheTagNumber) {
    set_tag(9, 1);
    run_commands("cmd13(8, 4444), cmd541(20, 4444)");
    EXPECT_EQ(istag(8, 0), -1);
    EXPECT_EQ(value("cmd540(20)"), 1);
    run_commands("cmd541(20, 0)");
    EXPECT_EQ(value("cmd540(20)"), 0);
}

TEST_F(TagCommands, SetTagBeyondTheLastTagWritesAOnetimeTag) {
    // One-time tags follow the last ordinary tag, so 1002 becomes one-time tag 1002 - 1000 = 2.
    ASSERT_EQ(max_tag(), 999);
    run_commands("cmd13(1002, 1)");
    EXPECT_EQ(read_log(), "Setting onetime tags with the settag command is deprecated\r\n");
    EXPECT_EQ(value("cmd540(2)"), 1);
    EXPECT_TRUE(refreshed());
    // One-time tags 0 and 1 are never stored.
    run_commands("cmd13(1001, 1), cmd541(1, 1)");
    expect_logged_errors();
    EXPECT_EQ(value("cmd540(1)"), 0);
}

TEST_F(TagCommands, WithManyTagsTheOnetimeTagsBeginLater) {
    setbit(gen, genBits2, genbit2ManyTags, 1);
    ASSERT_EQ(max_tag(), 15999);
    // Tag 1002 is now an ordinary tag, and one-time tag 2 is reached as 16002 - 16000.
    run_commands("cmd13(1002, 1)");
    EXPECT_EQ(istag(1002, 0), -1);
    EXPECT_EQ(value("cmd540(2)"), 0);
    run_commands("cmd13(16002, 1)");
    expect_logged_errors();
    EXPECT_EQ(value("cmd540(2)"), 1);
}

TEST_F(TagCommands, OnetimeTagsOutsideTheirRangeAreReported) {
    // 15999 is the highest one-time number read without a report; 16000 is already outside.
    EXPECT_EQ(value("cmd540(15999)"), 0);
    EXPECT_EQ(read_log(), "");
    run_commands("cmd540(16000), cmd541(0, 1)");
    const std::string log = read_log();
    EXPECT_NE(log.find("cmd540: invalid onetime use tag 16000"), std::string::npos) << log;
    EXPECT_NE(log.find("cmd541: invalid onetime use tag 0"), std::string::npos) << log;
    EXPECT_FALSE(refreshed());
}

TEST_F(TagCommands, WriteOnetimeTagRefreshes) {
    run_commands("cmd541(30, 1)");
    EXPECT_TRUE(refreshed());
    EXPECT_EQ(read_tag_bit(onetime, 30, 0), -1);
}

}  // namespace

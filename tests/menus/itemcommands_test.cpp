// itemcommands_test.cpp - items given, taken and counted by scripts, the
// bag's slots read and changed, and the item tags kept in step
#include "menus/itemcommands.h"

#include <string>

#include <gtest/gtest.h>

#include "field/autotags.h"
#include "field/inventorytable.h"
#include "field/tags.h"
#include "foundation/gamestate.h"
#include "menus/inventory.h"
#include "support/commandfixture.h"
#include "support/recordlumps.h"
#include "support/testgame.h"

namespace {

// Valid item IDs run from 0 to kItems - 1. SetUp stores 3 in genMaxItem, so ID 4 is the first one
// the commands refuse.
constexpr int kItems = 4;
constexpr int32_t kRopeHaveTag = 50;  // item 2's "have" tag

// Runs the item commands on a temporary game of four items. The inventory, the tags and the tag
// cache are shared by the whole program, so they are reset both before and after a test.
class ItemCommands : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        register_item_commands();
        game = make_test_game(tmp.path() + "game/");
        gen[genMaxItem] = kItems - 1;
        // Zero does not confine the bag to slot 0: the tests below use slots up to 6 without an
        // error while it stands.
        gen[genMaxInventory] = 0;
        gen[genMaxHero] = -1;  // the tag cache reads no heroes
        RecordBytes items = item_records(kItems);
        const char* const names[kItems] = {"Potion", "Ether", "Rope", "Tent"};
        for (int i = 0; i < kItems; ++i) word_string(items, i, 0, names[i]);
        // The tag goes into the record before write_items, and the cache is loaded after that. In
        // the other order the cache could not know of tag 50.
        items.word(2, 74, kRopeHaveTag);
        write_items(game, items);
        clear_inventory(inventory);
        clear_tags();
        load_auto_tag_cache();
    }
    void TearDown() override {
        clear_inventory(inventory);
        clear_auto_tag_cache();
        clear_tags();
        CommandTest::TearDown();
    }
    // Fills a slot directly instead of through a command, so the item tags are not brought up to
    // date here. The caption is rebuilt by hand because the slot starts with empty text.
    static void put(int32_t slot, int32_t id, int32_t num) {
        inventory[size_t(slot)] = {true, id, num, "", 0};
        update_inventory_caption(slot);
    }
    TestGame game;
};

TEST_F(ItemCommands, GiveTakeAndCount) {
    run_commands("cmd17(2, 3)");
    EXPECT_EQ(value("cmd82(2)"), 3);
    EXPECT_EQ(istag(kRopeHaveTag, 0), -1);  // the item tags follow
    run_commands("cmd17(2, 0), cmd17(2, -4)");  // nothing
    EXPECT_EQ(value("cmd82(2)"), 3);
    run_commands("cmd18(2, 2)");
    EXPECT_EQ(value("cmd82(2)"), 1);
    // One is held and five are taken. The count stops at 0 instead of going to -4, and the "have"
    // tag drops with it.
    run_commands("cmd18(2, 5)");  // more than held: none left
    EXPECT_EQ(value("cmd82(2)"), 0);
    EXPECT_EQ(istag(kRopeHaveTag, 0), 0);
    // Counting an ID out of range gives 0 and logs nothing, while giving or taking one is logged.
    EXPECT_EQ(value("cmd82(-1)"), 0);
    EXPECT_EQ(value("cmd82(2147483647)"), 0);
    EXPECT_EQ(new_log(), "");

    run_commands("cmd17(4, 1), cmd18(-1, 1)");
    EXPECT_EQ(new_log(),
              "Scripterr(4): getitem: invalid item ID 4\r\n"
              "Scripterr(4): deleteitem: invalid item ID -1\r\n");
}

TEST_F(ItemCommands, ReadingSlots) {
    put(5, 3, 7);
    EXPECT_EQ(value("cmd440(5)"), 3);
    EXPECT_EQ(value("cmd442(5)"), 7);
    // An empty slot reads as item -1 with count 0, which keeps it apart from a slot holding item
    // 0.
    EXPECT_EQ(value("cmd440(6)"), -1);
    EXPECT_EQ(value("cmd442(6)"), 0);
    EXPECT_EQ(new_log(), "");
    gen[genMaxInventory] = 29;  // slots 0..29 in play
    EXPECT_EQ(value("cmd440(29)"), -1);
    // A slot out of range gives 0 with a logged error, not the -1 of an empty slot.
    EXPECT_EQ(value("cmd440(30)"), 0);
    EXPECT_EQ(new_log(), "Scripterr(4): cmd440: invalid item slot 30\r\n");
}

TEST_F(ItemCommands, SetItemInSlot) {
    put(1, 0, 4);
    run_commands("cmd441(1, -1)");
    EXPECT_EQ(value("cmd440(1)"), -1);
    EXPECT_EQ(value("cmd442(1)"), 0);
    // An emptied slot keeps a caption of 11 blanks, not an empty string.
    EXPECT_EQ(inventory[1].text, std::string(11, ' '));

    run_commands("cmd441(1, 2)");  // an empty slot gets a stack of 1
    EXPECT_EQ(value("cmd440(1)"), 2);
    EXPECT_EQ(value("cmd442(1)"), 1);
    EXPECT_EQ(istag(kRopeHaveTag, 0), -1);
    EXPECT_EQ(inventory[1].text.substr(0, 4), "Rope");

    put(2, 0, 9);
    run_commands("cmd441(2, 3)");  // a stack keeps its count
    EXPECT_EQ(value("cmd440(2)"), 3);
    EXPECT_EQ(value("cmd442(2)"), 9);
    EXPECT_EQ(new_log(), "");

    // A refused ID leaves the slot as it was, still holding item 3.
    run_commands("cmd441(2, 4)");
    EXPECT_EQ(value("cmd440(2)"), 3);
    EXPECT_EQ(new_log(), "Scripterr(4): cmd441: invalid item ID 4\r\n");
}

TEST_F(ItemCommands, SetItemCountInSlot) {
    put(3, 2, 4);
    run_commands("cmd443(3, 99)");
    EXPECT_EQ(value("cmd442(3)"), 99);
    // 99 is the largest count accepted. 100 is refused outright, not cut down to 99.
    run_commands("cmd443(3, 100)");
    EXPECT_EQ(value("cmd442(3)"), 99);
    EXPECT_EQ(new_log(), "Scripterr(4): cmd443: invalid count 100\r\n");
    // Count 0 empties the slot, item and all, so the later count of 5 has no item to apply to.
    run_commands("cmd443(3, 0)");
    EXPECT_EQ(value("cmd440(3)"), -1);
    EXPECT_EQ(istag(kRopeHaveTag, 0), 0);
    run_commands("cmd443(3, 5)");
    EXPECT_EQ(value("cmd440(3)"), -1);
    EXPECT_EQ(new_log(),
              "Scripterr(4): set item count in slot: can't set count for empty slot 3\r\n");
    run_commands("cmd443(-1, 5), cmd443(600, 5)");
    EXPECT_EQ(new_log(),
              "Scripterr(4): cmd443: invalid item slot -1\r\n"
              "Scripterr(4): cmd443: invalid item slot 600\r\n");
}

}  // namespace

// autotags_test.cpp - the automatic tags of heroes and items: the caches
// read from the game, and the tags kept in step with the party and the
// inventory
#include "field/autotags.h"

#include <climits>
#include <initializer_list>

#include <gtest/gtest.h>

#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "gamedata/binsize.h"
#include "gamedata/herodefs.h"
#include "field/party.h"
#include "field/inventorytable.h"
#include "field/tags.h"
#include "support/fieldstate.h"
#include "support/recordlumps.h"

namespace {

// Word index in an item record, counted in 16-bit words from its start. item_tags() writes four
// neighbouring words from here: 74 have, 75 inventory, 76 equipped, 77 equipped by an active hero.
constexpr int kTagsWord = 74;

class AutoTags : public FieldTest {
protected:
    // Both limits are highest ids, not counts: heroes 0 and 1 and items 0 to 2 are in play. A test
    // that needs more items raises gen[genMaxItem] before it loads the cache.
    void SetUp() override {
        FieldTest::SetUp();
        gen[genMaxHero] = 1;
        gen[genMaxItem] = 2;
    }
    // Stores a definition only. The cache in herotags does not change until load_auto_tag_cache()
    // runs, so calls belong before it.
    static void hero_tags(int id, int have, int alive, int leader, int active) {
        HeroDef h;
        h.name = "H" + std::to_string(id);
        h.have_tag = have;
        h.alive_tag = alive;
        h.leader_tag = leader;
        h.active_tag = active;
        saveherodata(h, id);
    }
    // The bag holds one of each item, in slots from 0; the rest empty.
    static void bag_holds(std::initializer_list<int32_t> ids) {
        // Clearing first keeps items of an earlier call from counting in a later one;
        // bag_holds({}) therefore empties the bag.
        for (InventorySlot& s : inventory) s = InventorySlot{};
        int slot = 0;
        for (int32_t id : ids) inventory[size_t(slot++)] = {true, id, 1, "", 0};
    }
    // Changes only the bytes in memory; write_items() and then load_auto_tag_cache() must follow.
    // The parameter named inventory hides the global array of that name inside this function.
    static void item_tags(RecordBytes& r, int item, int have, int inventory, int equipped, int active) {
        r.word(item, kTagsWord, have);
        r.word(item, kTagsWord + 1, inventory);
        r.word(item, kTagsWord + 2, equipped);
        r.word(item, kTagsWord + 3, active);
    }
};

// Nearly each value is different, so that a tag read from a neighbouring word or the wrong record
// shows up as a wrong number.
TEST_F(AutoTags, TheCachesComeFromTheDefinitionsAndTheItemRecords) {
    hero_tags(0, 10, 11, 12, 13);
    hero_tags(1, 20, -21, 0, 1);
    RecordBytes items = item_records(4);
    item_tags(items, 0, 30, 31, 32, 33);
    // A negative tag and one above 1000 must reach the cache unchanged, with the sign kept.
    item_tags(items, 2, 40, 41, -42, 1500);
    item_tags(items, 3, 50, 51, 52, 53);  // beyond gen(genMaxItem)
    write_items(game, items);

    load_auto_tag_cache();

    EXPECT_EQ(herotags[0].have_hero, 10);
    EXPECT_EQ(herotags[0].is_active, 13);
    EXPECT_EQ(herotags[1].is_alive, -21);
    // Hero 2 lies above gen[genMaxHero], which is 1, so its entry stays zero.
    EXPECT_EQ(herotags[2].have_hero, 0);
    EXPECT_EQ(itemtags[0].have, 30);
    EXPECT_EQ(itemtags[0].equipped_by_active, 33);
    EXPECT_EQ(itemtags[1].have, 0);
    EXPECT_EQ(itemtags[2].is_equipped, -42);
    EXPECT_EQ(itemtags[2].equipped_by_active, 1500);
    EXPECT_EQ(itemtags[3].have, 0);
}

TEST_F(AutoTags, RecordsTooShortOrCutOffGiveNoTags) {
    // Items stored in records that end before word 74.
    set_binsize(binITM, 100);
    // 100 bytes hold 50 words, numbers 0 to 49, so the tag words 74 to 77 fall outside the record.
    // The 77 in word 40 is real data of item 1 that must not be taken for a tag.
    RecordBytes small = item_records(3, 100);
    small.word(1, 40, 77);
    write_items(game, small);
    load_auto_tag_cache();
    EXPECT_EQ(itemtags[1].have, 0);

    // The last record cut short.
    set_binsize(binITM, curbinsize(binITM));
    RecordBytes items = item_records(3);
    item_tags(items, 1, 5, 6, 7, 8);
    item_tags(items, 2, 9, 9, 9, 9);
    // Taking one word off the end leaves record 2 incomplete. Its have tag 9 is then not used,
    // while the complete record 1 before it still counts.
    items.bytes.resize(items.bytes.size() - 2);
    write_items(game, items);
    load_auto_tag_cache();
    EXPECT_EQ(itemtags[1].have, 5);
    EXPECT_EQ(itemtags[2].have, 0);
}

// No items are written here, so the load has nothing to open. It reports that and leaves the item
// cache at zero.
TEST_F(AutoTags, AMissingItemLumpIsLogged) {
    load_auto_tag_cache();
    EXPECT_NE(read_log().find("load_auto_tag_cache: cannot read "), std::string::npos);
    EXPECT_EQ(itemtags[0].have, 0);
}

TEST_F(AutoTags, HeroTagsFollowTheParty) {
    hero_tags(0, 10, 11, 12, 13);
    hero_tags(1, 20, 21, 22, 23);
    write_items(game, item_records(3));
    load_auto_tag_cache();
    // Tags expected to end up off start on, which proves that the update clears them. Tag 10 is
    // left out and so has to be turned on by the update.
    for (int t : {11, 12, 13, 20, 21, 22, 23}) set_tag(t, -1);  // stale states

    // hero[] holds the hero id plus one, with 0 for an empty slot. Slot 0 is empty, so the leader
    // is the first filled slot, here slot 1.
    hero[1] = 1;                 // hero 0 leads, with 0 HP
    herostate[1].cur[0] = 0;
    hero[6] = 2;                 // hero 1 in the reserve, alive
    herostate[6].cur[0] = 5;
    update_hero_tags();

    EXPECT_EQ(istag(10, 0), -1) << "in the party";
    EXPECT_EQ(istag(11, 0), 0) << "a hero with 0 HP is not alive";
    EXPECT_EQ(istag(12, 0), -1) << "leader";
    EXPECT_EQ(istag(13, 0), -1) << "active";
    EXPECT_EQ(istag(20, 0), -1);
    EXPECT_EQ(istag(21, 0), -1);
    EXPECT_EQ(istag(22, 0), 0);
    EXPECT_EQ(istag(23, 0), 0) << "the reserve is not active";
}

TEST_F(AutoTags, ItemTagsFollowTheInventoryAndTheEquipment) {
    gen[genMaxItem] = 4;
    RecordBytes items = item_records(5);
    item_tags(items, 1, 10, 11, 12, 13);
    item_tags(items, 2, 20, 21, 22, 23);
    item_tags(items, 3, 20, 31, 32, 33);  // shares its have tag with item 2
    item_tags(items, 4, 40, 41, 42, 43);
    write_items(game, items);
    load_auto_tag_cache();
    // Turned on beforehand so that the zeros expected below, such as tags 13, 22, 31 and 41, can
    // only come from the update.
    for (int t : {10, 11, 12, 13, 20, 21, 22, 23, 31, 40, 41, 42, 43}) set_tag(t, -1);

    bag_holds({1, 2});
    // eqstuff holds the item id plus one: 2 is item 1 and the 5 below is item 4. Item 4 is not in
    // the bag, yet its have tag 40 is expected on, since equipped items count as had.
    eqstuff[7][2] = 2;   // item 1 equipped by a reserve hero
    eqstuff[0][0] = 5;   // item 4 by an active hero

    update_item_tags();

    EXPECT_EQ(istag(10, 0), -1) << "have";
    EXPECT_EQ(istag(11, 0), -1) << "in the inventory";
    EXPECT_EQ(istag(12, 0), -1) << "equipped";
    EXPECT_EQ(istag(13, 0), 0) << "not by an active hero";
    // Item 3 comes after item 2 and is not owned. If each item simply wrote its own state, item 3
    // would turn the shared tag 20 off again.
    EXPECT_EQ(istag(20, 0), -1) << "item 2 has it, item 3 not: the OR";
    EXPECT_EQ(istag(21, 0), -1);
    EXPECT_EQ(istag(22, 0), 0);
    EXPECT_EQ(istag(31, 0), 0);
    EXPECT_EQ(istag(40, 0), -1);
    EXPECT_EQ(istag(41, 0), 0);
    EXPECT_EQ(istag(42, 0), -1);
    EXPECT_EQ(istag(43, 0), -1);
}

TEST_F(AutoTags, OnlyUsedSlotsInPlayCount) {
    RecordBytes items = item_records(3);
    item_tags(items, 1, 10, 11, 0, 0);
    item_tags(items, 2, 20, 21, 0, 0);
    write_items(game, items);
    load_auto_tag_cache();
    bag_holds({});
    // Id 1 and count 5 are still there, so only the used flag tells that the slot is empty.
    inventory[3] = {false, 1, 5, "", 0};  // an emptied slot keeps its old item
    inventory[12] = {true, 2, 5, "", 0};  // beyond the slots in play
    gen[genMaxInventory] = 10;            // slots 0..11
    update_item_tags();
    EXPECT_EQ(istag(10, 0), 0);
    EXPECT_EQ(istag(20, 0), 0);
    // A limit of 0 does not mean an empty bag: slot 12 now counts, and item 2 turns its tag on.
    gen[genMaxInventory] = 0;
    update_item_tags();
    EXPECT_EQ(istag(21, 0), -1);
    bag_holds({});
}

TEST_F(AutoTags, TheOneTimeRangeFollowsMaxTag) {
    RecordBytes items = item_records(3);
    item_tags(items, 1, 1500, 0, 0, 0);
    write_items(game, items);
    load_auto_tag_cache();
    // Above 1000 the tag lives in the one-time bits, at 1500 - 1000 = 500. Item 1 is not held, so
    // the update has to clear that bit.
    set_tag(1500, -1);  // one-time tag 500
    update_item_tags();
    EXPECT_EQ(readbit(onetime, 0, 500), 0);

    // The cache is not loaded again after this. It still holds the number 1500, and the place that
    // number stands for is decided at the time of the update.
    setbit(gen, genBits2, genbit2ManyTags, 1);
    set_tag(1500, -1);  // now tag 1500
    bag_holds({1});
    update_item_tags();
    EXPECT_EQ(readbit(tags, 0, 1500), 1);
    bag_holds({});
    update_item_tags();
    EXPECT_EQ(readbit(tags, 0, 1500), 0);
    setbit(gen, genBits2, genbit2ManyTags, 0);
}

TEST_F(AutoTags, IdsOutsideTheCachesArePassedOver) {
    gen[genMaxHero] = 80;
    hero_tags(0, 10, 11, 12, 13);
    write_items(game, item_records(3));
    load_auto_tag_cache();
    expect_logged_errors();  // heroes 1..59 have no definitions
    hero[0] = 76;            // hero 75: beyond the 60 cached heroes
    hero[1] = 1;
    herostate[1].cur[0] = 1;
    bag_holds({40000, -3, 32001});
    // The stored value is the id plus one, and INT_MIN - 1 does not fit an int. The range has to
    // be checked without that subtraction overflowing.
    eqstuff[0] = {40001, -5, INT_MIN, INT_MAX, 32002};
    update_hero_tags();
    update_item_tags();
    EXPECT_EQ(istag(10, 0), -1);
    // A hero without cached tags still takes the leader's place, so hero 0 behind it must not get
    // the leader tag.
    EXPECT_EQ(istag(12, 0), 0) << "hero 75 leads";
    EXPECT_EQ(istag(13, 0), -1);
}

TEST_F(AutoTags, WhichTagsAreAutomaticAndWhy) {
    // Tag 1 is given as an active tag, yet it is not reported as automatic below, and neither is
    // 0.
    hero_tags(0, 10, 11, 0, 1);
    hero_tags(1, 0, -10, 0, 0);
    RecordBytes items = item_records(3);
    item_tags(items, 2, 0, 0, 10, 40);
    write_items(game, items);
    load_auto_tag_cache();

    EXPECT_TRUE(tag_is_automatic(10));
    EXPECT_TRUE(tag_is_automatic(-40));
    EXPECT_FALSE(tag_is_automatic(12));
    EXPECT_FALSE(tag_is_automatic(1));
    EXPECT_FALSE(tag_is_automatic(0));
    // The sign is ignored on both sides: asking for -10 finds hero 0's 10 and hero 1's -10. Heroes
    // are listed before items, one line for each use.
    EXPECT_EQ(auto_tag_description(-10),
              "Hero 0 in party tag\nHero 1 is alive tag\nItem 2 is equipped tag\n");
    EXPECT_EQ(auto_tag_description(40), "Item 2 equipped by active hero tag\n");
    EXPECT_EQ(auto_tag_description(1), "");
    // INT_MIN has no positive counterpart in an int, so dropping the sign needs care; the answer
    // is an empty text.
    EXPECT_EQ(auto_tag_description(INT_MIN), "");
}

}  // namespace

// inventory_test.cpp - the party's bag: stacks, captions, sorting and the
// packed forms, on item records written by the test
#include "menus/inventory.h"

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "presentation/audio.h"
#include "support/recordlumps.h"
#include "support/testgame.h"
#include "support/wavdata.h"

namespace {

// The item records run from id 0 to 9, and genMaxItem below holds the last id rather than the
// count.
constexpr int kItems = 10;
constexpr int kAcceptEffect = 2;  // stored as 3
constexpr int kCancelEffect = 5;  // stored as 6
// Caption of an empty slot, as long as a filled one: 8 characters of name, the \x01 character and
// 2 of count make 11.
const std::string kBlanks(11, ' ');

// A stack as the slots store it, with a zero-based id. The add, count, room and delete routines
// take the id plus one, so add_inventory_items(4, n) adds id 3, the Tent.
struct Stack {
    int32_t id;
    int32_t num;
};
constexpr Stack kEmpty{-1, 0};

// The inventory table and gen are globals shared by the tests, so SetUp and TearDown both reset
// what the tests change. Item names go into the game before a test builds a caption.
class Inventory : public TestGameTest {
protected:
    void SetUp() override {
        TestGameTest::SetUp();
        gen[genMaxItem] = kItems - 1;
        // A setting of 0 puts all 600 slots in play; tests that need a small bag set their own
        // value.
        gen[genMaxInventory] = 0;
        gen[genItemSortMode] = 0;
        records = item_records(kItems);
        const char* const names[kItems] = {"Potion", "Ether", "Rope", "Tent", "Elixirium", "Key", "Map", "Bomb",
                                           "Ale", "Herb"};
        for (int i = 0; i < kItems; ++i) word_string(records, i, 0, names[i]);
        // Captions take their names from the written records, so this has to come before the first
        // bag() call. The records stay in a member so that a test can change words and write them
        // again.
        write_items(game, records);
        for (InventorySlot& s : inventory) s = InventorySlot{};
        // One bit per menu entry: the bit of a slot is its index plus 3, as the bits below 3 come
        // before the slots.
        usable = IntArray(0, 40);
        permanent = IntArray(0, 40);
    }
    void TearDown() override {
        for (InventorySlot& s : inventory) s = InventorySlot{};
        gen[genMaxInventory] = 0;
        gen[genItemSortMode] = 0;
        TestGameTest::TearDown();
    }

    // The bag's slots from 0 as given (kEmpty for an empty slot), captioned.
    static void bag(std::initializer_list<Stack> stacks) {
        // Slots past the end of the list keep what they held, so a test that fills the bag a
        // second time clears the table first.
        int slot = 0;
        for (const Stack& s : stacks) {
            inventory[size_t(slot)] = {s.id >= 0, s.id, s.num, "", 0};
            // The caption is built from the slot's contents, so the slot must be filled before
            // this call. An empty one gets blanks.
            update_inventory_caption(slot++);
        }
    }
    // What slots 0..n - 1 hold, kEmpty for an empty slot.
    static std::vector<std::pair<int32_t, int32_t>> slots(int n) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int i = 0; i < n; ++i) {
            const InventorySlot& s = inventory[size_t(i)];
            // An unused slot may still hold an old id and count, so it is reported as -1 and 0
            // whatever it contains.
            out.emplace_back(s.used ? s.id : -1, s.used ? s.num : 0);
        }
        return out;
    }
    // Counts over the whole table, including slots out of play, so that an item stored beyond the
    // bag's end shows up.
    static int used_slots() {
        int n = 0;
        for (const InventorySlot& s : inventory) n += s.used ? 1 : 0;
        return n;
    }

    RecordBytes records{2, 1};
    IntArray usable, permanent;
};

using Slots = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(Inventory, AddingFillsStacksWithRoomThenEmptySlots) {
    // A stack holds at most 99: 150 Tents become 99 in slot 0 and 51 in slot 1.
    add_inventory_items(4, 150);
    EXPECT_EQ(slots(3), (Slots{{3, 99}, {3, 51}, {-1, 0}}));

    for (InventorySlot& s : inventory) s = InventorySlot{};
    // Existing stacks are topped up before a free slot is opened. The Tents in slot 3 take 4 of
    // the 10 to reach 99, and the other 6 go to slot 0 although it comes earlier.
    bag({kEmpty, {1, 4}, kEmpty, {3, 95}});
    add_inventory_items(4, 10);
    EXPECT_EQ(slots(5), (Slots{{3, 6}, {1, 4}, {-1, 0}, {3, 99}, {-1, 0}})) << "the first free slot lies before";
    EXPECT_EQ(inventory[0].text, "Tent    \x01 6");
    EXPECT_EQ(count_item(4), 105);
    EXPECT_EQ(count_item(2), 4);

    // A count of zero, a negative count and item number 0 must all leave the bag as it is: 99 + 6
    // Tents in three used slots.
    add_inventory_items(4, 0);
    add_inventory_items(4, -3);
    add_inventory_items(0, 5);  // no item
    EXPECT_EQ(count_item(4), 105);
    EXPECT_EQ(used_slots(), 3);
}

TEST_F(Inventory, AFullBagDropsTheSurplusAndChangesNoOtherSlot) {
    gen[genMaxInventory] = 4;  // slots 0..5
    bag({{1, 99}, {2, 97}, {1, 50}, {5, 3}, {6, 99}, {7, 1}});
    // Captions of slots that must not change; slot 2 is left out because it is the one that gains
    // items.
    const std::vector<std::string> captions = {inventory[0].text, inventory[1].text, inventory[3].text};
    // Item number 2 is id 1. Slot 0 is full and slot 2 has room for 99 - 50 = 49; slot 1 holds id
    // 2, a different item. Id 8 has neither a stack nor an empty slot, so its room is 0.
    EXPECT_EQ(inventory_room(2), 49);
    EXPECT_EQ(inventory_room(9), 0);
    // Of the 200, 49 fit in slot 2 and the other 151 are dropped.
    add_inventory_items(2, 200);
    EXPECT_EQ(slots(7), (Slots{{1, 99}, {2, 97}, {1, 99}, {5, 3}, {6, 99}, {7, 1}, {-1, 0}}));
    EXPECT_EQ(inventory[0].text, captions[0]);
    EXPECT_EQ(inventory[1].text, captions[1]);
    EXPECT_EQ(inventory[3].text, captions[2]);
    EXPECT_EQ(inventory_room(2), 0);
}

TEST_F(Inventory, TheRoomTestCountsStacksAndEmptySlotsInPlay) {
    gen[genMaxInventory] = 1;  // slots 0..2
    bag({{3, 90}, kEmpty, {4, 1}});
    // An empty slot just past the last one in play. If it were counted, each sum below would be 99
    // too high.
    inventory[3] = {false, 0, 0, "", 0};
    // Room is the space left in the item's own stacks plus 99 for an empty slot: the 90 Tents
    // leave 9, and slot 1 adds 99. An item not in the bag, such as id 0, gets just the 99.
    EXPECT_EQ(inventory_room(4), 9 + 99);
    EXPECT_EQ(inventory_room(5), 99 + 98);
    EXPECT_EQ(inventory_room(1), 99);
    EXPECT_EQ(inventory_room(0), 0) << "no item";
    // With the last empty slot taken by a full stack of id 0, that item has no room left.
    inventory[1] = {true, 0, 99, "", 0};
    EXPECT_EQ(inventory_room(1), 0) << "one more would be lost";
}

TEST_F(Inventory, CaptionsPadTheNameAndShowTheCount) {
    struct Case {
        int32_t id, num;
        std::string caption;
    };
    // The literals with two-digit counts are split after \x01 because a hex escape takes in all
    // the hex digits that follow; "\x0142" would be read as one escape.
    const Case cases[] = {
        {0, 7, "Potion  \x01 7"},
        {0, 42, "Potion  \x01" "42"},
        {4, 1, "Elixiriu\x01 1"},   // cut to 8 characters
        {4, 142, "Elixiriu\x01" "42"},  // the last two characters of the count
        {5, 99, "Key     \x01" "99"},
    };
    for (const Case& c : cases) {
        inventory[9] = {true, c.id, c.num, "", 0};
        update_inventory_caption(9);
        EXPECT_EQ(inventory[9].text, c.caption) << c.id << " x " << c.num;
        EXPECT_EQ(inventory[9].text.size(), 11u);
    }
    // The id and count of the last case are still in the slot; the used flag alone makes the
    // caption blank.
    inventory[9].used = false;
    update_inventory_caption(9);
    EXPECT_EQ(inventory[9].text, kBlanks);
}

TEST_F(Inventory, UsingUpTheLastItemEmptiesTheSlot) {
    bag({{0, 2}});
    // The result tells whether the slot became empty: going from 2 to 1 gives false, from 1 to 0
    // gives true.
    EXPECT_FALSE(use_up_item_in_slot(0));
    EXPECT_EQ(inventory[0].text, "Potion  \x01 1");
    EXPECT_TRUE(use_up_item_in_slot(0));
    EXPECT_FALSE(inventory[0].used);
    EXPECT_EQ(inventory[0].text, kBlanks);

    // An index outside 0..599 gives false, the same result as a slot that still holds items; the
    // log entry tells the two apart.
    EXPECT_FALSE(use_up_item_in_slot(600));
    EXPECT_FALSE(use_up_item_in_slot(-1));
    EXPECT_NE(read_log().find("use_up_item_in_slot: invalid slot 600"), std::string::npos);
}

TEST_F(Inventory, DeletingTakesTheEarliestStacksFirst) {
    bag({kEmpty, {2, 6}, {1, 3}, kEmpty, kEmpty, {2, 1}, kEmpty, {1, 4}});
    // Id 1 lies in slot 2 with 3 and in slot 7 with 4. Removing 5 empties slot 2 and takes 2 from
    // slot 7, which leaves 2 there.
    delete_item(2, 5);
    EXPECT_FALSE(inventory[2].used);
    EXPECT_EQ(inventory[2].text, kBlanks);
    EXPECT_EQ(inventory[7].num, 2);
    EXPECT_EQ(inventory[7].text, "Ether   \x01 2");

    delete_item(2, 0);
    delete_item(2, -4);
    EXPECT_EQ(count_item(2), 2);
    // Asking for 50 when 2 are held removes those 2 and stops; the two stacks of id 2 keep their
    // counts.
    delete_item(2, 50);  // more than held
    EXPECT_EQ(count_item(2), 0);
    EXPECT_EQ(slots(6), (Slots{{-1, 0}, {2, 6}, {-1, 0}, {-1, 0}, {-1, 0}, {2, 1}})) << "another item stays";
}

TEST_F(Inventory, OnlyTheSlotsInPlayAreTouched) {
    // Settings a save, an old save, the debug editor or a script may have
    // stored: each keeps every routine inside the table.
    struct Case {
        int32_t setting;
        int in_play;
    };
    // The setting is not the slot count itself: 10 gives 12 slots, 0 and anything too large give
    // the full 600, and a negative value gives 3.
    const Case cases[] = {{10, 12}, {0, 600}, {600, 600}, {5000, 600}, {-7, 3}};
    for (const Case& c : cases) {
        for (InventorySlot& s : inventory) s = InventorySlot{};
        gen[genMaxInventory] = c.setting;
        // 69300 items are more than the 59400 that 600 full slots can hold, so every slot in play
        // fills up whatever the setting.
        add_inventory_items(1, 99 * 700);
        EXPECT_EQ(used_slots(), c.in_play) << c.setting;
        EXPECT_EQ(count_item(1), 99 * c.in_play) << c.setting;
        EXPECT_EQ(inventory_room(1), 0) << c.setting;
        // A gap at the front has to end up in the last slot in play, not in the last slot of the
        // table.
        inventory[0].used = false;
        autosort_inventory(usable, permanent);
        EXPECT_EQ(inventory[size_t(c.in_play - 1)].used, false) << c.setting << ": the gap moved to the end";
        delete_item(1, 99 * 700);
        EXPECT_EQ(used_slots(), 0) << c.setting;
    }
}

TEST_F(Inventory, SwappingMovesTheSlotsAndTheirMenuBits) {
    bag({{0, 1}, kEmpty, {3, 5}});
    // Slot 0 owns bit 3 and slot 2 owns bit 5. After the swap the usable bit moves from 3 to 5 and
    // the permanent bit from 5 to 3, while bit 1 belongs to no slot and must stay.
    setbit(usable, 0, 0 + 3, 1);
    setbit(permanent, 0, 2 + 3, 1);
    setbit(usable, 0, 1, 1);  // a command entry's bit
    swap_inventory_slots(inventory, usable, permanent, 0, 2);
    EXPECT_EQ(slots(3), (Slots{{3, 5}, {-1, 0}, {0, 1}}));
    EXPECT_EQ(inventory[0].text, "Tent    \x01 5") << "the caption travels";
    EXPECT_EQ(readbit(usable, 0, 3), 0);
    EXPECT_EQ(readbit(usable, 0, 5), 1);
    EXPECT_EQ(readbit(permanent, 0, 3), 1);
    EXPECT_EQ(readbit(permanent, 0, 5), 0);
    EXPECT_EQ(readbit(usable, 0, 1), 1);

    // 600 is one past the last index; the call is refused with a log entry.
    swap_inventory_slots(inventory, usable, permanent, 0, 600);
    EXPECT_NE(read_log().find("swap_inventory_slots: invalid slot 600"), std::string::npos);
}

TEST_F(Inventory, ClearingEmptiesEverySlot) {
    gen[genMaxInventory] = 2;
    bag({{0, 1}, {1, 2}});
    // Slot 599 is out of play with a setting of 2, yet clearing must reach it, because it covers
    // the whole table.
    inventory[599] = {true, 3, 4, "x", 0};
    clear_inventory(inventory);
    EXPECT_EQ(used_slots(), 0);
    EXPECT_EQ(inventory[599].text, kBlanks);
    EXPECT_EQ(inventory[1].id, 1) << "item and count stay";
    EXPECT_EQ(inventory[1].num, 2);
}

TEST_F(Inventory, RefreshingRebuildsEveryCaption) {
    // Three kinds of slot: a used one with an outdated caption, the last of the table, and an
    // unused one whose old text must turn to blanks.
    inventory[0] = {true, 2, 3, "stale", 0};
    inventory[599] = {true, 1, 12, "", 0};
    inventory[300] = {false, 1, 12, "old", 0};
    refresh_inventory_captions();
    EXPECT_EQ(inventory[0].text, "Rope    \x01 3");
    EXPECT_EQ(inventory[599].text, "Ether   \x01" "12");
    EXPECT_EQ(inventory[300].text, kBlanks);
}

// Autosort plays its sounds on SDL's dummy driver, where a playing effect
// can be seen: the effects are long enough to be still playing.
class Autosort : public Inventory {
protected:
    void SetUp() override {
        Inventory::SetUp();
        // SDL reads the driver name when audio starts, so this must come before init_audio().
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (int effect : {kAcceptEffect, kCancelEffect})
            write_test_file(game.folder + "sfx" + std::to_string(effect) + ".wav", wav_bytes(3000));
        // The settings hold the effect number plus one, while the file names use the plain number:
        // sfx2.wav goes with a setting of 3.
        gen[genAcceptSFX] = kAcceptEffect + 1;
        gen[genCancelSFX] = kCancelEffect + 1;
        init_audio();
    }
    void TearDown() override {
        close_audio();
        gen[genAcceptSFX] = gen[genCancelSFX] = 0;
        Inventory::TearDown();
    }
    // The effect autosort played: the accept or the cancel one, or -1.
    static int sorted_with_sound(IntArray& usable, IntArray& permanent) {
        // An effect still playing from an earlier sort would be taken for this one's, so both are
        // stopped first. Both or neither playing afterwards gives -1, which matches no expected
        // sound.
        stop_sfx(kAcceptEffect);
        stop_sfx(kCancelEffect);
        autosort_inventory(usable, permanent);
        const bool accept = sfx_is_playing(kAcceptEffect), cancel = sfx_is_playing(kCancelEffect);
        return accept && !cancel ? kAcceptEffect : cancel && !accept ? kCancelEffect : -1;
    }
};

TEST_F(Autosort, EachModeOrdersTheBag) {
    // Kinds for mode 0, from item words: 47 battle attack, 51 use outside
    // battle (an attack when positive, a text box when negative), 50 attack
    // taught, 49 equipment slot, 73 consumability (2, 1, other within a kind).
    struct Kind {
        int item, word, value, use;
    };
    const Kind kinds[] = {{0, 0, 0, 0},  {1, 49, 2, 0}, {2, 50, 5, 0}, {3, 51, -3, 0}, {4, 51, 4, 0},
                          {5, 47, 3, 0}, {6, 47, 1, 2}, {7, 47, 2, 1}, {8, 49, 1, 0}};
    for (const Kind& k : kinds) {
        // Item 0 has no kind word and stands for a plain item, which mode 0 puts last.
        if (k.word) records.word(k.item, k.word, k.value);
        records.word(k.item, 73, k.use);
    }
    // SetUp wrote the records before these words were set, so they are written again for the sort
    // to see them.
    write_items(game, records);

    struct Case {
        int mode;
        std::vector<Stack> before;
        std::vector<int32_t> after;  // item ids from slot 0, -1 empty
    };
    // Mode 0 puts battle attacks first, with consumability 2, 1, then other (6, 7, 5), then use
    // outside battle with the attack before the text box (4, 3), the taught attack (2), equipment
    // by slot (8, 1) and the plain item. Mode 3 sorts by id. Gaps end up at the end in each.
    const Case cases[] = {
        {3, {{5, 1}, kEmpty, {2, 1}, {9, 1}}, {2, 5, 9, -1}},
        {0, {{0, 1}, {1, 1}, kEmpty, {2, 1}, {3, 1}, {8, 1}, {4, 1}, {5, 1}, {7, 1}, {6, 1}},
         {6, 7, 5, 4, 3, 2, 8, 1, 0, -1}},
        // by caption: the name padded to 8, then the count
        {2, {{3, 1}, {0, 12}, {1, 1}, {0, 3}}, {1, 0, 0, 3}},
        {4, {kEmpty, {3, 1}, kEmpty, {0, 1}}, {3, 0, -1, -1}},  // compaction only
        {9, {{3, 1}, {0, 1}}, {3, 0}},
    };
    for (const Case& c : cases) {
        for (InventorySlot& s : inventory) s = InventorySlot{};
        gen[genItemSortMode] = c.mode;
        // Filled by hand because bag() takes an initializer list and the case holds a vector. The
        // captions are needed here, as mode 2 sorts by them.
        int slot = 0;
        for (const Stack& s : c.before) {
            inventory[size_t(slot)] = {s.id >= 0, s.id, s.num, "", 0};
            update_inventory_caption(slot++);
        }
        const int sound = sorted_with_sound(usable, permanent);
        std::vector<int32_t> after;
        for (size_t i = 0; i < c.after.size(); ++i) after.push_back(inventory[i].used ? inventory[i].id : -1);
        EXPECT_EQ(after, c.after) << "mode " << c.mode;
        // Both Potion stacks have id 0, so the id list can't show their order; the count in slot 1
        // does.
        if (c.mode == 2) {
            EXPECT_EQ(inventory[1].num, 3) << "\" 3\" sorts before \"12\"";
        }
        // The mode 9 case moves nothing, and a sort that changes nothing plays the cancel effect.
        EXPECT_EQ(sound, c.mode == 9 ? kCancelEffect : kAcceptEffect) << "mode " << c.mode;
    }

    // Sorted and compact: nothing moves.
    gen[genItemSortMode] = 3;
    for (InventorySlot& s : inventory) s = InventorySlot{};
    bag({{1, 1}, {2, 1}, {3, 1}});
    EXPECT_EQ(sorted_with_sound(usable, permanent), kCancelEffect);
}

TEST_F(Autosort, UsableFirstAndTheBitSetsFollowTheirSlots) {
    gen[genItemSortMode] = 1;
    bag({{0, 1}, kEmpty, {1, 1}, {2, 1}, {3, 1}});
    // Usable bits go to items 2 and 3, permanent bits to items 3 and 0, so the two sets differ and
    // a mix-up between them would show.
    setbit(usable, 0, 3 + 3, 1);     // item 2
    setbit(usable, 0, 4 + 3, 1);     // item 3
    setbit(permanent, 0, 4 + 3, 1);  // item 3
    setbit(permanent, 0, 0 + 3, 1);  // item 0
    EXPECT_EQ(sorted_with_sound(usable, permanent), kAcceptEffect);
    ASSERT_TRUE(inventory[0].used && inventory[1].used);
    EXPECT_EQ(readbit(usable, 0, 3), 1);
    EXPECT_EQ(readbit(usable, 0, 4), 1);
    EXPECT_EQ(readbit(usable, 0, 5), 0);
    // Both usable items must lead, but their order between themselves is left open.
    EXPECT_TRUE((inventory[0].id == 2 || inventory[0].id == 3) && (inventory[1].id == 2 || inventory[1].id == 3));
    // Each bit is checked against the item now in the slot, which holds for either order. The
    // empty slot must have both bits clear.
    for (int slot = 0; slot < 5; ++slot) {
        const int32_t id = inventory[size_t(slot)].used ? inventory[size_t(slot)].id : -1;
        EXPECT_EQ(readbit(permanent, 0, slot + 3), id == 3 || id == 0 ? 1 : 0) << "slot " << slot;
        EXPECT_EQ(readbit(usable, 0, slot + 3), id == 2 || id == 3 ? 1 : 0) << "slot " << slot;
    }
    EXPECT_FALSE(inventory[4].used);
}

// ---- The packed forms -------------------------------------------------------

TEST_F(Inventory, ThePairFormWordByWord) {
    // Each slot takes two words, id then count, and an empty one is written as -1 and 0. The fill
    // value 55 shows that the words before and after the block stay untouched.
    bag({{4, 7}, kEmpty, {9, 99}});
    IntArray buf(0, 9);
    for (int i = 0; i <= 9; ++i) buf[i] = 55;
    int z = 1;
    // z is both the start and the result: three slots from word 1 move it to word 7, ready for
    // whatever is packed next.
    pack_inventory(inventory, z, buf, 0, 2);
    EXPECT_EQ(z, 7);
    const int32_t want[] = {55, 4, 7, -1, 0, 9, 99, 55, 55, 55};
    for (int i = 0; i <= 9; ++i) EXPECT_EQ(buf[i], want[i]) << "word " << i;

    // Read back over other slots: a count of 0 or below is an empty slot.
    IntArray in(0, 7);
    // Slots 12 and 13 have valid ids with counts 0 and -3; both must come back unused with a count
    // of 0.
    const int32_t words[] = {4, 7, -1, 0, 9, 0, 2, -3};
    for (int i = 0; i <= 7; ++i) in[i] = words[i];
    z = 0;
    unpack_inventory(inventory, z, in, 10, 13);
    EXPECT_EQ(z, 8);
    EXPECT_EQ(inventory[10].used, true);
    EXPECT_EQ(inventory[10].id, 4);
    EXPECT_EQ(inventory[10].num, 7);
    EXPECT_FALSE(inventory[11].used);
    EXPECT_FALSE(inventory[12].used);
    EXPECT_EQ(inventory[12].num, 0);
    EXPECT_FALSE(inventory[13].used);
    EXPECT_EQ(inventory[13].num, 0);
    EXPECT_EQ(inventory[10].text, "") << "captions are not rebuilt";
}

TEST_F(Inventory, ThePairFormRoundTripsTheWholeTable) {
    // Every seventh slot is filled, with ids 0..9 and counts 1..99, so used and empty slots
    // alternate along the whole table.
    for (int i = 0; i < kInventorySlots; i += 7) inventory[size_t(i)] = {true, i % kItems, 1 + i % 99, "", 0};
    const InventoryTable before = inventory;
    IntArray buf(0, 2 * kInventorySlots - 1);
    int z = 0;
    // A last slot of -1 means the whole table, which fills the buffer exactly at two words per
    // slot.
    pack_inventory(inventory, z, buf, 0, -1);
    EXPECT_EQ(z, 2 * kInventorySlots);
    for (InventorySlot& s : inventory) s = InventorySlot{};
    z = 0;
    unpack_inventory(inventory, z, buf, 0, 5000);  // never beyond 599
    EXPECT_EQ(z, 2 * kInventorySlots);
    for (int i = 0; i < kInventorySlots; ++i) {
        EXPECT_EQ(inventory[size_t(i)].used, before[size_t(i)].used) << i;
        if (before[size_t(i)].used) {
            EXPECT_EQ(inventory[size_t(i)].num, before[size_t(i)].num) << i;
        }
    }
}

TEST_F(Inventory, ThePairFormStopsAtTheBufferEnd) {
    bag({{1, 1}, {2, 2}, {3, 3}});
    // Five words hold two whole slots and half of a third. Neither direction handles half a pair:
    // word 4 stays 0, z stays at 4, and the log names word 5, the first one missing.
    IntArray buf(0, 4);
    int z = 0;
    pack_inventory(inventory, z, buf, 0, 2);
    EXPECT_EQ(z, 4);
    EXPECT_EQ(buf[4], 0);
    z = 4;
    unpack_inventory(inventory, z, buf, 0, 2);
    EXPECT_EQ(z, 4);
    const std::string log = read_log();
    EXPECT_NE(log.find("pack_inventory: the buffer ends before word 5"), std::string::npos) << log;
    EXPECT_NE(log.find("unpack_inventory: the buffer ends before word 5"), std::string::npos) << log;
}

TEST_F(Inventory, TheLegacyFormWordByWord) {
    bag({{4, 7}, kEmpty});
    inventory[1].text = "old";
    // The id is stored plus one in the low byte and the count in the high byte. Id 300 gives 301,
    // cut to 45, and 200 * 256 + 45 = 51245 is -14291 as a signed 16-bit word.
    inventory[2] = {true, 300, 200, "", 0};  // beyond what one byte holds
    inventory[197] = {true, 1, 1, "Ether   \x01 1", 0};
    inventory[198] = {true, 2, 2, "", 0};  // beyond the legacy slots
    IntArray buf(0, kLegacyInventoryWords + 9);
    // Words the packer skips keep their 77, which is how the checks below find the unused
    // stretches.
    for (int i = buf.lbound(); i <= buf.ubound(); ++i) buf[i] = 77;
    int z = 5;
    pack_inventory_legacy(inventory, z, buf);
    // The block is 3 words of head, 198 slots, 38 skipped words, 198 captions of 12 words and 24
    // skipped words, 2639 in all.
    EXPECT_EQ(z, 5 + kLegacyInventoryWords);

    EXPECT_EQ(buf[4], 77);
    EXPECT_EQ(buf[5], 1) << "the marker";
    EXPECT_EQ(buf[6], 77);
    EXPECT_EQ(buf[7], 77);
    const int slot_words = 8;
    EXPECT_EQ(buf[slot_words + 0], 7 * 256 + 5);
    EXPECT_EQ(buf[slot_words + 1], 0);
    EXPECT_EQ(buf[slot_words + 2], 200 * 256 + 45 - 65536) << "one 16-bit word: (200, 301 & 255)";
    EXPECT_EQ(buf[slot_words + 197], 1 * 256 + 2);
    const int gap = slot_words + 198;
    for (int i = gap; i < gap + 38; ++i) EXPECT_EQ(buf[i], 77) << "word " << i;
    const int captions = gap + 38;
    const std::string first = "Elixiriu\x01 7";
    // A caption takes one word per character and a closing 0, so 11 characters fill 12 words.
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(buf[captions + k], k < 11 ? int(uint8_t(first[size_t(k)])) : 0) << "character " << k;
    for (int k = 0; k < 12; ++k) EXPECT_EQ(buf[captions + 12 + k], k < 11 ? ' ' : 0) << "an empty slot's blanks";
    // Packing rebuilds the captions in the table itself, so the "old" text set above is gone
    // afterwards.
    EXPECT_EQ(inventory[1].text, kBlanks);
    EXPECT_EQ(buf[captions + 197 * 12], 'E');
    const int tail = captions + 198 * 12;
    for (int i = tail; i < tail + 24; ++i) EXPECT_EQ(buf[i], 77) << "word " << i;
    EXPECT_EQ(tail + 24, z);
    EXPECT_EQ(buf[z], 77);
}

TEST_F(Inventory, TheLegacyReaderTakesTheCountAsAnUnsignedByte) {
    IntArray buf(0, kLegacyInventoryWords - 1);
    // As an old save's words arrive: sign-extended 16-bit values.
    buf[3] = int16_t(uint16_t(200 * 256 + 45));  // item 44, count 200
    // The slot words start at word 3, so this is slot 1. A low byte of 0 means no item, which is
    // why 0x8000 in slot 4 reads as empty despite its count byte of 128.
    buf[4] = 0;                                   // empty
    buf[5] = int16_t(uint16_t(0xFF01));           // item 0, count 255
    buf[6] = 3 * 256 + 10;                        // item 9, count 3
    buf[7] = int16_t(uint16_t(0x8000));           // no item, whatever the count
    buf[3 + 197] = 1 * 256 + 1;
    inventory[198] = {true, 5, 5, "", 0};
    int z = 0;
    unpack_inventory_legacy(inventory, z, buf);
    EXPECT_EQ(z, kLegacyInventoryWords);
    EXPECT_TRUE(inventory[0].used);
    EXPECT_EQ(inventory[0].id, 44);
    EXPECT_EQ(inventory[0].num, 200);
    EXPECT_FALSE(inventory[1].used);
    // The high byte must be taken without its sign: 0xFF is 255 and not -1, just as slot 0 gives
    // 200 and not -56.
    EXPECT_EQ(inventory[2].num, 255);
    EXPECT_EQ(inventory[2].id, 0);
    EXPECT_EQ(inventory[3].num, 3);
    EXPECT_FALSE(inventory[4].used);
    EXPECT_TRUE(inventory[197].used);
    EXPECT_EQ(inventory[198].id, 5) << "slots above 197 are left alone";
    for (int i = 0; i < 198; ++i) EXPECT_GE(inventory[size_t(i)].num, 0) << i;

    // A block cut short reads nothing.
    inventory[0] = InventorySlot{};
    // One word short of a full block. The pair form reads up to the last whole slot, but this form
    // needs the complete block and otherwise leaves z and the slots alone.
    IntArray short_buf(0, kLegacyInventoryWords - 2);
    z = 0;
    unpack_inventory_legacy(inventory, z, short_buf);
    EXPECT_EQ(z, 0);
    EXPECT_FALSE(inventory[0].used);
    EXPECT_NE(read_log().find("unpack_inventory_legacy: the buffer ends before word 2638"), std::string::npos);
}

}  // namespace

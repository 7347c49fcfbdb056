// items_test.cpp - item records of ".itm" and their elemental multipliers
#include "gamedata/items.h"

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "gamedata/binsize.h"
#include "support/recordlumps.h"
#include "support/tempdir.h"
#include "support/testgame.h"

namespace {

// Tests loading and saving item records in the ".itm" lump, and the elemental multipliers taken
// from them. Each test builds a lump in memory as RecordBytes, writes it into the test game and
// calls the item functions; saves are checked by comparing the whole lump byte for byte. The
// results also depend on shared state that has to be set before the call: genMaxItem, the record
// size under binITM, the element count and fixbit 19.
class Items : public TestGameTest {
protected:
    void SetUp() override {
        TestGameTest::SetUp();
        gen[genMaxItem] = 4;
    }
    std::string itm() const { return read_test_file(game.lump(".itm")); }
};

TEST_F(Items, ARecordLoadsWithTheStoredSize) {
    RecordBytes r = item_records(3);
    word_string(r, 2, 0, "Dagger");
    r.word(2, 209, 77);  // the last word of a current record
    write_items(game, r);
    // Too short and partly filled on purpose: the load must resize the array to a whole record and
    // overwrite it. Text is held as its length followed by one character per word, so "Dagger"
    // gives 6 and then 'D'.
    ItemRecord item(0, 3);
    item[1] = 5;
    EXPECT_TRUE(loaditemdata(item, 2));
    ASSERT_EQ(item.ubound(), binsize_ubound(binITM));
    EXPECT_EQ(item[0], 6);
    EXPECT_EQ(item[1], 'D');
    EXPECT_EQ(item[209], 77);
    EXPECT_EQ(read_log(), "");
}

TEST_F(Items, NumbersOutsideTheGameLogAndGiveZeros) {
    RecordBytes r = item_records(5);
    // Record n starts with n + 1, so no record starts with 0 and a 0 after the load proves that
    // the array was cleared.
    for (int n = 0; n < 5; ++n) r.word(n, 0, n + 1);
    write_items(game, r);
    for (int n : {5, -1}) {
        ItemRecord item;
        EXPECT_FALSE(loaditemdata(item, n));
        EXPECT_EQ(item.ubound(), binsize_ubound(binITM));
        EXPECT_EQ(item[0], 0) << n;  // -1 would otherwise read record 0
    }
    // Raising the limit lets 6 pass the range check, so the failure now comes from reading the
    // record and has its own message.
    gen[genMaxItem] = 6;
    ItemRecord item;
    EXPECT_FALSE(loaditemdata(item, 6));  // counted, but not in the lump
    EXPECT_EQ(item[0], 0);
    EXPECT_EQ(read_log(),
              "loaditemdata:5 out of range\r\n"
              "loaditemdata:-1 out of range\r\n"
              "loaditemdata:6 loadrecord failed\r\n");
}

TEST_F(Items, SavingWritesOneRecordInPlace) {
    RecordBytes r = item_records(3);
    // Gives each word of the lump a value of its own (0..209, 300..509, 600..809), so a write to
    // the wrong record or word cannot go unseen.
    for (int n = 0; n < 3; ++n)
        for (int w = 0; w < 210; ++w) r.word(n, w, 300 * n + w);
    write_items(game, r);
    ItemRecord item;
    loaditemdata(item, 1);
    item[46] = -46;
    save_item_data(item, 1);
    RecordBytes expected = r;
    expected.word(1, 46, -46);
    EXPECT_EQ(itm(), expected.bytes);

    save_item_data(item, -1);
    EXPECT_EQ(itm(), expected.bytes);
    EXPECT_EQ(read_log(), "save_item_data: invalid item -1\r\n");
}

// A 200-byte record holds words 0 to 99. The array in memory keeps the full current size with
// zeros after that, and a save must write back only the stored 100 words or it would run into the
// next record.
TEST_F(Items, OldSizedRecords) {
    set_binsize(binITM, 200);
    RecordBytes r = item_records(2);
    ASSERT_EQ(r.record_bytes, 200);
    r.word(1, 99, 5);
    write_items(game, r);
    ItemRecord item;
    ASSERT_TRUE(loaditemdata(item, 1));
    EXPECT_EQ(item[99], 5);
    EXPECT_EQ(item[100], 0);  // past the old record
    save_item_data(item, 1);
    EXPECT_EQ(itm(), r.bytes);
}

TEST_F(Items, ElementalsStoredOrFromTheOldBits) {
    gen[genNumElements] = 10;
    RecordBytes r = item_records(1);
    // Each multiplier is a float spread over two words from word 82, so element 9 sits at 82 + 18
    // = word 100.
    float_words(r, 0, 82, 0.5f);
    float_words(r, 0, 82 + 2 * 9, -1.5f);
    set_record_bit(r, 0, 70, 1);       // element 1 weak
    set_record_bit(r, 0, 70, 16 + 2);  // element 2 absorbs
    write_items(game, r);

    // Starts with the wrong size and wrong values; the call must resize it to the 10 elements of
    // the game.
    std::vector<float> m(3, 9.0f);
    get_item_elementals(0, m);
    ASSERT_EQ(m.size(), 10u);
    EXPECT_EQ(m[0], 0.5f);
    EXPECT_EQ(m[1], 0.0f);  // the stored floats, not the bits
    EXPECT_EQ(m[9], -1.5f);

    // With the bit off, the same record is judged by its old bits: weak gives 2, absorb gives -1,
    // anything else 1. The stored 0.5 of element 0 is then ignored.
    set_fixbit(19, 0);
    get_item_elementals(0, m);
    ASSERT_EQ(m.size(), 10u);
    EXPECT_FLOAT_EQ(m[0], 1.0f);
    EXPECT_FLOAT_EQ(m[1], 2.0f);
    EXPECT_FLOAT_EQ(m[2], -1.0f);
    EXPECT_FLOAT_EQ(m[9], 1.0f);
}

}  // namespace

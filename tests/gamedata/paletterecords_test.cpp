// paletterecords_test.cpp - 16-colour palettes read into and written from
// integer arrays, in both forms of the ".pal" lump
#include "gamedata/paletterecords.h"

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "presentation/palette16.h"
#include "support/exitguard.h"
#include "support/recordbytes.h"
#include "support/tempdir.h"
#include "support/testgame.h"

namespace {

// A headered lump: record 0 = {4444, last}, palette n at byte 16 * (n + 1),
// colour i of palette n = n * 16 + i.
std::string headered(int last) {
    RecordBytes r(16, last + 2);
    r.word(0, 0, 4444);
    r.word(0, 1, last);
    for (int n = 0; n <= last; ++n)
        for (int i = 0; i < 16; ++i) r.byte(n + 1, i, n * 16 + i);
    return r.bytes;
}

// The older array-file form: byte 253, three words (the last the data length), the palettes.
std::string array_file(int count) {
    std::string data;
    for (int n = 0; n < count; ++n)
        for (int i = 0; i < 16; ++i) data += static_cast<char>(100 + n * 16 + i);
    const int length = int(data.size());
    return std::string("\xFD\x99\x99\x00\x00", 5) + char(length & 0xFF) + char(length >> 8) + data;
}

class PaletteRecords : public TestGameTest {
protected:
    void SetUp() override {
        TestGameTest::SetUp();
        palette16_init_cache();
    }
    void TearDown() override {
        palette16_init_cache();
        TestGameTest::TearDown();
    }
    std::string lump() const { return game.lump(".pal"); }
};

TEST_F(PaletteRecords, HeaderedPalettesLoadIntoTheirSlot) {
    write_test_file(lump(), headered(3));
    IntArray pals(0, 7);
    load_palette16_record(pals, 1, 2, 0, 0);  // slot 1: the array grows
    ASSERT_EQ(pals.ubound(), 15);
    EXPECT_EQ(pals[0], 0);
    EXPECT_EQ(pals[8], 32 | 33 << 8);
    EXPECT_EQ(pals[15], 46 | 47 << 8);
    for (int n : {4, -1, -2}) {  // past the last, and -1 without a sprite set
        pals[0] = 99;
        load_palette16_record(pals, 0, n, 0, -1);
        EXPECT_EQ(pals[0], 0) << n;
    }
    EXPECT_EQ(read_log(), "");
}

TEST_F(PaletteRecords, MinusOneReadsTheSpriteSetsDefault) {
    write_test_file(lump(), headered(3));
    write_test_file(game.folder + "defpal4.bin", std::string("\x00\x00\x03\x00", 4));  // set 1: palette 3
    IntArray pals(0, 7);
    load_palette16_record(pals, 0, -1, 4, 1);
    EXPECT_EQ(pals[0], 48 | 49 << 8);
    load_palette16_record(pals, 0, -1, 4, 7);  // no default for set 7
    EXPECT_EQ(pals[0], 0);
}

TEST_F(PaletteRecords, TheArrayFileFormLoads) {
    write_test_file(lump(), array_file(2));
    IntArray pals(0, 7);
    load_palette16_record(pals, 0, 1, 0, 0);
    EXPECT_EQ(pals[0], 116 | 117 << 8);
    EXPECT_EQ(pals[7], 130 | 131 << 8);
    load_palette16_record(pals, 0, 2, 0, 0);
    EXPECT_EQ(pals[7], 0);
}

using PaletteRecordsDeath = PaletteRecords;

TEST_F(PaletteRecordsDeath, AMissingLumpIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    gamefile = "quest.rpg";
    IntArray pals(0, 7);
    EXPECT_PROGRAM_EXIT(load_palette16_record(pals, 0, 0, 0, 0), 1, "16-color palettes missing from quest.rpg");
}

TEST_F(PaletteRecords, SavingExtendsTheLumpAndRefreshesTheCache) {
    write_test_file(lump(), headered(1));
    Palette16* cached = palette16_load(1);
    ASSERT_NE(cached, nullptr);
    IntArray pals(0, 15);
    for (int w = 0; w < 8; ++w) pals[8 + w] = (200 + 2 * w) | (201 + 2 * w) << 8;
    save_palette16_record(pals, 1, 1);  // over palette 1
    EXPECT_EQ(cached->col[0], 200);
    EXPECT_EQ(cached->col[15], 215);
    save_palette16_record(pals, 1, 4);  // beyond the last: palettes 2 and 3 are zeros
    const std::string bytes = read_test_file(lump());
    ASSERT_EQ(bytes.size(), 16u * 6);
    EXPECT_EQ(word_in(bytes, 0), 4444);
    EXPECT_EQ(word_in(bytes, 2), 4);
    EXPECT_EQ(byte_in(bytes, 16 * 3), 0);
    EXPECT_EQ(byte_in(bytes, 16 * 5), 200);
    EXPECT_EQ(byte_in(bytes, 16 * 5 + 15), 215);
    save_palette16_record(IntArray(0, 7), 0, 0);  // not past the last: the header stays
    EXPECT_EQ(word_in(read_test_file(lump()), 2), 4);
    palette16_unload(&cached);
    EXPECT_EQ(read_log(), "");
}

TEST_F(PaletteRecords, WhatIsNotWritten) {
    write_test_file(lump(), array_file(2));
    save_palette16_record(IntArray(0, 7), 0, 0);
    EXPECT_EQ(read_test_file(lump()), array_file(2));
    write_test_file(lump(), headered(1));
    save_palette16_record(IntArray(0, 7), 0, -1);  // would be the header
    save_palette16_record(IntArray(0, 7), 0, 70000);
    EXPECT_EQ(read_test_file(lump()), headered(1));
    EXPECT_EQ(read_log(),
              "Did not save 16-color palette: file appears corrupt\r\n"
              "save_palette16_record: invalid palette -1\r\n"
              "save_palette16_record: invalid palette 70000\r\n");
}

}  // namespace
